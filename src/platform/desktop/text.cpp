/*
 * Turns UTF-8 strings into measured sizes and GPU textures through SDL_ttf. Init settles on one
 * font file, and Font opens it on demand for each pixel size and style. Measure, Fit and Render
 * all split their text with BreakLines into the shared lines_ buffer, so each call overwrites the
 * lines of the one before. TextureFor keeps one cache entry per Text address and calls Render only
 * when something visible changed, and Sweep drops entries that went unused. Init has to succeed
 * first, since Font opens the file_ and index_ it recorded.
 */
#include "platform/desktop/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"

namespace eng::desktop {

namespace {

constexpr int kMinPx = 4, kMaxPx = 300;
constexpr long long kKeepFrames = 120;

// Decodes one code point at s[i]; bad bytes read as U+FFFD one byte long.
std::uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // The high bits of the first byte give the length: 0xE4 >> 4 is 14, so three bytes. A stray
  // continuation byte such as 0x80 matches no case and gives 0.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // A sequence cut short by the end of the string counts as bad too, which keeps the loop below
  // inside s.
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = b(i + static_cast<std::size_t>(k));
    if ((cc >> 6) != 2) {
      // Only the first byte is consumed, so the byte that broke the sequence is decoded again on
      // its own; a '\n' there still ends the line.
      ++i;
      return 0xFFFD;
    }
    // For E4 B8 AD the value goes 0x4, 0x138, 0x4E2D.
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<std::size_t>(len);
  return cp;
}

// Ideographs and their punctuation may break anywhere, as CJK text does.
bool BreaksAnywhere(std::uint32_t cp) { return cp >= 0x2E80 && cp <= 0xFFEF; }

// Fontconfig's best sans-serif face for simplified Chinese, accepted only
// when it really has Chinese glyphs (a system without CJK fonts answers
// with a Latin face).
bool FindCjkFont(std::string& file, long& index) {
  FcConfig* cfg = FcInitLoadConfigAndFonts();
  if (!cfg) return false;
  bool found = false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  if (pat) {
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(cfg, pat, &res);
    if (match) {
      FcChar8* f = nullptr;
      FcCharSet* cs = nullptr;
      int idx = 0;
      // f and cs point into match, so the path is copied into file before match is destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch &&
          FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch &&
          FcCharSetHasChar(cs, 0x4E2D) && FcCharSetHasChar(cs, 'A')) {
        FcPatternGetInteger(match, FC_INDEX, 0, &idx);
        file = reinterpret_cast<const char*>(f);
        index = idx;
        found = true;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(cfg);
  return found;
}

}  // namespace

bool TextSystem::Init(const std::string& bundledLatin, std::string* error, std::string* warning) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (error) *error = std::string("font library: ") + TTF_GetError();
    return false;
  }
  source_ = FontSource::None;
  std::string cjk;
  long cjkIndex = 0;
  if (FindCjkFont(cjk, cjkIndex)) {
    // A trial opening: fontconfig may name a file SDL_ttf cannot read, and then the bundled font
    // gets its turn. Only path and index are kept.
    if (TTF_Font* probe = TTF_OpenFontIndex(cjk.c_str(), 16, cjkIndex)) {
      TTF_CloseFont(probe);
      file_ = cjk;
      index_ = cjkIndex;
      source_ = FontSource::SystemCjk;
    }
  }
  if (source_ == FontSource::None) {
    if (warning)
      *warning =
          "no CJK font found through fontconfig (install fonts-wqy-microhei); Chinese text will "
          "not show, using " +
          bundledLatin;
    if (TTF_Font* probe = TTF_OpenFont(bundledLatin.c_str(), 16)) {
      TTF_CloseFont(probe);
      file_ = bundledLatin;
      index_ = 0;
      source_ = FontSource::BundledLatin;
    } else {
      if (error)
        *error =
            "no font: neither a CJK font nor the bundled font " + bundledLatin + " can be opened";
      return false;
    }
  }
  lines_.reserve(64);
  scratch_.reserve(256);
  return true;
}

void TextSystem::Shutdown() {
  cache_.clear();
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  source_ = FontSource::None;
}

TTF_Font* TextSystem::Font(int px, bool bold, bool outline) {
  px = std::clamp(px, kMinPx, kMaxPx);
  // The size sits in the low 16 bits (300 at most), bold in bit 16, outline in bit 17: bold at 24
  // px is 65560.
  std::uint64_t key =
      static_cast<std::uint64_t>(px) | (bold ? 1ull << 16 : 0) | (outline ? 1ull << 17 : 0);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file_.c_str(), px, index_);
  if (!f) {
    Log::Error(std::string("font ") + file_ + " at " + std::to_string(px) +
               " px: " + TTF_GetError());
    // Failures are not stored, so the next request tries to open the font again.
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  // 24 px gives an outline of 2. Fit and Render repeat this formula for their margins, so the
  // three must change together.
  if (outline) TTF_SetFontOutline(f, std::max(1, px / 12));
  fonts_[key] = f;
  return f;
}

// Greedy breaking: the last possible break is remembered and used once a character overflows. With
// advances of 10 and wrapPx 50, "ab cd ef" gives bytes 0-5 (width 50) and 6-8 (width 20); the
// space between belongs to neither line.
void TextSystem::BreakLines(TTF_Font* font, const std::string& s, int wrapPx,
                            std::vector<Line>& out, bool* splitWord) {
  out.clear();
  if (splitWord) *splitWord = false;
  if (s.empty()) return;
  std::size_t lineStart = 0;
  int width = 0;
  bool haveBreak = false;
  std::size_t breakEnd = 0, breakResume = 0;
  int widthAtBreak = 0, widthAtResume = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t at = i;
    std::uint32_t cp = NextCodePoint(s, i);
    if (cp == '\n') {
      // A trailing '\n' still leaves an empty last line, so "a\n" counts as two lines.
      out.push_back({lineStart, at, width});
      lineStart = i;
      width = 0;
      haveBreak = false;
      continue;
    }
    if (cp == '\r') continue;
    // A glyph without metrics takes no width, and with a null font only '\n' breaks lines.
    int adv = 0;
    if (!font || TTF_GlyphMetrics32(font, cp, nullptr, nullptr, nullptr, nullptr, &adv) != 0)
      adv = 0;
    // Requiring at > lineStart puts at least one character on a line even when the box is narrower
    // than a glyph. A space may hang past the edge, as it is dropped if the line breaks there.
    if (wrapPx > 0 && width + adv > wrapPx && at > lineStart && cp != ' ') {
      if (haveBreak) {
        out.push_back({lineStart, breakEnd, widthAtBreak});
        lineStart = breakResume;
        // Characters after the break are already counted; this keeps just their share. For "ab
        // cde" at 50, 50 - 30 leaves 20 for "cd" before "e" is added.
        width -= widthAtResume;
      } else {
        // No place to break since the line began: the word is wider than the box.
        if (splitWord) *splitWord = true;
        out.push_back({lineStart, at, width});
        lineStart = at;
        width = 0;
      }
      haveBreak = false;
    }
    width += adv;
    if (cp == ' ') {
      // The space itself ends the line when the break falls here.
      haveBreak = true;
      breakEnd = at;
      breakResume = i;
      widthAtBreak = width - adv;
      widthAtResume = width;
    } else if (BreaksAnywhere(cp)) {
      haveBreak = true;
      breakEnd = breakResume = i;
      widthAtBreak = widthAtResume = width;
    }
  }
  out.push_back({lineStart, s.size(), width});
}

Vec2 TextSystem::Measure(const std::string& utf8, int fontSize, float wrapWidth) {
  if (utf8.empty()) return {0, 0};
  TTF_Font* f = Font(fontSize, false, false);
  if (!f) return {0, 0};
  BreakLines(f, utf8, wrapWidth > 0 ? static_cast<int>(std::ceil(wrapWidth)) : 0, lines_);
  int w = 0;
  for (const Line& l : lines_) w = std::max(w, l.width);
  // Measured at one pixel per unit; fonts scale near-linearly.
  float k = static_cast<float>(fontSize) / static_cast<float>(std::clamp(fontSize, kMinPx, kMaxPx));
  // k undoes the clamping: size 600 is measured at 300 px and doubled, while sizes from 4 to 300
  // have k = 1.
  return {static_cast<float>(w) * k,
          static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(lines_.size())) * k};
}

TextFit TextSystem::Fit(const std::string& utf8, int fontSize, bool bold, bool outline,
                        float wrapWidth) {
  TextFit fit;
  if (utf8.empty()) return fit;
  TTF_Font* f = Font(fontSize, bold, false);
  if (!f) return fit;
  BreakLines(f, utf8, wrapWidth > 0 ? static_cast<int>(std::ceil(wrapWidth)) : 0, lines_,
             &fit.splitsWord);
  int w = 0;
  for (const Line& l : lines_) w = std::max(w, l.width);
  fit.lines = static_cast<int>(lines_.size());
  const int px = std::clamp(fontSize, kMinPx, kMaxPx);
  // The outline widens the picture by its width on every side, as Render draws it.
  const int pad = outline ? std::max(1, px / 12) : 0;
  const float k = static_cast<float>(fontSize) / static_cast<float>(px);
  fit.size = {
      static_cast<float>(w + 2 * pad) * k,
      static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(lines_.size()) + 2 * pad) * k};
  return fit;
}

bool TextSystem::Render(Entry& e, TextAnchor align) {
  ++renders_;
  TTF_Font* font = Font(e.px, e.bold, false);
  // If the outlined face cannot be opened, the text is drawn plain and without margin.
  TTF_Font* edge = e.outline ? Font(e.px, e.bold, true) : nullptr;
  if (!font) return false;
  BreakLines(font, e.text, e.wrapPx, lines_);
  int pad = edge ? std::max(1, std::clamp(e.px, kMinPx, kMaxPx) / 12) : 0;
  int skip = TTF_FontLineSkip(font);
  int maxW = 1;
  for (const Line& l : lines_) maxW = std::max(maxW, l.width);
  int texW = maxW + 2 * pad + 2,
      texH = std::max(1, skip * static_cast<int>(lines_.size()) + 2 * pad);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, texW, texH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return false;
  // Transparent white under plain text keeps glyph edges white when blended;
  // outlined text sits on its (black) outline instead.
  SDL_FillRect(dst, nullptr,
               SDL_MapRGBA(dst->format, edge ? 0 : 255, edge ? 0 : 255, edge ? 0 : 255, 0));
  int h = static_cast<int>(align) % 3;  // 0 left, 1 centre, 2 right
  for (std::size_t li = 0; li < lines_.size(); ++li) {
    const Line& l = lines_[li];
    // An empty line draws nothing but keeps its height, because y comes from the line index.
    if (l.end <= l.begin) continue;
    scratch_.assign(e.text, l.begin, l.end - l.begin);
    SDL_Surface* fill =
        TTF_RenderUTF8_Blended(font, scratch_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!fill) continue;
    int x = pad + (h == 0 ? 0 : h == 1 ? (maxW - fill->w) / 2 : maxW - fill->w);
    int y = pad + static_cast<int>(li) * skip;
    if (edge) {
      if (SDL_Surface* o =
              TTF_RenderUTF8_Blended(edge, scratch_.c_str(), SDL_Color{20, 16, 12, 255})) {
        SDL_SetSurfaceBlendMode(o, SDL_BLENDMODE_BLEND);
        // The outlined picture is larger by pad on each side, so moving it back by pad centres it
        // behind the fill, which must be drawn after it.
        SDL_Rect r{x - pad, y - pad, o->w, o->h};
        SDL_BlitSurface(o, nullptr, dst, &r);
        SDL_FreeSurface(o);
      }
    }
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_Rect r{x, y, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, dst, &r);
    SDL_FreeSurface(fill);
  }
  bool ok = e.tex.Upload(dst, false);
  SDL_FreeSurface(dst);
  return ok;
}

const GpuTexture* TextSystem::TextureFor(const Text& t, float pixelsPerUnit, float wrapWidth,
                                         long long frame) {
  if (t.text.empty() || source_ == FontSource::None) return nullptr;
  int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(t.fontSize) * pixelsPerUnit)),
                      kMinPx, kMaxPx);
  // At least 1, because a narrow width rounding to 0 would mean no wrapping to BreakLines.
  int wrapPx = t.wrap && wrapWidth > 0
                   ? std::max(1, static_cast<int>(std::lround(wrapWidth * pixelsPerUnit)))
                   : 0;
  int align = static_cast<int>(t.alignment);
  // The key is an address, so a new Text in the same place inherits the old entry; the comparison
  // below then decides whether it is drawn again.
  auto& slot = cache_[&t];
  if (!slot) slot = std::make_unique<Entry>();
  Entry& e = *slot;
  // Marked before the early return, or Sweep would drop textures that are shown unchanged.
  e.lastUsed = frame;
  // A texture from another gl::Generation() is made again even when the text is the same.
  bool fresh = e.tex.id && e.tex.generation == gl::Generation();
  if (fresh && e.px == px && e.wrapPx == wrapPx && e.bold == t.bold && e.outline == t.outline &&
      e.align == align && e.text == t.text)
    return &e.tex;
  e.text = t.text;
  e.px = px;
  e.wrapPx = wrapPx;
  e.bold = t.bold;
  e.outline = t.outline;
  e.align = align;
  if (!Render(e, t.alignment)) return nullptr;
  return &e.tex;
}

// Erasing an entry destroys the GpuTexture that TextureFor returned a pointer to, so such pointers
// must not be kept across a sweep. An entry last used at frame 10 survives frame 130 and goes at
// 131.
void TextSystem::Sweep(long long frame) {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame - it->second->lastUsed > kKeepFrames)
      it = cache_.erase(it);
    else
      ++it;
  }
}

}  // namespace eng::desktop
