/*
 * Turns the active root canvases into triangles in screen pixels and draws them with OpenGL, in
 * one pass behind the world and one in front. After Init, each Render sorts the canvases and walks
 * their objects depth-first, handing alpha and clip down to the children. Images and texts append
 * vertices to one shared list, and a change of texture, clip, mip or shade closes a batch, so the
 * order of appending is the order of drawing. An opaque picture over the whole screen discards
 * what the pass gathered before it. Draw then uploads the list and issues one call per visible
 * batch.
 */
#include "platform/desktop/canvas_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/gpu.hpp"
#include "platform/desktop/text.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/ui.hpp"

namespace eng::desktop {

namespace {

// The values index kAttrNames and are the attribute slots Init sets up, so the enum and the names
// must keep the same order.
enum Attr : GLuint { kPos, kUv, kColor, kGrey, kAttrCount };
const char* const kAttrNames[kAttrCount] = {"aPos", "aUv", "aColor", "aGrey"};

// Positions arrive in pixels with y upwards: on a 1920 wide screen x = 480 becomes 480 / 1920 * 2
// - 1 = -0.5.
const char* const kVertex = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
in float aGrey;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vGrey;
void main() {
  vUv = aUv;
  vColor = aColor;
  vGrey = aGrey;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Plain colour: nothing to read from a picture.
const char* const kFlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vGrey;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A picture tinted by its colour.
const char* const kTexturedFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vGrey;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// The grey-out material: desaturated and a little darker, alpha kept.
const char* const kGreyFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vGrey;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  float l = dot(c.rgb, vec3(0.299, 0.587, 0.114)) * 0.85;
  fragColor = vec4(mix(c.rgb, vec3(l), vGrey), c.a);
}
)";

// Two opaque pictures of the same rect, the second faded in over the first.
const char* const kFadeFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vGrey;
uniform sampler2D uTex;
uniform sampler2D uTex2;
uniform vec4 uFade;
out vec4 fragColor;
void main() {
  vec3 under = texture(uTex, vUv).rgb * vColor.rgb;
  vec3 over = texture(uTex2, vUv).rgb * uFade.rgb;
  fragColor = vec4(mix(under, over, uFade.a), 1.0);
}
)";

// Rects that do not meet give size zero, never a negative one: spans 0..10 and 20..30 give x0 =
// 20, x1 = 10 and a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect ToScreen(const Rect& canvas) {
  Vec2 lo = UILayout::CanvasToScreen({canvas.x, canvas.y});
  Vec2 hi = UILayout::CanvasToScreen({canvas.x + canvas.w, canvas.y + canvas.h});
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A point of the unit square (0,0 lower-left) on the rect and in the
// picture, whose first row is its top.
Vec2 At(const Rect& r, Vec2 f) { return {r.x + r.w * f.x, r.y + r.h * f.y}; }
Vec2 Uv(Vec2 f) { return {f.x, 1 - f.y}; }

}  // namespace

// Needs a current GL context. A null text system is accepted; texts then draw nothing.
bool CanvasRenderer::Init(TextSystem* text, std::string* error) {
  text_ = text;
  const char* const bodies[kShadeCount] = {kFlatFragment, kTexturedFragment, kGreyFragment};
  for (int i = 0; i < kShadeCount; ++i) {
    programs_[i] = BuildProgram(kVertex, bodies[i], kAttrNames, kAttrCount, error);
    if (!programs_[i]) return false;
    uScreen_[i] = gl::GetUniformLocation(programs_[i], "uScreen");
    // The flat shader has no uTex, so its location is -1 and Draw skips setting it.
    uTex_[i] = gl::GetUniformLocation(programs_[i], "uTex");
  }
  fadeProgram_ = BuildProgram(kVertex, kFadeFragment, kAttrNames, kAttrCount, error);
  if (!fadeProgram_) return false;
  uFadeScreen_ = gl::GetUniformLocation(fadeProgram_, "uScreen");
  uFadeTex_ = gl::GetUniformLocation(fadeProgram_, "uTex");
  uFadeTex2_ = gl::GetUniformLocation(fadeProgram_, "uTex2");
  uFade_ = gl::GetUniformLocation(fadeProgram_, "uFade");
  // A bound sampler overrides the texture's own filtering. This one reads the full-size level
  // only; Draw unbinds it for batches that want the smaller levels.
  gl::GenSamplers(1, &flatSampler_);
  gl::SamplerParameteri(flatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::SamplerParameteri(flatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::SamplerParameteri(flatSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::SamplerParameteri(flatSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::GenVertexArrays(2, vao_);
  gl::GenBuffers(2, vbo_);
  auto attr = [](GLuint a, int n, std::size_t off) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(a, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(off));
  };
  // Each pass has its own buffer, so the front pass does not overwrite vertices the behind pass
  // has just drawn from. The attribute pointers record the buffer bound at that moment, hence the
  // bind before attr.
  for (int pass = 0; pass < 2; ++pass) {
    gl::BindVertexArray(vao_[pass]);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_[pass]);
    attr(kPos, 2, offsetof(Vertex, x));
    attr(kUv, 2, offsetof(Vertex, u));
    attr(kColor, 4, offsetof(Vertex, r));
    attr(kGrey, 1, offsetof(Vertex, grey));
  }
  gl::BindVertexArray(0);
  // Clearing a vector keeps its capacity, so frames allocate only when they outgrow these sizes; 6
  // * 2048 vertices are 2048 quads.
  verts_.reserve(6 * 2048);
  batches_.reserve(256);
  roots_.reserve(64);
  return true;
}

void CanvasRenderer::Shutdown() {
  if (gl::Loaded()) {
    if (vbo_[0]) gl::DeleteBuffers(2, vbo_);
    if (vao_[0]) gl::DeleteVertexArrays(2, vao_);
    for (GLuint& p : programs_)
      if (p) gl::DeleteProgram(p);
    if (fadeProgram_) gl::DeleteProgram(fadeProgram_);
    if (flatSampler_) gl::DeleteSamplers(1, &flatSampler_);
  }
  // The ids are zeroed even without GL: a second call then deletes nothing and Render returns
  // early. The capacities must go too, because buffers made by a later Init start without storage.
  flatSampler_ = 0;
  vbo_[0] = vbo_[1] = vao_[0] = vao_[1] = fadeProgram_ = 0;
  for (GLuint& p : programs_) p = 0;
  vboCapacity_[0] = vboCapacity_[1] = 0;
}

// A batch runs from the end of the previous one to the end of the list: after a batch of 6
// vertices, a list of 18 gives first 6, count 12. With no new vertices nothing is added.
void CanvasRenderer::CloseBatch() {
  std::size_t first = batches_.empty() ? 0 : batches_.back().first + batches_.back().count;
  if (verts_.size() > first)
    batches_.push_back({first, verts_.size() - first, curTex_, curClip_, curMip_, curShade_});
}

// Call it before appending vertices. The old batch is closed first, because CloseBatch stamps it
// with the current state that is overwritten next.
void CanvasRenderer::Bind(GLuint tex, const Clip& clip, bool mip, Shade shade) {
  bool sameClip = clip.on == curClip_.on && (!clip.on || clip.px == curClip_.px);
  if (tex == curTex_ && sameClip && mip == curMip_ && shade == curShade_) return;
  CloseBatch();
  curTex_ = tex;
  curClip_ = clip;
  curMip_ = mip;
  curShade_ = shade;
}

// Tests against curClip_, so the object's clip must already be current. Under a clip the answer is
// no, even if the clip spans the screen.
bool CanvasRenderer::CoversScreen(const Rect& r) const {
  if (curClip_.on) return false;
  return r.x <= 0 && r.y <= 0 && r.x + r.w >= screen_.x && r.y + r.h >= screen_.y;
}

void CanvasRenderer::DropCovered() {
  verts_.clear();
  batches_.clear();
}

void CanvasRenderer::Draw(int pass) {
  CloseBatch();
  if (batches_.empty()) return;
  // The pass's vertices go up in one write into its own buffer.
  std::size_t bytes = verts_.size() * sizeof(Vertex);
  gl::BindVertexArray(vao_[pass]);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_[pass]);
  // Storage at least doubles when it grows: with 1000 bytes, a need of 1100 gives 2000 and a need
  // of 3000 gives 3000.
  if (bytes > vboCapacity_[pass]) {
    vboCapacity_[pass] = std::max(bytes, vboCapacity_[pass] * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_[pass]), nullptr,
                   GL_DYNAMIC_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
  bool scissor = false;
  GLuint tex = 0;
  bool mip = false;
  // No shade equals -1, so the first batch always sets its program and uniforms.
  int shade = -1;
  gl::BindSampler(0, flatSampler_);
  gl::BindSampler(1, flatSampler_);  // the picture a fade shows over the first
  // Rows the world hides are outside every batch's scissor.
  const float floorRow = static_cast<float>(hiddenRows_);
  for (const Batch& b : batches_) {
    if (b.clip.on || floorRow > 0) {
      if (!scissor) gl::Enable(GL_SCISSOR_TEST);
      scissor = true;
      Rect c = b.clip.on ? b.clip.px : Rect{0, 0, screen_.x, screen_.y};
      auto x0 = static_cast<GLint>(std::floor(c.x)), y0 = static_cast<GLint>(std::floor(c.y));
      // The scissor is ceil(w) wide whatever the fraction in x, so a slowly moving clip keeps its
      // width: x = 10.6 and w = 5.2 give columns 10 to 15.
      auto x1 = static_cast<GLint>(std::floor(c.x) + std::ceil(c.w)),
           y1 = static_cast<GLint>(std::floor(c.y) + std::ceil(c.h));
      y0 = std::max(y0, hiddenRows_);
      // GL rejects a negative scissor height. Skipping here is fine for the state tracking, as
      // tex, mip and shade change only together with their GL calls.
      if (y1 <= y0) continue;
      gl::Scissor(x0, y0, x1 - x0, y1 - y0);
    } else if (scissor) {
      gl::Disable(GL_SCISSOR_TEST);
      scissor = false;
    }
    // Flat batches leave the bound texture alone, since their shader reads none. A fade samples
    // its lower picture even when that one is flat, so it needs the white texture bound.
    if ((b.shade != kShadeFlat || b.fadeTex) && b.tex != tex)
      gl::BindTexture(GL_TEXTURE_2D, tex = b.tex);
    if (b.mip != mip) gl::BindSampler(0, (mip = b.mip) ? 0 : flatSampler_);
    if (b.shade != shade && !b.fadeTex) {
      shade = b.shade;
      gl::UseProgram(programs_[shade]);
      gl::Uniform2f(uScreen_[shade], screen_.x, screen_.y);
      if (uTex_[shade] >= 0) gl::Uniform1i(uTex_[shade], 0);
    }
    if (b.fadeTex) {
      gl::UseProgram(fadeProgram_);
      gl::Uniform2f(uFadeScreen_, screen_.x, screen_.y);
      gl::Uniform1i(uFadeTex_, 0);
      gl::Uniform1i(uFadeTex2_, 1);
      gl::Uniform4f(uFade_, b.fade.r, b.fade.g, b.fade.b, b.fade.a);
      gl::ActiveTexture(GL_TEXTURE1);
      gl::BindTexture(GL_TEXTURE_2D, b.fadeTex);
      // Later texture binds in this loop expect unit 0 to be active.
      gl::ActiveTexture(GL_TEXTURE0);
    }
    gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    // The fade program replaced the tracked one; -1 makes the next ordinary batch set its program
    // again.
    if (b.fadeTex) shade = -1;
    ++drawCalls_;
  }
  if (scissor) gl::Disable(GL_SCISSOR_TEST);
  // Samplers stay bound to their units and would override the filtering of whatever is drawn next.
  gl::BindSampler(0, 0);
  gl::BindSampler(1, 0);
  verts_.clear();
  batches_.clear();
}

// Colour and grey travel with each vertex, so differently tinted pictures of one texture can share
// a batch. Winding does not matter, as Render turns culling off.
void CanvasRenderer::Tri(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col, float grey) {
  verts_.push_back({a.x, a.y, ua.x, ua.y, col.r, col.g, col.b, col.a, grey});
  verts_.push_back({b.x, b.y, ub.x, ub.y, col.r, col.g, col.b, col.a, grey});
  verts_.push_back({c.x, c.y, uc.x, uc.y, col.r, col.g, col.b, col.a, grey});
}

void CanvasRenderer::Quad(Rect r, float u0, float v0, float u1, float v1, Color c, float grey) {
  if (r.w <= 0 || r.h <= 0) return;
  // (u0, v0) at the lower-left corner, (u1, v1) at the upper-right.
  Vec2 a{r.x, r.y}, b{r.x + r.w, r.y}, d{r.x + r.w, r.y + r.h}, e{r.x, r.y + r.h};
  Tri(a, b, d, {u0, v0}, {u1, v0}, {u1, v1}, c, grey);
  Tri(a, d, e, {u0, v0}, {u1, v1}, {u0, v1}, c, grey);
}

// Takes the rect in screen pixels and the alpha gathered from the parents' groups. Visit must have
// made the clip current first.
void CanvasRenderer::DrawImage(const Image& img, const Rect& rIn, float alpha) {
  if (front_ && skip_.images) return;
  GpuTexture* tex = SpriteTexture(img.sprite.get());
  if (!tex && (img.sprite || !img.drawWithoutSprite))
    return;  // a picture that failed draws nothing
  Color c = img.color;
  c.a *= alpha * img.CrossFade();
  // Below 0.002 the picture changes an 8-bit channel by less than one step of 1/255.
  if (c.a <= 0.002f) return;
  float grey = img.grey ? 1.0f : 0.0f;
  Shade shade = img.grey ? kShadeGrey : kShadePicture;
  if (!tex) {
    // A plain colour needs no picture read; greyed, its grey is the same everywhere.
    if (img.grey) {
      // Same weights and darkening as kGreyFragment, so keep the two in step: white becomes 0.85.
      float l = (c.r * 0.299f + c.g * 0.587f + c.b * 0.114f) * 0.85f;
      c = {l, l, l, c.a};
    }
    shade = kShadeFlat;
  }
  Rect r = rIn;
  // Shrinks one side and centres the picture: a 200x100 picture in a 300x100 rect has aspect 2
  // against 3, so it becomes 200 wide and moves 50 right.
  if (img.preserveAspect && tex && tex->width > 0 && tex->height > 0 && r.w > 0 && r.h > 0) {
    float aspect = static_cast<float>(tex->width) / static_cast<float>(tex->height);
    if (r.w / r.h > aspect) {
      float w = r.h * aspect;
      r.x += (r.w - w) * 0.5f;
      r.w = w;
    } else {
      float h = r.w / aspect;
      r.y += (r.h - h) * 0.5f;
      r.h = h;
    }
  }
  bool whole =
      img.type == Image::Type::Simple || img.type == Image::Type::Sliced || img.fillAmount >= 1;
  bool covers = whole && (!tex || tex->opaque) && CoversScreen(r);
  // True when the pass holds nothing but one opaque full-screen picture and this one fades in over
  // exactly the same rect. Both then share texture coordinates and can be drawn in one call
  // instead of two blended layers.
  bool fadesOverCover = coverOnly_ && covers && c.a < 0.999f && img.type == Image::Type::Simple &&
                        !img.grey && r == coverRect_;
  // Cleared only after the test above has read it: whatever this image adds now lies over the
  // cover.
  coverOnly_ = false;
  if (fadesOverCover) {
    // Makes sure the cover's quad is in a batch, then attaches this picture to it. No vertices are
    // added; the cover's own quad shows both.
    CloseBatch();
    batches_.back().fadeTex = tex ? tex->id : WhiteTexture();
    batches_.back().fade = c;
    return;
  }
  if (covers && c.a >= 0.999f) {
    // Drop first, append after: the picture's own quad then becomes the only thing in the list.
    DropCovered();
    coverOnly_ = img.type == Image::Type::Simple && !img.grey;
    coverRect_ = r;
  }
  // Shrunk to well under its size, a picture needs its smaller levels to stay smooth.
  bool mip = tex && (static_cast<float>(tex->width) > 1.5f * std::fabs(r.w) ||
                     static_cast<float>(tex->height) > 1.5f * std::fabs(r.h));
  // The mip test allows for mild shrinking: a 512 wide picture drawn 300 wide uses the smaller
  // levels (512 > 450), at 400 wide it does not (512 < 600), provided its height passes too.
  Bind(tex ? tex->id : WhiteTexture(), curClip_, mip, shade);

  const Sprite* sp = img.sprite.get();
  bool sliced = img.type == Image::Type::Sliced && sp && tex &&
                (sp->border[0] > 0 || sp->border[1] > 0 || sp->border[2] > 0 || sp->border[3] > 0);
  if (sliced) {
    // Nine-slice: borders keep their size (canvas units = picture pixels),
    // shrunk together when the rect is smaller than both borders.
    float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    // The border array is read as left, bottom, right, top.
    float l = sp->border[0] * scale_, b = sp->border[1] * scale_, rr = sp->border[2] * scale_,
          t = sp->border[3] * scale_;
    // Borders of 30 and 30 in a rect 40 wide get kx = 40 / 60, so each becomes 20 and the middle
    // column is empty; Quad drops empty cells.
    float kx = l + rr > r.w && l + rr > 0 ? r.w / (l + rr) : 1,
          ky = b + t > r.h && b + t > 0 ? r.h / (b + t) : 1;
    l *= kx, rr *= kx, b *= ky, t *= ky;
    float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
    float ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};
    // Texture coordinates use the unscaled borders: 16 pixels of a 64 wide picture end at 0.25,
    // however large they are drawn. The v values run from 1 to 0 because ys starts at the bottom.
    float us[4] = {0, sp->border[0] / tw, 1 - sp->border[2] / tw, 1};
    float vs[4] = {1, 1 - sp->border[1] / th, sp->border[3] / th, 0};
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix)
        Quad({xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]}, us[ix], vs[iy], us[ix + 1],
             vs[iy + 1], c, grey);
    return;
  }
  if (img.type != Image::Type::Filled || img.fillAmount >= 1) {
    Quad(r, 0, 1, 1, 0, c, grey);
    return;
  }
  float fill = math::Clamp01(img.fillAmount);
  if (fill <= 0) return;
  if (img.fillMethod == Image::FillMethod::Horizontal ||
      img.fillMethod == Image::FillMethod::Vertical) {
    bool horiz = img.fillMethod == Image::FillMethod::Horizontal;
    // The picture is cut, not squeezed. A fill of 0.25 with origin 1 gives f0 = 0.75 and f1 = 1:
    // the right quarter, or the top one when vertical, with the matching part of the texture.
    float f0 = img.fillOrigin == 1 ? 1 - fill : 0, f1 = img.fillOrigin == 1 ? 1 : fill;
    if (horiz)
      Quad({r.x + r.w * f0, r.y, r.w * (f1 - f0), r.h}, f0, 1, f1, 0, c, grey);
    else
      Quad({r.x, r.y + r.h * f0, r.w, r.h * (f1 - f0)}, 0, 1 - f0, 1, 1 - f1, c, grey);
    return;
  }
  // Radial fill, clockwise from the origin side: a fan from the centre whose
  // rim follows the rect's edges, split at the corners so they stay square.
  static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  float a0 = kStart[std::clamp(img.fillOrigin, 0, 3)];
  float a1 = a0 - 360 * fill;
  // Pushes a direction out to the edge of the unit square by scaling its longer component to 0.5:
  // 0 degrees gives (1, 0.5), 45 degrees gives (1, 1).
  auto rim = [](float deg) {
    float rad = deg * kDeg2Rad;
    float cx = std::cos(rad), cy = std::sin(rad);
    float k = 0.5f / std::max(std::fabs(cx), std::fabs(cy));
    return Vec2{0.5f + cx * k, 0.5f + cy * k};
  };
  Vec2 center{0.5f, 0.5f};
  float prev = a0;
  // Corners lie at 45 + 90k degrees; walk them downwards from a0 to a1.
  float corner = std::floor((a0 - 45) / 90) * 90 + 45;
  // A start lying on a corner would make an empty first triangle, so begin with the corner after
  // it.
  if (corner >= a0) corner -= 90;
  while (true) {
    // Example: origin 2 and fill 0.25 run from 90 to 0 degrees. The first triangle ends at the
    // corner at 45, the second at max(-45, 0) = 0, which ends the loop.
    float next = std::max(corner, a1);
    Vec2 p = rim(prev), q = rim(next);
    Tri(At(r, center), At(r, p), At(r, q), Uv(center), Uv(p), Uv(q), c, grey);
    if (next <= a1) break;
    prev = next;
    corner -= 90;
  }
}

void CanvasRenderer::DrawText(const Text& t, GameObject& obj, const Rect& r, float alpha) {
  Color c = t.color;
  c.a *= alpha * t.CrossFade();
  if (c.a <= 0.002f || t.text.empty() || skip_.text) return;
  UIXform x = UILayout::Compute(obj);
  // Texts are rendered at the canvas scale only; animated element scales
  // stretch the same texture instead of re-making it every frame.
  const GpuTexture* tex =
      text_ ? text_->TextureFor(t, scale_, t.wrap ? x.size.x : 0, frame_) : nullptr;
  if (!tex) return;
  float w = static_cast<float>(tex->width) * std::fabs(x.scale.x),
        h = static_cast<float>(tex->height) * std::fabs(x.scale.y);
  // Alignment counts three columns per row from the lower left: 7 gives hx = 1 and vy = 2, centred
  // at the top.
  int a = static_cast<int>(t.alignment);
  int hx = a % 3, vy = a / 3;  // 0 left/lower, 1 centre, 2 right/upper
  float px = hx == 0 ? r.x : hx == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
  float py = vy == 0 ? r.y : vy == 1 ? r.y + (r.h - h) * 0.5f : r.y + r.h - h;
  // Whole pixels keep the glyphs sharp.
  px = std::round(px);
  py = std::round(py);
  // Text over the cover must be drawn between it and a later picture, so the two can no longer
  // merge into one fade.
  coverOnly_ = false;
  Bind(tex->id, curClip_, false, kShadePicture);
  Quad({px, py, w, h}, 0, 1, 1, 0, c, 0);
}

// Draws an object before its children, so children appear on top. Alpha and clip are passed by
// value, so what a group or mask changes reaches its descendants but not its siblings.
void CanvasRenderer::Visit(GameObject* obj, float alpha, Clip clip) {
  if (!obj->ActiveInHierarchy()) return;
  if (auto* g = obj->GetComponent<CanvasGroup>(); g && g->Enabled()) alpha *= g->alpha;
  if (alpha <= 0.002f) return;
  if (obj->HasRect()) {
    Rect r{};
    bool haveRect = false;
    for (std::size_t i = 0; i < obj->ComponentCount(); ++i) {
      Component* comp = obj->ComponentAt(i);
      if (!comp->Enabled()) continue;
      auto* img = dynamic_cast<Image*>(comp);
      auto* txt = img ? nullptr : dynamic_cast<Text*>(comp);
      if (!img && !txt) continue;
      // The layout is computed once, and only for objects that have something to draw.
      if (!haveRect) {
        r = ToScreen(UILayout::WorldRect(*obj));
        haveRect = true;
      }
      // Leaves this object's graphics only; its children are still visited, as they may lie inside
      // the clip.
      if (clip.on && Intersect(r, clip.px).w <= 0) break;
      // DrawImage and DrawText take the clip from curClip_, so it has to change before either
      // runs.
      if (curClip_.on != clip.on || (clip.on && !(curClip_.px == clip.px)))
        Bind(curTex_, clip, curMip_, curShade_);
      if (img)
        DrawImage(*img, r, alpha);
      else
        DrawText(*txt, *obj, r, alpha);
    }
    // Masks and scroll views clip their descendants.
    GameObject* clipBy = nullptr;
    // Applied after the object's own graphics, which are therefore not cut by its own mask. An
    // enabled ScrollRect takes precedence over a RectMask and clips to its viewport if it has one.
    if (auto* m = obj->GetComponent<RectMask>(); m && m->Enabled()) clipBy = obj;
    if (auto* sr = obj->GetComponent<ScrollRect>(); sr && sr->Enabled())
      clipBy = sr->viewport ? sr->viewport.Get() : obj;
    if (clipBy && clipBy->HasRect()) {
      Rect m = ToScreen(UILayout::WorldRect(*clipBy));
      // Nested masks only narrow the clip; once it is empty the whole subtree is skipped.
      clip.px = clip.on ? Intersect(clip.px, m) : m;
      clip.on = true;
      if (clip.px.w <= 0 || clip.px.h <= 0) return;
    }
  }
  for (std::size_t i = 0; i < obj->ChildCount(); ++i) Visit(obj->Child(i), alpha, clip);
}

void CanvasRenderer::CollectRoots() {
  // The canvases in drawing order: higher sort orders later, ties in root
  // order. An insertion sort keeps the frame free of allocations (a stable
  // sort would take a buffer from the heap every call).
  roots_.clear();
  for (std::size_t i = 0; i < World::RootCount(); ++i) {
    GameObject* r = World::RootAt(i);
    auto* c = r->ActiveInHierarchy() ? r->GetComponent<Canvas>() : nullptr;
    if (!c || !c->Enabled() || !r->HasRect()) continue;
    roots_.push_back(r);
    for (std::size_t k = roots_.size() - 1; k > 0; --k) {
      // Stopping at equal orders keeps ties in root order. With 0 and 2 in the list, a new 1 swaps
      // with the 2 and stops at the 0.
      if (roots_[k - 1]->GetComponent<Canvas>()->sortOrder <= c->sortOrder) break;
      std::swap(roots_[k - 1], roots_[k]);
    }
  }
}

void CanvasRenderer::Render(Vec2 screen, bool behind, long long frame, int hiddenRows) {
  // Reset before the early return, so a skipped pass clears the count too. The behind pass must
  // run first for the count to cover both.
  if (behind) drawCalls_ = 0;
  hiddenRows_ = std::max(hiddenRows, 0);
  if (!programs_[0] || (behind ? skip_.sky : skip_.hud)) return;
  front_ = !behind;
  screen_ = screen;
  frame_ = frame;
  scale_ = UILayout::CanvasScale();
  CollectRoots();
  curTex_ = WhiteTexture();
  curClip_ = Clip{};
  curMip_ = false;
  curShade_ = kShadePicture;
  verts_.clear();
  batches_.clear();
  coverOnly_ = false;
  for (GameObject* root : roots_)
    if (root->GetComponent<Canvas>()->behindWorld == behind) Visit(root, 1, Clip{});
  // Puts the last vertices into a batch so the empty test sees them; with nothing to draw, the GL
  // state stays untouched.
  CloseBatch();
  if (batches_.empty()) return;
  gl::ActiveTexture(GL_TEXTURE0);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  // Alpha adds up as coverage rather than being multiplied by itself: 0.5 drawn over an empty
  // target leaves 0.5, not 0.25.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Draw(behind ? 0 : 1);
  gl::BindVertexArray(0);
  gl::UseProgram(0);
}

}  // namespace eng::desktop
