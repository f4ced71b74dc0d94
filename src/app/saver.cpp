#include "app/saver.hpp"

#include <exception>
#include <optional>

#include "app/state_layers.hpp"
#include "platform/core/log.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/disk_writer.hpp"
#include "platform/store/files.hpp"

namespace kelvo {
namespace {
// The save file is a few kilobytes; anything near this is not ours.
constexpr std::size_t kMaxSaveBytes = 16u << 20;

std::unique_ptr<Saver>& Owned() {
  static std::unique_ptr<Saver> owned;
  return owned;
}

// A wanter always gets an object, even when its member was tampered into
// something else.
const eng::JSONNode& ObjectOrEmpty(const eng::JSONNode& n) {
  static const eng::JSONNode empty = eng::JSONNode::MakeObject();
  return n.IsObject() ? n : empty;
}
}  // namespace

Saver* Saver::Instance = nullptr;
std::function<bool(const std::string& folder)> Saver::OnSaveFailed;

namespace {

struct WriteState {
  bool failing = false;  // the newest save did not reach the disk
  bool told = false;     // the player has been told, once per run
  std::string notice;    // the folder to name, while the player is still to be told
};

void TryNotice(WriteState& w) {
  if (w.told || w.notice.empty() || !Saver::OnSaveFailed) return;
  if (!Saver::OnSaveFailed(w.notice)) return;  // not now: the next frame asks again
  w.told = true;
  w.notice.clear();
}

WriteState& Writes() {
  static WriteState w;
  return w;
}

// The tree in the file at `path`; nullopt with the reason (`missing` for no
// file at all, which is no damage).
std::optional<eng::JSONNode> ReadTree(const std::string& path, std::string& why, bool& missing) {
  std::vector<std::uint8_t> bytes;
  missing = false;
  switch (eng::Files::Read(path, bytes, kMaxSaveBytes, &why)) {
    case eng::ReadStatus::Ok:
      break;
    case eng::ReadStatus::Missing:
      missing = true;
      return std::nullopt;
    case eng::ReadStatus::TooLarge:
    case eng::ReadStatus::Failed:
      return std::nullopt;
  }
  // Trailing bytes of an older, longer tree are ignored.
  auto root = eng::JSONNode::FromBinary(bytes, &why);
  if (!root) return std::nullopt;
  if (!root->IsObject()) {
    why = "it does not hold an object";
    return std::nullopt;
  }
  return root;
}

// Keeps a damaged file for a look (and out of the way of the next save).
void PutAside(const std::string& path, const std::string& what, const std::string& why) {
  std::string error;
  if (auto kept = eng::Files::MoveAside(path, "damaged", &error))
    eng::Log::Error(what + " " + path + " is damaged (" + why + "); it is kept as " +
                    kept->string());
  else
    eng::Log::Error(what + " " + path + " is damaged (" + why +
                    ") and cannot be moved aside: " + error);
}

}  // namespace

Saver::Saver(bool reset) {
  Instance = this;
  const std::string path = GetFileName();
  eng::DiskWriter::Watch(path, [](bool ok, const std::string& error) {
    auto& w = Writes();
    w.failing = !ok;
    if (ok) {
      eng::Log::Info("Save store: the game is saved again");
      return;
    }
    const std::string folder = eng::DataFolder::Path().string();
    eng::Log::Error("Save store: the game could not be saved in " + folder + " (" + error +
                    "); it is tried again at the next save");
    if (!w.told) {
      w.notice = folder;
      TryNotice(w);
    }
  });
  if (reset) return;
  // Reading what the writer thread is about to replace waits for it.
  if (eng::DiskWriter::Status(path).pending) eng::DiskWriter::Flush();
  // Left by a write that was killed half-way.
  eng::Files::RemoveStaleTemporaries(path);

  std::string why;
  bool missing = false;
  if (auto root = ReadTree(path, why, missing)) {
    data_ = std::move(*root);
    return;
  }
  if (!missing) PutAside(path, "Save file", why);

  // The previous good generation, kept by every save.
  const std::string backup = eng::Files::BackupPath(path).string();
  bool backupMissing = false;
  std::string backupWhy;
  if (auto root = ReadTree(backup, backupWhy, backupMissing)) {
    data_ = std::move(*root);
    if (missing)
      eng::Log::Warning("Save file " + path + " is missing; its backup " + backup + " is loaded");
    else
      eng::Log::Error("Save store: the backup " + backup + " (the save before) is loaded");
    return;
  }
  if (!backupMissing) PutAside(backup, "Save backup", backupWhy);
  if (!missing || !backupMissing)
    eng::Log::Error("Save store: no good copy of the save is left, starting from scratch");
}

Saver::~Saver() {
  if (Instance == this) Instance = nullptr;
}

Saver* Saver::Create(bool reset) {
  auto& owned = Owned();
  owned.reset();
  owned = std::make_unique<Saver>(reset);
  return owned.get();
}

const eng::JSONNode& Saver::Data() const {
  if (stale_) {
    stale_ = false;
    std::string why;
    if (auto tree = eng::JSONNode::FromBinary(unread_, &why))
      data_ = std::move(*tree);
    else
      eng::Log::Error("Save store: the last save cannot be read back: " + why);
    unread_.clear();
  }
  return data_;
}

void Saver::AddWanter(IWantSave* wanter) {
  if (!wanter) return;
  wanters_.push_back(wanter);
  const std::string name = wanter->WanterName();
  names_.push_back(name);
  try {
    wanter->Load(ObjectOrEmpty(Data().Get(name)));
  } catch (const std::exception& ex) {
    eng::Log::Error("Save store: loading \"" + name + "\" failed: " + ex.what());
  }
}

void Saver::Load() {
  Data();
  for (IWantSave* w : wanters_) {
    const std::string name = w->WanterName();
    if (!data_.Has(name)) continue;
    try {
      w->Load(ObjectOrEmpty(data_.Get(name)));
    } catch (const std::exception& ex) {
      eng::Log::Error("Save store: loading \"" + name +
                      "\" failed, the remaining wanters are not loaded: " + ex.what());
      return;
    } catch (...) {
      eng::Log::Error("Save store: loading \"" + name +
                      "\" failed, the remaining wanters are not loaded");
      return;
    }
  }
}

bool Saver::WriteBytes(std::vector<std::uint8_t>& bytes) {
  // The tree's members in their places, each wanter's replaced by what it
  // writes now (the last one of a name wins), then the members of wanters
  // new to the file in the order they came. Only the wanters change the
  // tree, so the one read last has every other member as it is (and the
  // members in the file's order) without reading the last save back.
  const eng::JSONNode& tree = data_;
  auto owner = [this](std::string_view name) -> IWantSave* {
    for (std::size_t k = wanters_.size(); k-- > 0;)
      if (names_[k] == name) return wanters_[k];
    return nullptr;
  };
  eng::JSONBinaryStream out(bytes);
  out.Object(0);
  auto write = [&](IWantSave* w, const std::string& name) {
    out.Key(0, name);
    try {
      if (w->Write(eng::FieldOut::Into(out, 1))) return true;
      eng::JSONNode slot = eng::JSONNode::MakeObject();
      w->Save(slot);
      out.Node(1, slot);
      return true;
    } catch (const std::exception& ex) {
      eng::Log::Error("Save store: saving \"" + name +
                      "\" failed, the file is not written: " + ex.what());
      return false;
    }
  };
  for (const eng::JSONNode::Member& m : tree.Members()) {
    if (IWantSave* w = owner(m.first)) {
      if (!write(w, m.first)) return false;
    } else {
      out.Key(0, m.first);
      out.Node(1, m.second);
    }
  }
  for (std::size_t k = 0; k < wanters_.size(); ++k) {
    if (tree.Has(names_[k]) || owner(names_[k]) != wanters_[k]) continue;
    if (!write(wanters_[k], names_[k])) return false;
  }
  if (!out.Finish()) {
    eng::Log::Error("Save store: a wanter wrote no tree, the file is not written");
    return false;
  }
  return true;
}

bool Saver::Save() {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(lastSize_ + lastSize_ / 4);
  if (!WriteBytes(bytes)) return false;
  lastSize_ = bytes.size();
  unread_ = bytes;
  stale_ = true;
  if (eng::Log::InfoEnabled()) eng::Log::Info("Save: " + Data().ToString());
  // Written by the writer thread: the frame goes on at once. Each save keeps
  // the one before as the backup generation.
  eng::DiskWriter::Submit(GetFileName(), std::move(bytes), /*keepBackup=*/true);
  return true;
}

void Saver::DoSave() {
  if (!Instance) {
    eng::Log::Warning("Save store: DoSave before the store was created");
    return;
  }
  Instance->Save();
}

void Saver::Tick() {
  auto& w = Writes();
  if (!w.notice.empty()) TryNotice(w);
}

bool Saver::Flush() {
  eng::DiskWriter::Flush();
  return Stored();
}

bool Saver::Stored() {
  const eng::DiskWriter::FileStatus st = eng::DiskWriter::Status(GetFileName());
  return st.UpToDate() && !st.failed;
}

std::string Saver::GetFileName() {
  return eng::DataFolder::Path().string() + "/org.varnel.kelvo.options";
}

void Saver::ResetForTests() {
  Owned().reset();
  Instance = nullptr;
  OnSaveFailed = nullptr;
  Writes() = WriteState{};
}

const eng::ResetEntry kSaverReset{"app.saver", reset_layer::kApp, &Saver::ResetForTests};

}  // namespace kelvo
