#include "platform/core/process_memory.hpp"

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define KELVO_TUNE_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace eng {

void PrepareHeap() {
#ifdef KELVO_TUNE_HEAP
  // Each growth of the heap reserves this much beyond what is asked for.
  constexpr int kTopPad = 32 << 20;
  if (mallopt(M_TOP_PAD, kTopPad) != 1) return;
  auto* const before = static_cast<char*>(sbrk(0));
  if (before == reinterpret_cast<char*>(-1)) return;
  // Grow it now, with a few small blocks from the top of the heap (larger
  // ones would get mappings of their own), so the grown part is known.
  constexpr int kMaxBlocks = 8;
  void* blocks[kMaxBlocks];
  int n = 0;
  while (n < kMaxBlocks && sbrk(0) == before) blocks[n++] = std::malloc(64 << 10);
  auto* const top = static_cast<char*>(sbrk(0));
  for (int i = 0; i < n; ++i) std::free(blocks[i]);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0 || top <= before) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const std::uintptr_t lo = (reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1);
  const std::uintptr_t hi = reinterpret_cast<std::uintptr_t>(top) & ~(page - 1);
  // Only a hint: where huge pages are not offered the call fails and the
  // heap stays as it is.
  if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#endif
}

}  // namespace eng
