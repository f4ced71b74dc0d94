#pragma once
// Where the game server is and the words both sides sign with. They live in
// the settings resource "settings/server" (a file "server.json" in the data
// folder overrides it, so a player can point the game at a server of their
// own). The words are shared secrets: they are never logged.
#include <cstdint>
#include <string>

namespace kelvo {

struct NetSettings {
  static constexpr const char* kResourcePath = "settings/server";
  static constexpr const char* kOverrideFile = "server.json";

  std::string address;            ///< "http://host:port" without a trailing slash; empty: no server
  std::string tokenWord;          ///< first part of every request's token
  std::uint32_t tokenNumber = 0;  ///< fifth part of every request's token
  std::string scoreWord1;         ///< first part of the score key
  std::string scoreWord2;         ///< third part of the score key
  std::string newsAddress;        ///< base of the news pictures ("icon" paths are relative to it)
  std::string moreGamesAddress;   ///< the publisher's more-games page
  std::string gamesPage;          ///< the publisher's games page

  /// The base address of requests: address + "/qlv2?w=", or "" without a server.
  std::string BaseUrl() const { return address.empty() ? std::string() : address + "/qlv2?w="; }

  /// Reads the override file if there is one, else the resource; a damaged
  /// file is logged and leaves the defaults (no server).
  static NetSettings Load();
  /// The settings in use (loaded on first use).
  static const NetSettings& Get();
  static void Set(NetSettings settings);
  static void Reset();
};

}  // namespace kelvo
