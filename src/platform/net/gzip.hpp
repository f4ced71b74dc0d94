#pragma once
// Inflating gzip (or zlib-wrapped) answers of outside servers, with hard caps
// on both sides so that a hostile answer cannot exhaust memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace eng {

class Gzip {
 public:
  /// Largest compressed input accepted: 1 MiB.
  static constexpr std::size_t kMaxInput = std::size_t{1} << 20;
  /// Default cap on the inflated output: 8 MiB.
  static constexpr std::size_t kDefaultMaxOut = std::size_t{8} << 20;

  /// Inflates a gzip stream (the header kind is detected, so a zlib stream
  /// works too; concatenated gzip members are joined as gzip(1) does).
  /// Fails with a logged error, returning nullopt, for empty or damaged input,
  /// a truncated stream, input over kMaxInput or output over `maxOut` bytes.
  static std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> input,
                                                          std::size_t maxOut = kDefaultMaxOut);
};

}  // namespace eng
