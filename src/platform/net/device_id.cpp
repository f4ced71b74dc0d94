/*
 * Supplies the installation's identifier from memory, from the data folder, or from fresh random
 * bits, tried in that order. Get() fills the string behind Cached() and writes a new value to disk
 * only when the file gave none. Reset() empties that string, which sends the next Get() back to
 * the file.
 */
#include "platform/net/device_id.hpp"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/store/data_folder.hpp"
#include "platform/store/files.hpp"

namespace eng {
namespace {

// An empty string means that no identifier is held yet.
std::string& Cached() {
  static std::string id;
  return id;
}

std::string Fresh() {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  for (int word = 0; word < 4; ++word) {
    // random_device yields 32 bits per call; take them all.
    const auto bits = static_cast<std::uint32_t>(rd());
    // The highest four bits go first and leading zeros are kept: 0x00ab12cd adds "00ab12cd", so
    // four words make exactly 32 digits.
    for (int shift = 28; shift >= 0; shift -= 4) id += kHex[(bits >> shift) & 0xf];
  }
  return id;
}

}  // namespace

bool DeviceId::IsWellFormed(const std::string& text) {
  if (text.size() != 32) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

const std::string& DeviceId::Get() {
  std::string& id = Cached();
  if (!id.empty()) return id;

  const auto path = DataFolder::Path() / kFileName;
  std::vector<std::uint8_t> bytes;
  std::string error;
  // Anything much longer than an identifier is damaged: never read it whole.
  const ReadStatus status = Files::Read(path, bytes, 64, &error);
  if (status != ReadStatus::Missing) {
    std::string text(bytes.begin(), bytes.end());
    // A trailing line break (someone edited the file by hand) is harmless.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A successful read is not enough: text of another length or with upper-case digits is
    // replaced too.
    if (status == ReadStatus::Ok && IsWellFormed(text)) {
      id = std::move(text);
      return id;
    }
    Log::Error("device id: the file " + path.string() + " is damaged" +
               (error.empty() ? "" : " (" + error + ")") + "; a new identifier replaces it");
  }

  id = Fresh();
  const std::span<const std::uint8_t> out(reinterpret_cast<const std::uint8_t*>(id.data()),
                                          id.size());
  // After a failed write the id stays cached, but a Reset() would lose it and the next Get() would
  // generate another.
  if (!Files::WriteAtomic(path, out))
    Log::Error("device id: cannot store the identifier in " + path.string() +
               "; it holds for this run only");
  return id;
}

// References returned by Get() refer to this same string, so they read empty after the call.
void DeviceId::Reset() { Cached().clear(); }

const ResetEntry kDeviceIdReset{"engine.device_id", reset_layer::kEngine, &DeviceId::Reset};

}  // namespace eng
