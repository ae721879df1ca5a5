/* Brotli's hash table of the static dictionary's words, for the browser
   build: only the encoder's faster levels (below 10) look words up in it;
   WOFF2 compresses at level 11, which finds them through the dictionary's
   buckets. Left empty (no word has a hash), the table costs nothing to
   download, and a faster level would still write valid streams, only
   without dictionary matches. */
#include "enc/dictionary_hash.h"

const uint16_t kStaticDictionaryHashWords[32768] = {0};
const uint8_t kStaticDictionaryHashLengths[32768] = {0};
