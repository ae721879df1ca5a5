/* Loaded with LD_PRELOAD into a program under test: counts the program's
 * allocations through malloc and its kin and makes one of them fail.
 *   GLYPHSTER_TEST_FAIL_MALLOC=N   the Nth allocation (1 = the first) fails
 *   GLYPHSTER_TEST_COUNT_MALLOC=F  the count is written to the file F at exit
 * Counting starts when the library is loaded, before the program's main. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

static unsigned long count;
static unsigned long failing;
static int read_setting;

static int fails_now(void) {
  if (!read_setting) {
    read_setting = 1;
    const char* n = getenv("GLYPHSTER_TEST_FAIL_MALLOC");
    failing = n ? strtoul(n, NULL, 10) : 0;
  }
  ++count;
  if (failing != 0 && count == failing) {
    errno = ENOMEM;
    return 1;
  }
  return 0;
}

void* malloc(size_t n) { return fails_now() ? NULL : __libc_malloc(n); }
void* calloc(size_t n, size_t size) { return fails_now() ? NULL : __libc_calloc(n, size); }
void* realloc(void* p, size_t n) {
  /* A realloc that frees (n 0) allocates nothing. */
  if (p && n == 0) return __libc_realloc(p, n);
  return fails_now() ? NULL : __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) { return fails_now() ? NULL : __libc_memalign(align, n); }
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n) {
  void* p = memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

__attribute__((destructor)) static void write_count(void) {
  const char* path = getenv("GLYPHSTER_TEST_COUNT_MALLOC");
  if (!path) return;
  char text[32];
  const int len = snprintf(text, sizeof text, "%lu\n", count);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, text, (size_t)len) < 0) {
  }
  close(fd);
}
