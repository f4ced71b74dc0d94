#pragma once

namespace eng {

/// Readies the process heap before anything else runs: it grows in large
/// steps, and the part grown first is backed by huge pages where the system
/// offers them on request. Loading a session touches ten megabytes or so of
/// small blocks; page by page that is some two thousand page faults, with
/// huge pages a few hundred. Does nothing where the C library or the system
/// has no such settings, and nothing changes but the speed.
void PrepareHeap();

}  // namespace eng
