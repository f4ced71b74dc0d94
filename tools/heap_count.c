/* Counts every heap allocation of a process (malloc, calloc, realloc), the
 * GL driver's included, and prints the totals when it exits. Preloaded by
 * tools/render_bench.sh:  LD_PRELOAD=heap_count.so kelvo ...
 * prints "heap: N allocations, B bytes" to stderr. */
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

extern void* __libc_malloc(size_t n);
extern void* __libc_calloc(size_t n, size_t size);
extern void* __libc_realloc(void* p, size_t n);

static atomic_llong g_count;
static atomic_llong g_bytes;

void* malloc(size_t n) {
  atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed);
  atomic_fetch_add_explicit(&g_bytes, (long long)n, memory_order_relaxed);
  return __libc_malloc(n);
}

void* calloc(size_t n, size_t size) {
  atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed);
  atomic_fetch_add_explicit(&g_bytes, (long long)(n * size), memory_order_relaxed);
  return __libc_calloc(n, size);
}

void* realloc(void* p, size_t n) {
  atomic_fetch_add_explicit(&g_count, 1, memory_order_relaxed);
  atomic_fetch_add_explicit(&g_bytes, (long long)n, memory_order_relaxed);
  return __libc_realloc(p, n);
}

__attribute__((destructor)) static void report(void) {
  char line[96];
  int len = snprintf(line, sizeof line, "heap: %lld allocations, %lld bytes\n",
                     (long long)atomic_load(&g_count), (long long)atomic_load(&g_bytes));
  if (len > 0) (void)!write(2, line, (size_t)len);
}
