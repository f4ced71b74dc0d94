#pragma once

namespace eng {

/// Readies the process heap before anything else runs: it grows in large
/// steps, and the part grown first is backed by huge pages where the system
/// offers them on request. A headless level then takes about 1,500 page
/// faults instead of 2,000 (the read-ahead threads' own arenas still fault
/// page by page). The price is up to one step of freed memory kept mapped.
/// Does nothing where the C library or the system has no such settings; the
/// game's behaviour does not change.
void PrepareHeap();

}  // namespace eng
