#pragma once
// The save store: one file holding one tree, each registered object (a
// wanter) owning the member named after it. Read once at start-up; every
// save hands the whole tree to the writer thread (eng::DiskWriter), which
// writes it atomically and keeps the file it replaces as the backup
// generation, so no frame waits for the disk.
//
// At start-up a damaged file is moved aside (kept, never overwritten) and
// the backup is loaded; only with no good copy does the game start afresh.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

class IWantSave {
 public:
  virtual ~IWantSave() = default;
  /// The wanter's key in the save tree ("player", "options").
  virtual std::string WanterName() const = 0;
  /// Replaces the wanter's state from its object (never adds to it: a wanter
  /// is loaded more than once at start-up). Always receives an object, empty
  /// on first launch.
  virtual void Load(const eng::JSONNode& data) = 0;
  /// Writes the wanter's state into a fresh, empty object.
  virtual void Save(eng::JSONNode& data) = 0;
  /// The same state written straight into the file's bytes (`out` is the
  /// wanter's member, to be made an object); false when the wanter only
  /// writes trees, and then Save is asked.
  virtual bool Write(eng::FieldOut out) { return false; }
};

class Saver {
 public:
  /// The store created last.
  static Saver* Instance;

  /// Reads the save file, unless `reset`; a damaged file is moved aside and
  /// the backup read instead (both logged); with neither the game starts as
  /// on first launch.
  explicit Saver(bool reset);
  ~Saver();
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;

  /// Creates a store kept alive by the class itself (replacing the previous
  /// one created this way) and returns it; it becomes Instance.
  static Saver* Create(bool reset);

  /// Registers `wanter` (not owned; it must outlive the store) and loads it
  /// at once from its member, or from an empty object.
  void AddWanter(IWantSave* wanter);
  /// Loads every registered wanter whose member exists again, in
  /// registration order. A wanter whose Load throws ends the pass (logged);
  /// the wanters after it keep their state.
  void Load();
  /// Asks every wanter to write itself and hands the tree to the writer
  /// thread; false when a wanter failed (nothing is written then). A write
  /// that fails on the disk is logged, leaves the previous file as it was,
  /// is tried again at the next save, and tells the player once (OnSaveFailed).
  bool Save();
  /// Save() on Instance.
  static void DoSave();
  /// Waits until every save so far is on disk (or failed); Stored().
  static bool Flush();
  /// The newest save handed over is on disk (true before any save).
  static bool Stored();
  /// Tells the player, with the data folder, that a save cannot be written;
  /// false when it cannot be shown now (in the middle of a run, say): it is
  /// asked again every frame until it is shown, once per run. Set by the
  /// screens (a message box).
  static std::function<bool(const std::string& folder)> OnSaveFailed;
  /// Once per frame: a notice that could not be shown yet is tried again.
  static void Tick();

  /// The full path of the save file in the data folder.
  static std::string GetFileName();

  /// The tree of the last save (or of the file read).
  const eng::JSONNode& Data() const;

  /// Forgets Instance and destroys the store made by Create.
  static void ResetForTests();

 private:
  /// The bytes of the whole tree, straight from the wanters that write them;
  /// false when one failed.
  bool WriteBytes(std::vector<std::uint8_t>& bytes);

  // The tree is read from the last save's bytes only when asked for: saves
  // write from the wanters, not from it.
  mutable eng::JSONNode data_ = eng::JSONNode::MakeObject();
  mutable std::vector<std::uint8_t> unread_;
  mutable bool stale_ = false;
  std::vector<IWantSave*> wanters_;
  std::vector<std::string> names_;  // WanterName() of each, taken when added
  std::size_t lastSize_ = 0;
};

}  // namespace kelvo
