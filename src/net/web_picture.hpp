#pragma once
// Pictures from the web (news pictures, other-game icons): downloaded without
// waiting, checked to be a PNG of sane size, kept in the data folder's
// "web_pictures" cache and handed back as a sprite on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/res/resources.hpp"

namespace kelvo {

/// Largest side accepted for a downloaded picture, in pixels.
inline constexpr int kWebPictureMaxSide = 2048;

/// Starts the download; `done` gets the sprite, or null (logged) when the
/// download fails or the bytes are not a PNG picture.
void FetchWebPicture(const std::string& url,
                     const std::function<void(std::shared_ptr<eng::Sprite>)>& done);
/// The sprite of PNG bytes stored under `name` in the cache; null (logged) for
/// bytes that are not a PNG or a picture over the size limit.
std::shared_ptr<eng::Sprite> SpriteFromPng(std::span<const std::uint8_t> bytes,
                                           const std::string& name);

}  // namespace kelvo
