#pragma once
// Heap allocations counted by the benchmarks' replacement operator new
// (bench/alloc_counter.cpp, linked into every benchmark binary).
namespace bench {
/// Allocations and bytes asked for since the process started.
long long Allocations();
long long AllocatedBytes();
/// Prints the call stacks of the next `n` allocations to stderr (0 stops).
void TraceAllocations(int n);
}  // namespace bench
