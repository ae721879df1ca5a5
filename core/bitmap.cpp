#include "core/bitmap.h"

#include "core/heap.h"

void FreeBitmap(void* bm) { machine::heap_free(bm); }
