#pragma once
// Draws the canvases of the live scene: images (simple, sliced, filled, grey
// material), texts, masks and scroll view clipping, and group alpha. The
// canvas keeps its 1280×720 reference area, scaled into the window with its
// aspect kept (UILayout). A pass is recorded first and drawn after in one
// buffer upload and one draw call per run of texture, clip and shader (plain
// colours read no picture, only greyed-out pictures pay for the grey); whatever an
// opaque picture filling the window hides is never drawn, and a see-through
// picture fading over such a one (a sky between two hours) is drawn with it
// in one go.
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/desktop/draw_skip.hpp"
#include "platform/desktop/gl_api.hpp"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace eng::desktop {

class TextSystem;

class CanvasRenderer {
 public:
  bool Init(TextSystem* text, std::string* error);
  void Shutdown();
  /// Draws the canvases that sit behind the world (`behind`) or in front of it.
  /// Behind it, `hiddenRows` rows at the bottom that the world covers are left out.
  void Render(Vec2 screen, bool behind, long long frame, int hiddenRows = 0);
  int DrawCalls() const { return drawCalls_; }
  /// Parts of the canvases left out of the picture, for measuring.
  void SetSkip(const DrawSkip& skip) { skip_ = skip; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float grey;
  };
  struct Clip {
    bool on = false;
    Rect px;  // window pixels
  };
  // How a batch's pixels are coloured: the cheapest shader that draws it.
  enum Shade : unsigned char { kShadeFlat, kShadePicture, kShadeGrey, kShadeCount };
  struct Batch {  // vertices drawn with one texture, clip and shader
    std::size_t first, count;
    GLuint tex;
    Clip clip;
    bool mip = false;  // drawn well under its size: read from the smaller levels
    Shade shade = kShadePicture;
    GLuint fadeTex = 0;  // a second picture faded in over the first, in one draw
    Color fade;          // its colour, alpha the share it shows with
  };
  void CollectRoots();
  void Visit(GameObject* obj, float alpha, Clip clip);
  void DrawImage(const Image& img, const Rect& r, float alpha);
  void DrawText(const Text& t, GameObject& obj, const Rect& r, float alpha);
  void Quad(Rect r, float u0, float v0, float u1, float v1, Color c, float grey);
  void Tri(Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Color col, float grey);
  void Bind(GLuint tex, const Clip& clip, bool mip, Shade shade);
  void CloseBatch();
  /// Whether `r` drawn opaque hides everything drawn before it.
  bool CoversScreen(const Rect& r) const;
  /// Forgets what the pass recorded so far: an opaque picture hides it all.
  void DropCovered();
  void Draw(int pass);

  TextSystem* text_ = nullptr;
  DrawSkip skip_;
  bool front_ = false;  // the pass in front of the world
  GLuint programs_[kShadeCount] = {}, fadeProgram_ = 0;
  GLint uFadeScreen_ = -1, uFadeTex_ = -1, uFadeTex2_ = -1, uFade_ = -1;
  // The pass holds one opaque picture filling the window and nothing else:
  // a see-through one of the same rect next fades over it in the same draw.
  bool coverOnly_ = false;
  Rect coverRect_;
  // One vertex array and buffer per pass (behind the world, in front of it):
  // each buffer is written once a frame in place and only re-made to grow,
  // and the front pass never writes a buffer the frame's earlier draws read.
  GLuint vao_[2] = {}, vbo_[2] = {};
  std::size_t vboCapacity_[2] = {};
  GLint uScreen_[kShadeCount] = {-1, -1, -1}, uTex_[kShadeCount] = {-1, -1, -1};
  std::vector<Vertex> verts_;
  std::vector<Batch> batches_;
  std::vector<GameObject*> roots_;
  GLuint curTex_ = 0;
  Clip curClip_;
  bool curMip_ = false;
  Shade curShade_ = kShadePicture;
  // Pictures drawn near their own size are read from their full level alone:
  // a software renderer skips picking a level for every pixel.
  GLuint flatSampler_ = 0;
  Vec2 screen_;
  int hiddenRows_ = 0;
  float scale_ = 1;
  long long frame_ = 0;
  int drawCalls_ = 0;
};

}  // namespace eng::desktop
