#pragma once
// Text through SDL2_ttf: the font found through fontconfig (a CJK face, so
// the Chinese texts show), the bundled Latin font as the fallback, line
// breaking shared by measuring and drawing, and one texture per Text that is
// re-made only when what it shows changes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/desktop/gpu.hpp"
#include "platform/ui/ui.hpp"

// SDL_ttf's own name for its font type, declared here to keep SDL out of this header.
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier)

namespace eng::desktop {

/// Where the text font came from.
enum class FontSource { None, SystemCjk, BundledLatin };

class TextSystem : public TextMeasurer {
 public:
  /// Finds and opens the font. `bundledLatin` is the fallback font file.
  /// Returns false only when no font at all can be opened (*error says
  /// which); a missing CJK font is a warning in *warning.
  bool Init(const std::string& bundledLatin, std::string* error, std::string* warning);
  void Shutdown();
  FontSource Source() const { return source_; }
  const std::string& FontFile() const { return file_; }

  /// Canvas units a text needs at `fontSize` (wrapped at `wrapWidth` > 0).
  Vec2 Measure(const std::string& utf8, int fontSize, float wrapWidth) override;
  /// As drawn: the face of `bold`, the outline's margin, the lines broken as
  /// TextureFor breaks them.
  TextFit Fit(const std::string& utf8, int fontSize, bool bold, bool outline,
              float wrapWidth) override;

  /// The texture showing `t`, rendered at `pixelsPerUnit` screen pixels per
  /// canvas unit and wrapped at `wrapWidth` canvas units (0: no wrapping).
  /// Null for an empty text. `frame` lets unused textures be dropped.
  const GpuTexture* TextureFor(const Text& t, float pixelsPerUnit, float wrapWidth,
                               long long frame);
  /// Forgets textures not used for a while (texts that went away).
  void Sweep(long long frame);
  std::size_t CachedTextures() const { return cache_.size(); }
  int Renders() const { return renders_; }

  /// Splits text into lines no wider than `wrapPx` (0: only at '\n') using
  /// the advances of `font`; exposed for tests. Lines are byte ranges.
  struct Line {
    std::size_t begin, end;
    int width;
  };
  /// `splitWord` (when given) tells whether a line had to end inside a word.
  static void BreakLines(TTF_Font* font, const std::string& utf8, int wrapPx,
                         std::vector<Line>& out, bool* splitWord = nullptr);

 private:
  struct Entry {
    std::string text;
    int px = 0, wrapPx = 0;
    bool bold = false, outline = false;
    int align = 0;
    long long lastUsed = 0;
    GpuTexture tex;
  };
  TTF_Font* Font(int px, bool bold, bool outline);
  bool Render(Entry& e, TextAnchor align);

  std::string file_;
  long index_ = 0;
  FontSource source_ = FontSource::None;
  std::map<std::uint64_t, TTF_Font*> fonts_;
  std::unordered_map<const Text*, std::unique_ptr<Entry>> cache_;
  std::vector<Line> lines_;
  std::string scratch_;
  int renders_ = 0;
};

}  // namespace eng::desktop
