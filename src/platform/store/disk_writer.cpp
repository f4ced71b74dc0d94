/*
 * Moves whole-file writes from the caller to one worker thread, started by the first submission.
 * Submit keeps one job per path; the worker takes the path queued longest, writes it with the lock
 * released and then records the outcome in that path's status. Failures, recoveries and warnings
 * become reports, which wait until Poll logs them and calls the watchers on its own thread.
 */
#include "platform/store/disk_writer.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/store/files.hpp"

namespace eng {
namespace {

struct Job {
  std::vector<std::uint8_t> bytes;
  std::uint64_t seq = 0;
  bool keepBackup = false;
};

struct Report {
  LogLevel level;
  std::string text;
  std::filesystem::path path;  // with `changed`: the file whose outcome changed
  bool changed = false;        // the writes of `path` started failing, or work again
  bool ok = false;
  std::string error;
};

// The mutex guards the queue, statuses and reports. A path stands in `order` exactly while it has
// an entry in `pending`, and Run relies on that pairing.
struct WriterState {
  std::mutex m;
  std::condition_variable wake;  // the worker: something to write, or stop
  std::condition_variable done;  // Flush: the queue ran dry
  std::thread worker;
  bool stop = false;
  bool busy = false;
  std::deque<std::filesystem::path> order;  // paths with a pending job, oldest first
  std::map<std::filesystem::path, Job> pending;
  std::map<std::filesystem::path, DiskWriter::FileStatus> status;
  std::vector<Report> reports;  // logged by the main thread (Poll)
  std::map<std::filesystem::path, DiskWriter::Watcher> watchers;  // main thread only
  std::atomic<bool> hasReports{false};
  // Bumped under the lock whenever any file's status changes, so a caller
  // that asks every frame can tell "nothing new" without the map lookup.
  std::atomic<std::uint64_t> changes{0};

  ~WriterState() { Stop(); }

  void Stop() {
    {
      std::lock_guard lock(m);
      stop = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    // Cleared after the join, so that a worker started by a later Submit does not see an old stop
    // request.
    stop = false;
  }

  void Run() {
    std::unique_lock lock(m);
    for (;;) {
      wake.wait(lock, [&] { return stop || !order.empty(); });
      // Stop alone does not end the loop: queued jobs are drained first.
      if (order.empty()) break;  // stopping, and everything is written
      const std::filesystem::path path = std::move(order.front());
      order.pop_front();
      Job job = std::move(pending[path]);
      // With the entry gone, a Submit during the write queues the path afresh. If 2 and 3 arrive
      // while 1 is being written, 3 replaces 2: `written` goes from 1 to 3.
      pending.erase(path);
      // Set under the same lock as the pop, so Flush cannot mistake an empty queue for a finished
      // write.
      busy = true;
      lock.unlock();

      WriteResult r = Files::WriteAtomicQuiet(path, job.bytes, job.keepBackup);

      lock.lock();
      busy = false;
      DiskWriter::FileStatus& st = status[path];
      st.pending = pending.count(path) != 0;
      const bool wasFailing = st.failed;
      if (r.ok) {
        st.written = job.seq;
        st.failed = false;
        st.error.clear();
        if (wasFailing)
          reports.push_back(
              {LogLevel::Info, "Wrote " + path.string() + " again", path, true, true, {}});
      } else {
        st.failed = true;
        st.error = r.error;
        // Each failure is logged, but only the first in a row counts as a change: fail, fail,
        // success gives `changed` true, false, true.
        reports.push_back({LogLevel::Error, "Cannot write " + path.string() + ": " + r.error, path,
                           !wasFailing, false, r.error});
      }
      changes.fetch_add(1, std::memory_order_release);
      if (!r.warning.empty())
        reports.push_back({LogLevel::Warning, r.warning, {}, false, false, {}});
      if (!reports.empty()) hasReports = true;
      if (order.empty()) done.notify_all();
    }
    done.notify_all();
  }
};

WriterState& Writer() {
  static WriterState s;
  return s;
}

}  // namespace

void DiskWriter::Submit(const std::filesystem::path& path, std::vector<std::uint8_t> bytes,
                        bool keepBackup) {
  auto& s = Writer();
  {
    std::lock_guard lock(s.m);
    FileStatus& st = s.status[path];
    ++st.submitted;
    st.pending = true;
    auto [it, fresh] = s.pending.try_emplace(path);
    it->second.bytes = std::move(bytes);  // a queued older version is dropped
    it->second.seq = st.submitted;
    it->second.keepBackup = keepBackup;
    if (fresh) s.order.push_back(path);
    s.changes.fetch_add(1, std::memory_order_release);
    // The new thread blocks on the mutex until this scope releases it.
    if (!s.worker.joinable()) s.worker = std::thread([&s] { s.Run(); });
  }
  s.wake.notify_one();
}

void DiskWriter::Flush() {
  auto& s = Writer();
  {
    std::unique_lock lock(s.m);
    s.done.wait(lock, [&] { return s.order.empty() && !s.busy; });
  }
  Poll();
}

void DiskWriter::Poll() {
  auto& s = Writer();
  if (!s.hasReports.load(std::memory_order_acquire)) return;
  std::vector<Report> reports;
  {
    std::lock_guard lock(s.m);
    reports.swap(s.reports);
    // Cleared in the same locked section as the swap, so a report added later raises the flag
    // again.
    s.hasReports = false;
  }
  // The lock is released by now, so a watcher may call Submit or Status, which take it themselves.
  for (const Report& r : reports) {
    Log::Write(r.level, r.text);
    if (!r.changed) continue;
    auto it = s.watchers.find(r.path);
    if (it == s.watchers.end()) continue;
    const Watcher watcher = it->second;  // it may stop watching while it runs
    watcher(r.ok, r.error);
  }
}

void DiskWriter::Watch(const std::filesystem::path& path, Watcher watcher) {
  auto& s = Writer();
  if (watcher)
    s.watchers[path] = std::move(watcher);
  else
    s.watchers.erase(path);
}

DiskWriter::FileStatus DiskWriter::Status(const std::filesystem::path& path) {
  auto& s = Writer();
  std::lock_guard lock(s.m);
  auto it = s.status.find(path);
  return it == s.status.end() ? FileStatus{} : it->second;
}

std::uint64_t DiskWriter::StatusChanges() {
  return Writer().changes.load(std::memory_order_acquire);
}

void DiskWriter::Reset() {
  auto& s = Writer();
  // Must come before the lock: the worker needs the mutex to finish, so joining it while holding
  // the mutex would deadlock.
  s.Stop();  // writes what is queued first
  std::lock_guard lock(s.m);
  s.status.clear();
  // Moved on rather than zeroed, so callers comparing against a remembered value notice the reset.
  s.changes.fetch_add(1, std::memory_order_release);
  s.reports.clear();
  s.watchers.clear();
  s.hasReports = false;
}

const ResetEntry kDiskWriterReset{"engine.store.writer", reset_layer::kEngine, &DiskWriter::Reset};

}  // namespace eng
