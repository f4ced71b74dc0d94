#pragma once
// A fresh persistent data folder for one test, removed again afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/store/data_folder.hpp"

namespace kelvo_test {

class TempDataFolder {
 public:
  /// Creates "<tmp>/<prefix>-XXXXXX" and makes it the data folder.
  explicit TempDataFolder(const char* prefix) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
    eng::DataFolder::SetPath(path_);
  }
  ~TempDataFolder() {
    eng::DataFolder::Reset();
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;
  bool Ok() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kelvo_test
