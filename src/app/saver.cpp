#include "app/saver.hpp"

#include <exception>

#include "app/state_layers.hpp"
#include "platform/core/log.hpp"
#include "platform/store/data_folder.hpp"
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

Saver::Saver(bool reset) {
  Instance = this;
  if (reset) return;
  const std::string path = GetFileName();
  auto bytes = eng::Files::ReadAll(path, kMaxSaveBytes);  // logs unreadable files itself
  if (!bytes) return;                                     // first launch, or unreadable
  std::string error;
  auto root = eng::JSONNode::FromBinary(
      *bytes, &error);  // trailing bytes of an older, longer tree are ignored
  if (!root) {
    eng::Log::Error("Save file " + path + " is damaged, starting from scratch: " + error);
    return;
  }
  if (!root->IsObject()) {
    eng::Log::Error("Save file " + path + " does not hold an object, starting from scratch");
    return;
  }
  data_ = std::move(*root);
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

void Saver::AddWanter(IWantSave* wanter) {
  if (!wanter) return;
  wanters_.push_back(wanter);
  const std::string name = wanter->WanterName();
  try {
    wanter->Load(ObjectOrEmpty(data_.Get(name)));
  } catch (const std::exception& ex) {
    eng::Log::Error("Save store: loading \"" + name + "\" failed: " + ex.what());
  }
}

void Saver::Load() {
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

bool Saver::Save() {
  for (IWantSave* w : wanters_) {
    const std::string name = w->WanterName();
    eng::JSONNode& slot = data_[name];
    slot = eng::JSONNode::MakeObject();  // replaces the old member in its place
    try {
      w->Save(slot);
    } catch (const std::exception& ex) {
      // A half-written member must not reach the disk.
      eng::Log::Error("Save store: saving \"" + name +
                      "\" failed, the file is not written: " + ex.what());
      return false;
    }
  }
  if (eng::Log::InfoEnabled()) eng::Log::Info("Save: " + data_.ToString());
  const std::vector<std::uint8_t> bytes = data_.ToBinary();
  return eng::Files::WriteAtomic(GetFileName(), bytes);
}

void Saver::DoSave() {
  if (!Instance) {
    eng::Log::Warning("Save store: DoSave before the store was created");
    return;
  }
  Instance->Save();
}

std::string Saver::GetFileName() {
  return eng::DataFolder::Path().string() + "/org.varnel.kelvo.options";
}

void Saver::ResetForTests() {
  Owned().reset();
  Instance = nullptr;
}

const eng::ResetEntry kSaverReset{"app.saver", reset_layer::kApp, &Saver::ResetForTests};

}  // namespace kelvo
