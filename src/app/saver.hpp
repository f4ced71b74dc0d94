#pragma once
// The save store: one file holding one tree, each registered object (a
// wanter) owning the member named after it. Read once at start-up; every
// save rewrites the whole file synchronously.
#include <memory>
#include <string>
#include <vector>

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
};

class Saver {
 public:
  /// The store created last.
  static Saver* Instance;

  /// Reads the save file, unless `reset`; an unreadable or damaged file
  /// starts the game as on first launch (with a logged error).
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
  /// Asks every wanter to write itself and writes the file. A failed write
  /// is logged and leaves the previous file as it was.
  bool Save();
  /// Save() on Instance.
  static void DoSave();

  /// The full path of the save file in the data folder.
  static std::string GetFileName();

  const eng::JSONNode& Data() const { return data_; }

  /// Forgets Instance and destroys the store made by Create.
  static void ResetForTests();

 private:
  eng::JSONNode data_ = eng::JSONNode::MakeObject();
  std::vector<IWantSave*> wanters_;
};

}  // namespace kelvo
