/*
 * Downloads a picture, checks its PNG header, stores the bytes in the cache folder and describes
 * the stored file as a sprite. FetchWebPicture derives the cache name and hands the downloaded
 * bytes to SpriteFromPng, which can also be called directly with bytes already in memory. It does
 * not look for an existing cache file: each call downloads and then replaces it.
 */
#include "net/web_picture.hpp"

#include <filesystem>
#include <fstream>

#include "app/helper.hpp"
#include "platform/core/log.hpp"
#include "platform/net/web_request.hpp"
#include "platform/store/data_folder.hpp"

namespace kelvo {
namespace {

// Reads four bytes from `at`, which the caller must know to be in range: 00 00 08 00 gives 2048.
// Each byte is widened first, as shifting a promoted int by 24 could reach its sign bit.
std::uint32_t BigEndian(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

}  // namespace

std::shared_ptr<eng::Sprite> SpriteFromPng(std::span<const std::uint8_t> bytes,
                                           const std::string& name) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (bytes.size() < 33 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
      BigEndian(bytes, 8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' ||
      bytes[15] != 'R') {
    Helper::LogError("web picture " + name + ": not a PNG picture, ignored");
    return nullptr;
  }
  const std::uint32_t w = BigEndian(bytes, 16), h = BigEndian(bytes, 20);
  // Sides from 1 to 2048 pass and 2049 is refused. The values are still unsigned here, so a huge
  // side cannot turn negative and slip under the limit.
  if (w == 0 || h == 0 || w > kWebPictureMaxSide || h > kWebPictureMaxSide) {
    Helper::LogError("web picture " + name + ": size " + std::to_string(w) + "x" +
                     std::to_string(h) + " refused");
    return nullptr;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = eng::DataFolder::Path() / "web_pictures";
  // The error code is not examined here; if the folder is missing, opening the file below fails
  // and is reported there.
  fs::create_directories(dir, ec);
  const fs::path file = dir / (name + ".png");
  const fs::path tmp = dir / (name + ".png.tmp");
  {
    // Written under a temporary name so that the final name never shows a half-written picture.
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      Helper::LogError("web picture " + name + ": cannot write the cache in " + dir.string());
      fs::remove(tmp, ec);
      return nullptr;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    Helper::LogError("web picture " + name + ": cannot keep the cache file (" + ec.message() + ")");
    return nullptr;
  }
  auto sprite = std::make_shared<eng::Sprite>();
  sprite->path = "web/" + name;
  sprite->file = file;
  sprite->width = static_cast<int>(w);
  sprite->height = static_cast<int>(h);
  return sprite;
}

void FetchWebPicture(const std::string& url,
                     const std::function<void(std::shared_ptr<eng::Sprite>)>& done) {
  // The cache name says nothing of the address beyond its digest.
  const std::string name = Helper::Md5Sum(url);
  // The lambda copies the name, address and callback, since it may run after the caller's
  // references have gone. An empty `done` is allowed; the picture is then only cached.
  eng::Net::DownloadPicture(url, [name, url, done](std::span<const std::uint8_t> bytes, bool ok) {
    if (!ok) {
      Helper::LogWarning("web picture: download failed for " + eng::Log::Escaped(url));
      if (done) done(nullptr);
      return;
    }
    auto sprite = SpriteFromPng(bytes, name);
    if (done) done(std::move(sprite));
  });
}

}  // namespace kelvo
