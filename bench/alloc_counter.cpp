// A counting global allocator for the benchmarks: every operator new is
// counted (single-threaded benchmarks: plain counters are enough). With
// bench::TraceAllocations(N), the next N allocations print their call stacks
// to stderr, to find what allocates.
#include "alloc_counter.hpp"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Both totals only ever grow: the delete operators below free without touching them, and a request
// is counted before malloc is tried, so one that fails counts too.
long long g_allocs = 0;
long long g_bytes = 0;
int g_traceLeft = 0;
bool g_tracing = false;

// Spends one of the traces left on each call. g_tracing is set while the stack is taken, so an
// operator new reached from within backtrace returns at once instead of recursing and using up the
// budget.
void TraceAllocation(std::size_t n) {
  if (g_traceLeft <= 0 || g_tracing) return;
  g_tracing = true;
  --g_traceLeft;
  void* frames[24];
  const int depth = backtrace(frames, 24);
  char head[64];
  const int len = std::snprintf(head, sizeof head, "--- allocation of %zu bytes\n", n);
  // Written straight to descriptor 2, as the frames are below, so no stdio buffer can put the
  // heading after its stack.
  if (len > 0) (void)!write(2, head, static_cast<std::size_t>(len));
  backtrace_symbols_fd(frames, depth, 2);
  g_tracing = false;
}

void* Allocate(std::size_t n) {
  TraceAllocation(n);
  ++g_allocs;
  g_bytes += static_cast<long long>(n);
  // malloc(0) may return null, which would pass for a failure here; asking for one byte gives an
  // empty request a pointer of its own.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t al) {
  TraceAllocation(n);
  ++g_allocs;
  g_bytes += static_cast<long long>(n);
  std::size_t a = static_cast<std::size_t>(al);
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: n = 20 with a = 16 gives
  // 35 / 16 * 16 = 32. For n = 0 the result is 0, and a whole unit of a is requested instead.
  // g_bytes keeps the 20 asked for.
  std::size_t size = (n + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, size ? size : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
// free takes memory from malloc and aligned_alloc alike, so every form of delete can ignore its
// size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace bench {
long long Allocations() { return g_allocs; }
long long AllocatedBytes() { return g_bytes; }
void TraceAllocations(int n) { g_traceLeft = n; }
}  // namespace bench
