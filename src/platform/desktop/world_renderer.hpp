#pragma once
// Draws the 3D world of the live scene through the main camera: meshes,
// sprites and particles, lit by the sun, the three-colour ambient light and
// the nearest local lights, wet under rain, fogged towards the horizon and
// bent by the scene's WorldBend. Draws are batched by mesh, texture and
// material and drawn instanced; opaque batches go front to back so hidden
// pixels are rejected before they are shaded.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/desktop/draw_skip.hpp"
#include "platform/desktop/gl_api.hpp"

namespace eng {
class Camera;
class GameObject;
class ParticleEmitter;
class PointLight;
}  // namespace eng

namespace eng::desktop {

struct MeshData;
struct CoverCache;

class WorldRenderer {
 public:
  /// Local lights drawn per frame at most (the nearest to the camera).
  static constexpr int kMaxLights = 8;
  /// The screen is split into this many tiles across and down, each with the
  /// local lights that reach into it.
  static constexpr int kTilesX = 16, kTilesY = 9;

  /// Compiles the shaders and builds the primitive meshes; false with a message.
  bool Init(std::string* error);
  void Shutdown();
  /// Gathers the world and draws its opaque part into the current viewport of
  /// `size` pixels (depth is cleared first; colour is left as the caller
  /// painted it). Opaque pixels get stencil value 1 when `markStencil`, so
  /// what is drawn behind the world afterwards covers only the rest.
  void Render(Vec2 size, bool markStencil = false);
  /// Draws the see-through part gathered by the last Render, far to near.
  void RenderTransparent();
  /// Rows from the bottom that the last Render's opaque part surely covers (world_cover.cpp).
  int CoveredRows(CoverCache& cache) const;
  int DrawCalls() const { return drawCalls_; }
  /// Parts of the world left out of the picture, for measuring.
  void SetSkip(const DrawSkip& skip) { skip_ = skip; }
  int Instances() const { return instanceCount_; }
  /// Local lights in last frame's picture.
  int LightCount() const { return lightCount_; }
  /// Object and local light pairs lit in last frame's picture: each object is
  /// shaded with the lights that reach it only.
  int LightPairs() const { return lightPairs_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    float radius = 0;
    float half[3] = {};  // half the size of its box along each axis
  };
  struct Instance {
    float model[16];
    float color[4];
    float params[4];  // gloss, mask of the local lights that reach it, unused, unused
  };
  struct Bound {  // an instance's bent bounding sphere and box
    Vec3 center;
    float radius;
    float reach;  // the shortest range of the local lights that reach it (0: none)
    bool flat;    // much wider and deeper than tall
    Vec3 half;    // half the size of the bent box around it, centred on `center`
    int lights;   // the chosen lights that reach it, a bit each
  };
  struct Item {
    std::uint64_t key;
    float depth;  // opaque: where the item ends away from the camera; see-through: its centre
    std::uint32_t instance;
  };
  struct Group {  // items sharing one draw call
    std::uint32_t start, end;
    float depth;
  };
  struct Program {
    GLuint id = 0;
    bool failed = false;   // would not build: its draws are left out (logged once)
    long long frame = -1;  // the frame whose uniforms it holds
    GLint viewProj = -1, bendPivot = -1, bend = -1, bendStrength = -1, camPos = -1, tex = -1,
          lit = -1, sunDir = -1, sunColor = -1, ambSky = -1, ambEq = -1, ambGround = -1,
          fogColor = -1, fogRange = -1, fogOn = -1, wet = -1, lightPos = -1, lightColor = -1,
          lightDir = -1, tileMask = -1, tileSize = -1;
  };
  struct LocalLight {
    Vec3 pos, dir;
    Color color;
    float range, cosEdge, soft, dist;
  };

  // Shader variants: see-through, wet (per frame); lit by local lights,
  // textured, glossy, small (fogged per corner), lit by the local lights per
  // corner (per draw).
  enum Variant {
    kBlend = 1,
    kWet = 2,
    kLights = 4,
    kTextured = 8,
    kGlossy = 16,
    kSmall = 32,
    kCorner = 64,
    kVariants = 128
  };
  // Key bits beside mesh and texture: what a draw's shader must do.
  // kKeyLocal: local lights reach it (objects none reaches are drawn without
  // the per-pixel loop: a split in two costs fewer draws than it saves).
  static constexpr std::uint64_t kKeyGlossy = 1ull << 52, kKeySmall = 1ull << 53,
                                 kKeyLocal = 1ull << 54, kKeyCorner = 1ull << 55;
  /// Objects up to this radius are fogged per corner: across them the
  /// distance to the camera is as good as linear wherever the fog shows.
  static constexpr float kSmallRadius = 12;
  /// Objects are lit per corner by the local lights that reach them unless
  /// they are flat and their radius is over this share of the shortest range
  /// among those lights: a pool on a face that wide must be lit per pixel to
  /// show. Lamps and headlights light the road and the pavement in pools,
  /// the walls and the vehicles they reach nearly evenly.
  static constexpr float kCornerLightShare = 0.3f;
  bool BuildProgram(Program& p, int variant, std::string* error);
  /// The shader for a draw of `key`: see-through or opaque, with rain only
  /// when the frame has it, and the rest as the draw needs.
  int VariantFor(bool blend, std::uint64_t key) const;
  void SetFrameUniforms(Program& p);
  /// Makes `variant` current, its frame uniforms set on its first use in the frame.
  /// Binds a variant, building it at its first use; null when it cannot be built.
  Program* UseVariant(int variant);
  int MeshIndex(const std::string& name);
  int Upload(const MeshData& m);
  void Gather(GameObject* obj);
  void AddItem(int mesh, GLuint texture, bool lit, bool transparent, const Mat4& model, Color color,
               float gloss = 0);
  void AddLight(GameObject& go, const PointLight& l);
  void ChooseLights();
  void AssignLights();
  static void ReachBox(Vec3 pos, Vec3 dir, float range, float cosEdge, Vec3* lo, Vec3* hi);
  void TileLights();
  /// The screen rectangle (pixels) of the part of a world box in front of the
  /// camera; false when none of it is.
  bool ScreenRect(Vec3 lo, Vec3 hi, float* x0, float* y0, float* x1, float* y1) const;
  /// Whether an object the local lights reach is lit by them per pixel
  /// (flat and wide against their reach: see kCornerLightShare).
  static bool PixelLit(const Bound& b) {
    return b.reach > 0 && b.flat && b.radius > kCornerLightShare * b.reach;
  }
  /// Marks in their keys the draws that local lights reach, those of small
  /// objects (see kSmallRadius) and those lit per corner (kCornerLightShare).
  void MarkDraws(std::vector<Item>& items) const;
  void SimulateAndAddParticles(ParticleEmitter& e);
  void Order(std::vector<Item>& items, std::vector<Group>& groups, bool transparent);
  void UploadInstances();
  void DrawGroups(const std::vector<Item>& items, const std::vector<Group>& groups,
                  std::size_t base);
  GLuint ParticleTexture();
  Vec3 Bent(Vec3 p) const;

  Program programs_[kVariants];
  DrawSkip skip_;
  GLuint instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;
  std::vector<GpuMesh> meshes_;
  std::unordered_map<std::string, int> meshByName_;
  int quadMesh_ = 0, boxMesh_ = 0;
  GLuint particleTex_ = 0;
  unsigned particleTexGen_ = 0;

  // Per-frame lists: cleared, never shrunk, so steady frames do not allocate.
  std::vector<Instance> instances_;
  std::vector<Bound> bounds_;  // beside instances_
  std::vector<Item> opaque_, transparent_;
  std::vector<Group> opaqueGroups_, transparentGroups_;
  std::vector<Instance> upload_;
  std::vector<LocalLight> lights_;

  // Frame state used while gathering.
  Mat4 view_, viewProj_;
  Quat camRot_;
  Vec3 camPos_, bendPivot_, bend_;
  bool hasBend_ = false;
  float tanX_ = 1, tanY_ = 1, near_ = 0.3f, far_ = 1000, fogCull_ = 0;
  long long lastSimFrame_ = -1;
  double lastSimTime_ = -1;
  float simDelta_ = 0;
  bool simulate_ = true;
  bool frameReady_ = false;
  float wetTarget_ = 0, wet_ = 0;
  int lightCount_ = 0;
  int lightPairs_ = 0;
  Vec2 viewport_, tileSize_;
  int tileMask_[kTilesX * kTilesY] = {};
  float lightPos_[kMaxLights * 4] = {}, lightColor_[kMaxLights * 4] = {},
                               lightDir_[kMaxLights * 4] = {};
  // The box around what each light can reach: its sphere of reach, cut to
  // the cone of a spot.
  Vec3 lightLo_[kMaxLights], lightHi_[kMaxLights];
  int drawCalls_ = 0;
  int instanceCount_ = 0;
  long long frameId_ = 0;
  GLuint white_ = 0;  // the untextured draws' texture this frame
};

}  // namespace eng::desktop
