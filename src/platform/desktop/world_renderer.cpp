#include "platform/desktop/world_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/gpu.hpp"
#include "platform/desktop/mesh_data.hpp"

namespace eng::desktop {

namespace {

// Attribute slots shared by the shader and the vertex arrays.
enum Attr : GLuint { kPos, kNormal, kUv, kM0, kM1, kM2, kM3, kColor, kParams, kAttrCount };
const char* const kAttrNames[kAttrCount] = {"aPos", "aNormal", "aUv",    "aM0",    "aM1",
                                            "aM2",  "aM3",     "aColor", "aParams"};

// Both shaders get the variant's switches (see kFragment) first, then this:
// what a variant needs per pixel follows from them.
const char* const kCommon = R"(
#if defined(KELVO_LIGHTS) && defined(KELVO_CORNER)
#define KELVO_CORNER_LIGHTS 1
#elif defined(KELVO_LIGHTS)
#define KELVO_PIXEL_LIGHTS 1
#endif
#if defined(KELVO_GLOSS) || defined(KELVO_WET) || defined(KELVO_PIXEL_LIGHTS)
#define KELVO_PIXEL_NORMAL 1
#endif
#if defined(KELVO_PIXEL_NORMAL) || !defined(KELVO_SMALL)
#define KELVO_PIXEL_POS 1
#endif
uniform vec3 uCamPos;
uniform int uLit;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uFogOn;
#if defined(KELVO_LIGHTS)
uniform int uMaskList[256];  // a light mask's lights: count << 24, then three bits an index
uniform vec4 uLightPos[KELVO_MAX_LIGHTS];    // bent position, 1 / range
uniform vec4 uLightColor[KELVO_MAX_LIGHTS];  // colour x intensity, cone's edge (see ChooseLights)
uniform vec4 uLightDir[KELVO_MAX_LIGHTS];    // the way a spot shines over its soft edge
// How much of light i reaches a point `d` away from it (d = light - point,
// `inv` = 1 / |d|): the falloff over the range times the cone.
float Reach(int i, vec3 d, float inv) {
  float fall = max(1.0 - dot(d, d) * inv * uLightPos[i].w, 0.0);
  float cone = clamp(dot(d, uLightDir[i].xyz) * inv - uLightColor[i].w, 0.0, 1.0);
  return fall * fall * cone;
}
#endif
float Fog(vec3 p) {
  float dist = length(p - uCamPos);
  return clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0) * uFogOn;
}
)";

// The bend must match WorldBend::Apply exactly (x up/down, y sideways), so
// what the player sees and what the game computes for bent points agree.
const char* const kVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUv;
in vec4 aM0;
in vec4 aM1;
in vec4 aM2;
in vec4 aM3;
in vec4 aColor;
in vec4 aParams;
uniform mat4 uViewProj;
uniform vec3 uBendPivot;
uniform vec3 uBend;
uniform float uBendStrength;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEq;
uniform vec3 uAmbGround;
out vec4 vColor;  // the object's colour in the light worked out per corner
#ifdef KELVO_TEX
out vec2 vUv;
#endif
#ifdef KELVO_PIXEL_NORMAL
out vec3 vNormal;
flat out float vGloss;
#endif
#ifdef KELVO_PIXEL_POS
out vec3 vBent;
#else
out float vFog;
#endif
#ifdef KELVO_PIXEL_LIGHTS
flat out vec3 vTint;     // the object's colour, for the light added per pixel
flat out int vLightMask;  // the local lights that reach this object, a bit each
#endif
void main() {
  mat4 model = mat4(aM0, aM1, aM2, aM3);
  vec4 w = model * vec4(aPos, 1.0);
  float d = max(w.z - uBendPivot.z, 0.0);
  float k = d * d * uBendStrength;
  w.xyz += vec3(uBend.y, uBend.x, uBend.z) * k;
  // Inverse-transpose of a rotation-and-scale matrix without a division per
  // matrix element: M * S^-2 keeps normals right under non-uniform scale.
  mat3 m = mat3(model);
  vec3 s2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
  vec3 normal = m * (aNormal / s2);
  // The sun and the sky light depend on the normal alone: per corner they are
  // exact on flat faces and near enough on round ones, and every pixel is
  // spared them.
  vec3 light = vec3(1.0);
  if (uLit == 1) {
    vec3 n = normalize(normal);
    vec3 amb = n.y >= 0.0 ? mix(uAmbEq, uAmbSky, n.y) : mix(uAmbEq, uAmbGround, -n.y);
    light = amb + uSunColor * max(dot(n, uSunDir), 0.0);
#ifdef KELVO_CORNER_LIGHTS
    int lights = uMaskList[int(aParams.y + 0.5)];
    for (int j = 0; j < (lights >> 24); ++j) {
      int i = (lights >> (3 * j)) & 7;
      vec3 d = uLightPos[i].xyz - w.xyz;
      float inv = inversesqrt(max(dot(d, d), 1e-6));
      light += uLightColor[i].rgb * (max(dot(n, d), 0.0) * inv * Reach(i, d, inv));
    }
#endif
  }
  vColor = vec4(aColor.rgb * light, aColor.a);
#ifdef KELVO_TEX
  vUv = aUv;
#endif
#ifdef KELVO_PIXEL_NORMAL
  vNormal = normal;
  vGloss = aParams.x;
#endif
#ifdef KELVO_PIXEL_POS
  vBent = w.xyz;
#else
  vFog = Fog(w.xyz);
#endif
#ifdef KELVO_PIXEL_LIGHTS
  vTint = aColor.rgb;
  vLightMask = int(aParams.y + 0.5);
#endif
  gl_Position = uViewProj * w;
}
)";

// One body for every variant: opaque meshes are built without KELVO_BLEND,
// so their shader never discards and the depth test can run before shading.
// Software renderers pay for every instruction of every pixel and run both
// sides of a branch, so what a draw does not need is compiled out:
// KELVO_TEX the picture (untextured meshes), KELVO_GLOSS the sun's highlight
// (matte materials), KELVO_LIGHTS the local lights (objects none reaches),
// KELVO_WET rain, KELVO_SMALL the fog per pixel (small objects: per corner),
// KELVO_CORNER the local lights per pixel (lit per corner: objects small
// against the lights' reach, and all but flat ones, where a pool must show);
// highlights use products, not pow().
const char* const kFragment = R"(
in vec4 vColor;
#ifdef KELVO_TEX
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef KELVO_PIXEL_NORMAL
in vec3 vNormal;
flat in float vGloss;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uWet;
#endif
#ifdef KELVO_PIXEL_POS
in vec3 vBent;
#else
in float vFog;
#endif
#ifdef KELVO_PIXEL_LIGHTS
flat in vec3 vTint;
flat in int vLightMask;
uniform int uTileMask[KELVO_TILES_X * KELVO_TILES_Y];  // lights reaching into each screen tile
uniform vec2 uTileSize;                                // pixels
#endif
out vec4 fragColor;
void main() {
#ifdef KELVO_TEX
  vec4 t = texture(uTex, vUv);
  vec4 c = t * vColor;
#else
  vec4 c = vColor;
#endif
#ifdef KELVO_BLEND
  if (c.a < 0.004) discard;
#endif
  vec3 rgb = c.rgb;
#ifdef KELVO_PIXEL_NORMAL
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
#if defined(KELVO_GLOSS) || defined(KELVO_WET)
    vec3 v = normalize(uCamPos - vBent);
    float s = max(dot(n, normalize(uSunDir + v)), 0.0);
    float s4 = s * s;
    s4 *= s4;
    float s16 = s4 * s4;
    s16 *= s16;
#endif
#ifdef KELVO_WET
    // Rain soaks what faces the sky: darker, and as glossy as wet asphalt.
    float wet = uWet * clamp(n.y * 2.0 - 1.0, 0.0, 1.0);
    float s64 = s16 * s16;
    s64 *= s64;
    vec3 shine = uSunColor * (s16 * vGloss + s64 * wet);
#elif defined(KELVO_GLOSS)
    vec3 shine = uSunColor * (s16 * vGloss);
#else
    vec3 shine = vec3(0.0);
#endif
#ifdef KELVO_PIXEL_LIGHTS
    // Only the lights that reach both the object and this part of the
    // screen are looped over.
    ivec2 tile = clamp(ivec2(gl_FragCoord.xy / uTileSize), ivec2(0),
                       ivec2(KELVO_TILES_X - 1, KELVO_TILES_Y - 1));
    int lights = uMaskList[vLightMask & uTileMask[tile.y * KELVO_TILES_X + tile.x]];
    vec3 local = vec3(0.0);
    for (int j = 0; j < (lights >> 24); ++j) {
      int i = (lights >> (3 * j)) & 7;
      vec3 d = uLightPos[i].xyz - vBent;
      float inv = inversesqrt(max(dot(d, d), 1e-6));
      float k = Reach(i, d, inv);
      local += uLightColor[i].rgb * (max(dot(n, d), 0.0) * inv * k);
#ifdef KELVO_WET
      // Lamps and headlights glint in the wet road.
      float h = max(dot(n, normalize(d * inv + v)), 0.0);
      h *= h;
      h *= h;
      h *= h;
      h *= h;
      h *= h;
      shine += uLightColor[i].rgb * (h * wet * k * 2.5);
#endif
    }
#ifdef KELVO_TEX
    rgb += t.rgb * vTint * local;
#else
    rgb += vTint * local;
#endif
#endif
#ifdef KELVO_WET
    rgb = rgb * (1.0 - 0.45 * wet) + shine;
    // A wet surface mirrors the sky at a grazing look.
    float fres = 1.0 - max(dot(n, v), 0.0);
    fres *= fres;
    rgb = mix(rgb, uFogColor, wet * 0.6 * fres);
#else
    rgb += shine;
#endif
  }
#endif
#ifdef KELVO_PIXEL_POS
  // The distance is taken per fragment: interpolated from the corners of a
  // wide ground piece it would fog the ground right under the camera.
  float f = Fog(vBent);
#else
  float f = vFog;
#endif
  fragColor = vec4(mix(rgb, uFogColor, f), c.a);
}
)";

constexpr std::size_t kParticleCap = 1024;

struct Particle {
  Vec3 pos, vel;
  float age, life;
};

// Per-emitter simulation state, kept in the emitter's backend slot. The pool
// is sized once from the emitter's rate and lifetime.
struct ParticleState {
  std::vector<Particle> pool;
  std::size_t capacity = 0;
  float carry = 0;
  std::uint32_t rng = 0x9E3779B9u;
  float Rand() {  // xorshift: particles never touch the game's seeded random
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return static_cast<float>(rng >> 8) / 16777216.0f;
  }
  float Signed() { return Rand() * 2 - 1; }
};

Mat4 Billboard(Vec3 pos, Quat rot, Vec3 scale) { return Mat4::TRS(pos, rot, scale); }

float MaxScale(const Mat4& m) {
  auto col = [&](int c) {
    return std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] +
                     m.m[c * 4 + 2] * m.m[c * 4 + 2]);
  };
  return std::max({col(0), col(1), col(2)});
}

Vec3 MinOf(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 MaxOf(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

float Det3(const Mat4& m) {
  const float* a = m.m;
  return a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
         a[8] * (a[1] * a[6] - a[5] * a[2]);
}

}  // namespace

bool WorldRenderer::BuildProgram(Program& p, int variant, std::string* error) {
  std::string body = "#define KELVO_MAX_LIGHTS " + std::to_string(kMaxLights) +
                     "\n#define KELVO_TILES_X " + std::to_string(kTilesX) +
                     "\n#define KELVO_TILES_Y " + std::to_string(kTilesY) + "\n";
  if (variant & kBlend) body += "#define KELVO_BLEND 1\n";
  if (variant & kWet) body += "#define KELVO_WET 1\n";
  if (variant & kLights) body += "#define KELVO_LIGHTS 1\n";
  if (variant & kTextured) body += "#define KELVO_TEX 1\n";
  if (variant & kGlossy) body += "#define KELVO_GLOSS 1\n";
  if (variant & kSmall) body += "#define KELVO_SMALL 1\n";
  if (variant & kCorner) body += "#define KELVO_CORNER 1\n";
  body += kCommon;
  std::string vertex = body + kVertex;
  body += kFragment;
  p.id = desktop::BuildProgram(vertex.c_str(), body.c_str(), kAttrNames, kAttrCount, error);
  if (!p.id) return false;
  auto u = [&](const char* n) { return gl::GetUniformLocation(p.id, n); };
  p.viewProj = u("uViewProj");
  p.bendPivot = u("uBendPivot");
  p.bend = u("uBend");
  p.bendStrength = u("uBendStrength");
  p.camPos = u("uCamPos");
  p.tex = u("uTex");
  p.lit = u("uLit");
  p.sunDir = u("uSunDir");
  p.sunColor = u("uSunColor");
  p.ambSky = u("uAmbSky");
  p.ambEq = u("uAmbEq");
  p.ambGround = u("uAmbGround");
  p.fogColor = u("uFogColor");
  p.fogRange = u("uFogRange");
  p.fogOn = u("uFogOn");
  p.wet = u("uWet");
  p.lightPos = u("uLightPos");
  p.lightColor = u("uLightColor");
  p.lightDir = u("uLightDir");
  p.tileMask = u("uTileMask");
  p.tileSize = u("uTileSize");
  if (GLint list = u("uMaskList"); list >= 0) {
    // Each mask's set bits as a list the shader walks without testing bits.
    int table[256];
    for (int m = 0; m < 256; ++m) {
      int count = 0, packed = 0;
      for (int i = 0; i < 8; ++i)
        if (m & (1 << i)) packed |= i << (3 * count++);
      table[m] = count << 24 | packed;
    }
    gl::UseProgram(p.id);
    gl::Uniform1iv(list, 256, table);
    gl::UseProgram(0);
  }
  return true;
}

bool WorldRenderer::Init(std::string* error) {
  // Variants are built at their first use: most of them are never needed,
  // and building all at once would hold up the window's first frame. The
  // plainest and the fullest are built now, so a shader that does not build
  // fails here and not in the middle of a run.
  for (int v : {0, kVariants - 1})
    if (!BuildProgram(programs_[v], v, error)) return false;
  gl::GenBuffers(1, &instanceVbo_);
  boxMesh_ = MeshIndex("box");
  quadMesh_ = MeshIndex("quad");
  for (const char* n : {"cylinder", "sphere", "capsule", "cone"}) MeshIndex(n);
  instances_.reserve(8192);
  bounds_.reserve(8192);
  opaque_.reserve(8192);
  transparent_.reserve(2048);
  opaqueGroups_.reserve(256);
  transparentGroups_.reserve(2048);
  upload_.reserve(8192);
  lights_.reserve(512);
  return true;
}

void WorldRenderer::Shutdown() {
  if (gl::Loaded()) {
    for (auto& m : meshes_) {
      gl::DeleteVertexArrays(1, &m.vao);
      gl::DeleteBuffers(1, &m.vbo);
      gl::DeleteBuffers(1, &m.ebo);
    }
    if (instanceVbo_) gl::DeleteBuffers(1, &instanceVbo_);
    for (Program& p : programs_)
      if (p.id) gl::DeleteProgram(p.id);
    if (particleTex_ && particleTexGen_ == gl::Generation()) gl::DeleteTextures(1, &particleTex_);
  }
  meshes_.clear();
  meshByName_.clear();
  for (Program& p : programs_) p = Program{};
  instanceVbo_ = particleTex_ = 0;
  instanceCapacity_ = 0;
  frameReady_ = false;
}

int WorldRenderer::Upload(const MeshData& m) {
  GpuMesh g;
  gl::GenVertexArrays(1, &g.vao);
  gl::GenBuffers(1, &g.vbo);
  gl::GenBuffers(1, &g.ebo);
  gl::BindVertexArray(g.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(kPos);
  gl::VertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
  gl::EnableVertexAttribArray(kNormal);
  gl::VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  gl::EnableVertexAttribArray(kUv);
  gl::VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
  for (GLuint a = kM0; a <= kParams; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
  gl::BindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(m.indices.size());
  g.radius = m.radius;
  for (const MeshVertex& v : m.vertices)
    for (int k = 0; k < 3; ++k) g.half[k] = std::max(g.half[k], std::fabs(v.pos[k]));
  meshes_.push_back(g);
  return static_cast<int>(meshes_.size() - 1);
}

int WorldRenderer::MeshIndex(const std::string& name) {
  if (auto it = meshByName_.find(name); it != meshByName_.end()) return it->second;
  // First sight of a mesh name: build or load it once; a bad file draws as a
  // box from then on, with one logged error naming the path.
  MeshData data;
  if (std::string err; !LoadMesh(name, data, &err)) {
    Log::Error("mesh \"" + name + "\": " + err + "; drawn as a box");
    int box = meshByName_.count("box") ? meshByName_["box"] : Upload(BuildBuiltinMesh("box"));
    meshByName_[name] = box;
    return box;
  }
  int idx = Upload(data);
  meshByName_[name] = idx;
  return idx;
}

GLuint WorldRenderer::ParticleTexture() {
  if (particleTex_ && particleTexGen_ == gl::Generation()) return particleTex_;
  // A soft round dot for particles without a picture of their own.
  constexpr int kSize = 32;
  unsigned char px[kSize * kSize * 4];
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      float a = math::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
      unsigned char* p = px + (y * kSize + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<unsigned char>(a * a * (3 - 2 * a) * 255);
    }
  gl::GenTextures(1, &particleTex_);
  particleTexGen_ = gl::Generation();
  gl::BindTexture(GL_TEXTURE_2D, particleTex_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return particleTex_;
}

Vec3 WorldRenderer::Bent(Vec3 p) const {
  if (!hasBend_) return p;
  float d = std::max(p.z - bendPivot_.z, 0.0f);
  float k = d * d * WorldBend::kStrength;
  return p + Vec3{bend_.y, bend_.x, bend_.z} * k;
}

void WorldRenderer::AddItem(int mesh, GLuint texture, bool lit, bool transparent, const Mat4& model,
                            Color color, float gloss) {
  // Cull against the view frustum with the bent centre, so geometry the bend
  // lifts into view is still drawn.
  Vec3 center = Bent({model.m[12], model.m[13], model.m[14]});
  float r = meshes_[static_cast<std::size_t>(mesh)].radius * MaxScale(model) * 1.1f + 0.1f;
  Vec3 v = view_.MultiplyPoint3x4(center);
  if (v.z + r < near_ || v.z - r > far_) return;
  // Wholly inside the fog: it would draw in plain fog colour.
  if (fogCull_ > 0 && (center - camPos_).Length() - r > fogCull_) return;
  if (std::fabs(v.x) - r * std::sqrt(1 + tanX_ * tanX_) > v.z * tanX_) return;
  if (std::fabs(v.y) - r * std::sqrt(1 + tanY_ * tanY_) > v.z * tanY_) return;

  bool mirrored = Det3(model) < 0;
  auto idx = static_cast<std::uint32_t>(instances_.size());
  Instance& inst = instances_.emplace_back();
  std::copy(model.m, model.m + 16, inst.model);
  inst.color[0] = color.r;
  inst.color[1] = color.g;
  inst.color[2] = color.b;
  inst.color[3] = color.a;
  inst.params[0] = math::Clamp01(gloss);
  inst.params[1] = inst.params[2] = inst.params[3] = 0;
  // The bend moves the ends of a long piece apart by more than its centre
  // moves: the reach test for local lights allows for it.
  float grow = 0;
  if (hasBend_) {
    float d = std::max(model.m[14] - bendPivot_.z, 0.0f);
    grow = bend_.Length() * WorldBend::kStrength * 4 * (d * r + r * r);
  }
  // Flat: no taller than a quarter of its width and depth (a road piece, a
  // pavement), where a lamp's pool must show within one face.
  const float* h = meshes_[static_cast<std::size_t>(mesh)].half;
  auto extent = [&](int row) {
    return std::fabs(model.m[row]) * h[0] + std::fabs(model.m[4 + row]) * h[1] +
           std::fabs(model.m[8 + row]) * h[2];
  };
  Vec3 half{extent(0) + grow, extent(1) + grow, extent(2) + grow};
  bool flat = extent(1) * 4 <= std::min(extent(0), extent(2));
  bounds_.push_back({center, r + grow, 0, flat, half, 0});
  std::uint64_t key = (static_cast<std::uint64_t>(mirrored) << 62) |
                      (static_cast<std::uint64_t>(lit) << 61) |
                      (lit && inst.params[0] > 0 ? kKeyGlossy : 0) |
                      (static_cast<std::uint64_t>(mesh & 0xFFFFF) << 32) | texture;
  // Opaque pieces are ordered by where they end away from the camera: a long
  // road or ground piece goes after the vehicles and houses standing on it.
  if (transparent)
    transparent_.push_back({key, v.z, idx});
  else
    opaque_.push_back({key, v.z + r, idx});
}

void WorldRenderer::AddLight(GameObject& go, const PointLight& l) {
  if (l.intensity <= 0 || l.range <= 0 || lights_.size() >= lights_.capacity()) return;
  LocalLight& out = lights_.emplace_back();
  out.pos = Bent(go.Position());
  out.dir = go.Forward();
  out.color = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 1};
  out.range = l.range;
  if (l.spotAngle > 0 && l.spotAngle < 179) {
    // A soft edge over the outer fifth of the cone.
    float edge = std::cos(l.spotAngle * 0.5f * kDeg2Rad);
    float inner = std::cos(l.spotAngle * 0.4f * kDeg2Rad);
    out.cosEdge = edge;
    out.soft = 1.0f / std::max(inner - edge, 0.01f);
  } else {
    out.cosEdge = -2;
    out.soft = 1;
  }
  out.dist = (out.pos - camPos_).Length();
}

void WorldRenderer::ChooseLights() {
  lightCount_ = 0;
  lightPairs_ = 0;
  // Local lights show against the dark: none in full sun, all of them at night.
  float sunLum = 0;
  if (Light* sun = Light::Main(); sun && sun->IsActiveAndEnabled())
    sunLum = (0.3f * sun->color.r + 0.59f * sun->color.g + 0.11f * sun->color.b) * sun->intensity;
  float dark = math::Clamp01((0.85f - sunLum) / 0.45f);
  if (dark <= 0 || lights_.empty() || skip_.lights) {
    lights_.clear();
    return;
  }
  // Only lights whose reach is in front of the camera and short of the fog.
  auto gone = [&](const LocalLight& l) {
    Vec3 v = view_.MultiplyPoint3x4(l.pos);
    return v.z + l.range < near_ || (fogCull_ > 0 && l.dist - l.range > fogCull_);
  };
  lights_.erase(std::remove_if(lights_.begin(), lights_.end(), gone), lights_.end());
  auto n = std::min<std::size_t>(lights_.size(), kMaxLights);
  std::partial_sort(lights_.begin(), lights_.begin() + static_cast<std::ptrdiff_t>(n),
                    lights_.end(),
                    [](const LocalLight& a, const LocalLight& b) { return a.dist < b.dist; });
  for (std::size_t i = 0; i < n; ++i) {
    const LocalLight& l = lights_[i];
    float* p = lightPos_ + i * 4;
    float* c = lightColor_ + i * 4;
    float* d = lightDir_ + i * 4;
    p[0] = l.pos.x, p[1] = l.pos.y, p[2] = l.pos.z, p[3] = 1.0f / l.range;
    // The cone's soft edge, clamp((cos(angle off the axis) - cosEdge) * soft),
    // taken as clamp(dot(d, -dir * soft) / |d| - cosEdge * soft) in the shader.
    c[0] = l.color.r * dark, c[1] = l.color.g * dark, c[2] = l.color.b * dark,
    c[3] = l.cosEdge * l.soft;
    d[0] = -l.dir.x * l.soft, d[1] = -l.dir.y * l.soft, d[2] = -l.dir.z * l.soft, d[3] = 0;
    ReachBox(l.pos, l.dir, l.range, l.cosEdge, &lightLo_[i], &lightHi_[i]);
  }
  lightCount_ = static_cast<int>(n);
  lights_.clear();
  AssignLights();
  TileLights();
}

void WorldRenderer::ReachBox(Vec3 pos, Vec3 dir, float range, float cosEdge, Vec3* lo, Vec3* hi) {
  // Where the shader's light is not zero: within `range` of the light and,
  // for a spot, within the cone's edge around `dir`. The lit points are rays
  // from the light up to `range` long: along an axis they reach `range` when
  // the axis lies inside the cone, else as far as the ray nearest to it,
  // range * cos(angle to the axis - the cone's half angle), and none past
  // the light when that is negative.
  float cosE = std::clamp(cosEdge, -1.0f, 1.0f), sinE = std::sqrt(1 - cosE * cosE);
  auto extent = [&](float c) {  // c: cosine of the angle between the axis and `dir`
    if (c >= cosE) return range;
    return range * std::max(0.0f, c * cosE + std::sqrt(std::max(0.0f, 1 - c * c)) * sinE);
  };
  float p[3] = {pos.x, pos.y, pos.z}, d[3] = {dir.x, dir.y, dir.z};
  float l[3], h[3];
  for (int k = 0; k < 3; ++k) {
    h[k] = p[k] + extent(d[k]);
    l[k] = p[k] - extent(-d[k]);
  }
  *lo = {l[0], l[1], l[2]};
  *hi = {h[0], h[1], h[2]};
}

void WorldRenderer::AssignLights() {
  // Each object lists the chosen lights whose sphere of reach meets its
  // bounding sphere; the shader loops over those alone.
  static_assert(kMaxLights <= 8, "light indices are packed in three bits");
  for (std::size_t k = 0; k < instances_.size(); ++k) {
    const Bound& b = bounds_[k];
    int mask = 0;
    for (int i = 0; i < lightCount_; ++i) {
      const float* p = lightPos_ + i * 4;
      float dx = p[0] - b.center.x, dy = p[1] - b.center.y, dz = p[2] - b.center.z;
      float reach = 1.0f / p[3] + b.radius;
      if (dx * dx + dy * dy + dz * dz > reach * reach) continue;
      // The sphere against the box of what the light reaches.
      const Vec3 &lo = lightLo_[i], &hi = lightHi_[i];
      float ex = std::max({lo.x - b.center.x, 0.0f, b.center.x - hi.x}),
            ey = std::max({lo.y - b.center.y, 0.0f, b.center.y - hi.y}),
            ez = std::max({lo.z - b.center.z, 0.0f, b.center.z - hi.z});
      if (ex * ex + ey * ey + ez * ez > b.radius * b.radius) continue;
      mask |= 1 << i;
      ++lightPairs_;
      float range = 1.0f / p[3];
      bounds_[k].reach = bounds_[k].reach > 0 ? std::min(bounds_[k].reach, range) : range;
    }
    instances_[k].params[1] = static_cast<float>(mask);
    bounds_[k].lights = mask;
  }
}

void WorldRenderer::MarkDraws(std::vector<Item>& items) const {
  for (Item& it : items) {
    const Bound& b = bounds_[it.instance];
    if (b.reach > 0) it.key |= kKeyLocal;
    if (b.radius <= kSmallRadius) it.key |= kKeySmall;
    if (b.reach > 0 && !PixelLit(b)) it.key |= kKeyCorner;
  }
}

void WorldRenderer::TileLights() {
  // The tiles are read only by the draws lit per pixel, so each light marks
  // where its reach meets those draws: its box cut to each such object's
  // box, projected to the screen. A road piece under a lamp is a thin slab
  // where the lamp's box reaches deep under the road and high along walls.
  std::fill(std::begin(tileMask_), std::end(tileMask_), 0);
  Vec3 lo[kMaxLights], hi[kMaxLights];
  bool any[kMaxLights] = {};
  for (const Bound& b : bounds_) {
    if (b.lights == 0 || !PixelLit(b)) continue;
    for (int i = 0; i < lightCount_; ++i) {
      if (!(b.lights & (1 << i))) continue;
      Vec3 l = MaxOf(lightLo_[i], b.center - b.half);
      Vec3 h = MinOf(lightHi_[i], b.center + b.half);
      if (l.x > h.x || l.y > h.y || l.z > h.z) continue;
      lo[i] = any[i] ? MinOf(lo[i], l) : l;
      hi[i] = any[i] ? MaxOf(hi[i], h) : h;
      any[i] = true;
    }
  }
  for (int i = 0; i < lightCount_; ++i) {
    if (!any[i]) continue;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!ScreenRect(lo[i], hi[i], &x0, &y0, &x1, &y1)) continue;
    if (x1 < 0 || y1 < 0 || x0 > viewport_.x || y0 > viewport_.y) continue;
    auto tile = [](float v, float size, int n) {
      return std::clamp(static_cast<int>(std::floor(v / size)), 0, n - 1);
    };
    int tx0 = tile(x0, tileSize_.x, kTilesX), tx1 = tile(x1, tileSize_.x, kTilesX);
    int ty0 = tile(y0, tileSize_.y, kTilesY), ty1 = tile(y1, tileSize_.y, kTilesY);
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) tileMask_[ty * kTilesX + tx] |= 1 << i;
  }
}

bool WorldRenderer::ScreenRect(Vec3 lo, Vec3 hi, float* x0, float* y0, float* x1, float* y1) const {
  // The box's corners in clip space; where a part of the box is behind the
  // near plane, the points where its edges cross that plane stand in for it.
  const float* m = viewProj_.m;
  float c[8][3];  // clip x, y, w
  for (int k = 0; k < 8; ++k) {
    Vec3 q{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
    c[k][0] = m[0] * q.x + m[4] * q.y + m[8] * q.z + m[12];
    c[k][1] = m[1] * q.x + m[5] * q.y + m[9] * q.z + m[13];
    c[k][2] = m[3] * q.x + m[7] * q.y + m[11] * q.z + m[15];
  }
  constexpr float kNearW = 1e-3f;
  float ax = 1e30f, ay = 1e30f, bx = -1e30f, by = -1e30f;
  bool seen = false;
  auto add = [&](float cx, float cy, float cw) {
    float sx = (cx / cw * 0.5f + 0.5f) * viewport_.x, sy = (cy / cw * 0.5f + 0.5f) * viewport_.y;
    ax = std::min(ax, sx), bx = std::max(bx, sx), ay = std::min(ay, sy), by = std::max(by, sy);
    seen = true;
  };
  for (int k = 0; k < 8; ++k) {
    if (c[k][2] > kNearW) add(c[k][0], c[k][1], c[k][2]);
    // The three edges from this corner to those one bit up.
    for (int bit = 1; bit < 8; bit <<= 1) {
      if (k & bit) continue;
      const float* p = c[k];
      const float* q = c[k | bit];
      if ((p[2] > kNearW) == (q[2] > kNearW)) continue;
      float t = (kNearW - p[2]) / (q[2] - p[2]);
      add(p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t, kNearW);
    }
  }
  if (!seen) return false;
  *x0 = ax, *y0 = ay, *x1 = bx, *y1 = by;
  return true;
}

void WorldRenderer::SimulateAndAddParticles(ParticleEmitter& e) {
  if (!e.backendData) e.backendData = std::make_shared<ParticleState>();
  auto& st = *static_cast<ParticleState*>(e.backendData.get());
  float wanted =
      std::clamp(e.rate * e.lifetime * 1.25f + 4, 4.0f, static_cast<float>(kParticleCap));
  std::size_t cap = static_cast<std::size_t>(wanted);
  if (cap > st.capacity) {  // only when the emitter's settings grow
    st.pool.reserve(cap);
    st.capacity = cap;
  }
  GameObject& go = e.Go();
  if (e.wetness > 0 && e.IsEmitting()) wetTarget_ = std::max(wetTarget_, e.wetness);
  if (simulate_) {
    float dt = simDelta_;
    for (std::size_t i = 0; i < st.pool.size();) {
      Particle& p = st.pool[i];
      p.age += dt;
      if (p.age >= p.life) {
        p = st.pool.back();
        st.pool.pop_back();
        continue;
      }
      p.vel += e.gravity * dt;
      p.pos += p.vel * dt;
      ++i;
    }
    if (e.IsEmitting() && e.rate > 0 && e.lifetime > 0) {
      st.carry += e.rate * dt;
      Vec3 fwd = go.Forward();
      while (st.carry >= 1) {
        st.carry -= 1;
        if (st.pool.size() >= st.capacity) continue;
        Vec3 local{st.Signed() * e.boxSize.x * 0.5f, st.Signed() * e.boxSize.y * 0.5f,
                   st.Signed() * e.boxSize.z * 0.5f};
        Vec3 rnd = Vec3{st.Signed(), st.Signed(), st.Signed()}.Normalized();
        Vec3 dir = (fwd * (1 - e.spread) + rnd * e.spread).Normalized();
        if (dir.SqrLength() == 0) dir = fwd;
        st.pool.push_back(
            {go.TransformPoint(local), dir * e.speed, 0, e.lifetime * (0.8f + 0.4f * st.Rand())});
      }
    }
  }
  if (st.pool.empty()) return;
  GLuint tex = ParticleTexture();
  if (auto* t = SpriteTexture(e.sprite.get())) tex = t->id;
  for (const Particle& p : st.pool) {
    float t = p.age / p.life;
    Color c = math::Lerp(e.color, e.endColor, t);
    float speed = p.vel.Length();
    if (e.stretch > 0 && speed > 1e-4f) {
      // A streak: the quad's height runs along the motion, its width faces
      // the camera as far as the motion allows.
      Vec3 along = p.vel * e.stretch;
      Vec3 toCam = camPos_ - p.pos;
      Vec3 side = Vec3::Cross(along, toCam);
      if (side.SqrLength() < 1e-10f) side = Vec3::Cross(along, Vec3{1, 0, 0});
      side = side.Normalized() * e.size;
      Vec3 face = Vec3::Cross(side, along).Normalized();
      Vec3 mid = p.pos - along * 0.5f;
      Mat4 m;
      m.m[0] = side.x, m.m[1] = side.y, m.m[2] = side.z;
      m.m[4] = along.x, m.m[5] = along.y, m.m[6] = along.z;
      m.m[8] = face.x, m.m[9] = face.y, m.m[10] = face.z;
      m.m[12] = mid.x, m.m[13] = mid.y, m.m[14] = mid.z;
      AddItem(quadMesh_, tex, false, true, m, c);
    } else {
      AddItem(quadMesh_, tex, false, true, Billboard(p.pos, camRot_, Vec3{e.size, e.size, e.size}),
              c);
    }
  }
}

void WorldRenderer::Gather(GameObject* obj) {
  if (!obj->ActiveInHierarchy()) return;
  for (std::size_t i = 0; i < obj->ComponentCount(); ++i) {
    Component* c = obj->ComponentAt(i);
    if (!c->Enabled()) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
      GLuint tex = WhiteTexture();
      if (auto* t = SpriteTexture(mr->texture.get())) tex = t->id;
      AddItem(MeshIndex(mr->mesh), tex, mr->lit, mr->color.a < 0.999f, obj->LocalToWorld(),
              mr->color, mr->gloss);
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
      GpuTexture* t = SpriteTexture(sr->sprite.get());
      if (!t) continue;
      // Pictures are 100 pixels to a world unit.
      Vec3 s = obj->LossyScale();
      Vec3 size{s.x * t->width / 100.0f, s.y * t->height / 100.0f, 1};
      Quat rot = sr->billboard ? camRot_ : obj->Rotation();
      AddItem(quadMesh_, t->id, false, true, Billboard(obj->Position(), rot, size), sr->color);
    } else if (auto* pe = dynamic_cast<ParticleEmitter*>(c)) {
      SimulateAndAddParticles(*pe);
    } else if (auto* pl = dynamic_cast<PointLight*>(c)) {
      AddLight(*obj, *pl);
    }
  }
  for (std::size_t i = 0; i < obj->ChildCount(); ++i) Gather(obj->Child(i));
}

void WorldRenderer::Order(std::vector<Item>& items, std::vector<Group>& groups, bool transparent) {
  groups.clear();
  if (items.empty()) return;
  if (transparent) {
    // Far to near; neighbours that share a key still share a draw call.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });
  } else {
    // One draw call per key, its instances near to far, and the calls in the
    // order of their nearest instance: what is in front is drawn first.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      return a.key != b.key ? a.key < b.key : a.depth < b.depth;
    });
  }
  for (std::size_t start = 0; start < items.size();) {
    std::size_t end = start + 1;
    while (end < items.size() && items[end].key == items[start].key) ++end;
    groups.push_back(
        {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), items[start].depth});
    start = end;
  }
  if (!transparent)
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.depth < b.depth; });
}

void WorldRenderer::UploadInstances() {
  // One upload a frame into a buffer that only grows: opaque instances in
  // draw order, then the see-through ones.
  upload_.clear();
  for (const Group& g : opaqueGroups_)
    for (std::uint32_t i = g.start; i < g.end; ++i)
      upload_.push_back(instances_[opaque_[i].instance]);
  for (const Item& it : transparent_) upload_.push_back(instances_[it.instance]);
  if (upload_.empty()) return;
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  std::size_t bytes = upload_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                   GL_DYNAMIC_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());
}

int WorldRenderer::VariantFor(bool blend, std::uint64_t key) const {
  auto tex = static_cast<GLuint>(key & 0xFFFFFFFFu);
  bool lit = ((key >> 61) & 1) != 0;
  return (blend ? kBlend : 0) | (wet_ > 0 ? kWet : 0) | (lit && (key & kKeyLocal) ? kLights : 0) |
         (tex != white_ ? kTextured : 0) | (lit && (key & kKeyGlossy) ? kGlossy : 0) |
         (key & kKeySmall ? kSmall : 0) | (key & kKeyCorner ? kCorner : 0);
}

WorldRenderer::Program* WorldRenderer::UseVariant(int variant) {
  Program& p = programs_[variant];
  if (!p.id) {
    if (p.failed) return nullptr;
    if (std::string err; !BuildProgram(p, variant, &err)) {
      p.failed = true;
      Log::Error("renderer: shader variant " + std::to_string(variant) +
                 " does not build; its draws are left out: " + err);
      return nullptr;
    }
  }
  if (p.frame != frameId_) {
    SetFrameUniforms(p);  // binds it too
    p.frame = frameId_;
  } else {
    gl::UseProgram(p.id);
  }
  return &p;
}

void WorldRenderer::DrawGroups(const std::vector<Item>& items, const std::vector<Group>& groups,
                               std::size_t base) {
  if (groups.empty()) return;
  const bool blend = &items != &opaque_;
  int curVariant = -1, curLit = -1, curMirror = -1;
  GLuint curTex = 0;
  const Program* prog = nullptr;
  std::size_t slot = base;
  for (const Group& g : groups) {
    std::uint64_t key = items[g.start].key;
    int mesh = static_cast<int>((key >> 32) & 0xFFFFF);
    GLuint tex = static_cast<GLuint>(key & 0xFFFFFFFFu);
    int lit = static_cast<int>((key >> 61) & 1), mirrored = static_cast<int>((key >> 62) & 1);
    if (int v = VariantFor(blend, key); v != curVariant) {
      prog = UseVariant(curVariant = v);
      curLit = -1;
    }
    GLsizei count = static_cast<GLsizei>(g.end - g.start);
    if (!prog) {
      slot += static_cast<std::size_t>(count);
      continue;
    }
    if (lit != curLit) gl::Uniform1i(prog->lit, curLit = lit);
    if (tex != curTex) gl::BindTexture(GL_TEXTURE_2D, curTex = tex);
    if (mirrored != curMirror) gl::FrontFace((curMirror = mirrored) ? GL_CW : GL_CCW);
    const GpuMesh& m = meshes_[static_cast<std::size_t>(mesh)];
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    auto at = static_cast<std::uintptr_t>(slot * sizeof(Instance));
    for (GLuint a = 0; a < 4; ++a)
      gl::VertexAttribPointer(kM0 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(at + a * 16));
    gl::VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(at + offsetof(Instance, color)));
    gl::VertexAttribPointer(kParams, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(at + offsetof(Instance, params)));
    gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++drawCalls_;
    slot += static_cast<std::size_t>(count);
  }
  gl::FrontFace(GL_CCW);
  gl::BindVertexArray(0);
}

void WorldRenderer::SetFrameUniforms(Program& p) {
  gl::UseProgram(p.id);
  gl::UniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj_.m);
  gl::Uniform3f(p.bendPivot, bendPivot_.x, bendPivot_.y, bendPivot_.z);
  gl::Uniform3f(p.bend, bend_.x, bend_.y, bend_.z);
  gl::Uniform1f(p.bendStrength, WorldBend::kStrength);
  gl::Uniform3f(p.camPos, camPos_.x, camPos_.y, camPos_.z);
  gl::Uniform1i(p.tex, 0);
  Light* sun = Light::Main();
  if (sun && sun->IsActiveAndEnabled()) {
    // The sun shines along its forward axis; the shader wants the way to it.
    Vec3 to = -sun->Go().Forward();
    gl::Uniform3f(p.sunDir, to.x, to.y, to.z);
    gl::Uniform3f(p.sunColor, sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                  sun->color.b * sun->intensity);
  } else {
    gl::Uniform3f(p.sunDir, 0, 1, 0);
    gl::Uniform3f(p.sunColor, 0, 0, 0);
  }
  float ai = RenderSettings::ambientIntensity;
  auto amb = [&](GLint loc, Color c) { gl::Uniform3f(loc, c.r * ai, c.g * ai, c.b * ai); };
  amb(p.ambSky, RenderSettings::ambientSky);
  amb(p.ambEq, RenderSettings::ambientEquator);
  amb(p.ambGround, RenderSettings::ambientGround);
  Color fc = RenderSettings::fogColor;
  gl::Uniform3f(p.fogColor, fc.r, fc.g, fc.b);
  gl::Uniform2f(p.fogRange, RenderSettings::fogStart, RenderSettings::fogEnd);
  gl::Uniform1f(p.fogOn, RenderSettings::fog ? 1.0f : 0.0f);
  gl::Uniform1f(p.wet, wet_);
  if (lightCount_ > 0) {
    gl::Uniform4fv(p.lightPos, lightCount_, lightPos_);
    gl::Uniform4fv(p.lightColor, lightCount_, lightColor_);
    gl::Uniform4fv(p.lightDir, lightCount_, lightDir_);
    gl::Uniform1iv(p.tileMask, kTilesX * kTilesY, tileMask_);
    gl::Uniform2f(p.tileSize, tileSize_.x, tileSize_.y);
  }
}

void WorldRenderer::Render(Vec2 size, bool markStencil) {
  drawCalls_ = 0;
  instanceCount_ = 0;
  frameReady_ = false;
  ++frameId_;
  white_ = WhiteTexture();
  Camera* cam = Camera::Main();
  if (!cam || !programs_[0].id) return;
  instances_.clear();
  bounds_.clear();
  opaque_.clear();
  transparent_.clear();
  lights_.clear();

  GameObject& cgo = cam->Go();
  camPos_ = cgo.Position();
  camRot_ = cgo.Rotation();
  view_ = cam->ViewMatrix();
  viewProj_ = cam->ProjectionMatrix() * view_;
  near_ = cam->nearClip;
  far_ = cam->farClip;
  viewport_ = size;
  tileSize_ = {std::max(size.x, 1.0f) / kTilesX, std::max(size.y, 1.0f) / kTilesY};
  tanY_ = std::tan(cam->ViewFieldOfView() * kDeg2Rad * 0.5f);
  tanX_ = tanY_ * (size.y > 0 ? size.x / size.y : 16.0f / 9.0f);
  fogCull_ = RenderSettings::fog && RenderSettings::fogEnd > RenderSettings::fogStart
                 ? RenderSettings::fogEnd
                 : 0;
  WorldBend* wb = WorldBend::Current();
  hasBend_ = wb && wb->IsActiveAndEnabled();
  bendPivot_ = hasBend_ ? wb->pivot : Vec3{};
  bend_ = hasBend_ ? wb->bend : Vec3{};
  // Particles and the soaking move by the game time since the last drawn
  // frame: nothing when the frame is drawn again, several world steps' worth
  // when a slow machine steps more often than it draws (a pause or a stall
  // is not made up at once).
  simulate_ = Time::FrameCount() != lastSimFrame_;
  lastSimFrame_ = Time::FrameCount();
  simDelta_ = simulate_ && lastSimTime_ >= 0
                  ? static_cast<float>(std::clamp(Time::TimeSinceStart() - lastSimTime_, 0.0, 0.25))
                  : Time::DeltaTime();
  lastSimTime_ = Time::TimeSinceStart();
  wetTarget_ = 0;

  for (std::size_t i = 0; i < World::RootCount(); ++i)
    if (skip_.roots.empty() || !skip_.SkipsRoot(World::RootAt(i)->Name())) Gather(World::RootAt(i));
  instanceCount_ = static_cast<int>(instances_.size());
  ChooseLights();
  // The ground soaks and dries over a few seconds, not at once.
  if (simulate_) {
    float step = simDelta_ * 0.35f;
    wet_ =
        wet_ < wetTarget_ ? std::min(wetTarget_, wet_ + step) : std::max(wetTarget_, wet_ - step);
  }

  MarkDraws(opaque_);
  MarkDraws(transparent_);
  Order(opaque_, opaqueGroups_, false);
  Order(transparent_, transparentGroups_, true);
  UploadInstances();
  frameReady_ = true;

  gl::ActiveTexture(GL_TEXTURE0);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::Disable(GL_BLEND);
  if (markStencil) {
    gl::Enable(GL_STENCIL_TEST);
    gl::StencilMask(0xFF);
    gl::StencilFunc(GL_ALWAYS, 1, 0xFF);
    gl::StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  }
  if (!skip_.opaque) DrawGroups(opaque_, opaqueGroups_, 0);
  if (markStencil) gl::Disable(GL_STENCIL_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_DEPTH_TEST);
  gl::UseProgram(0);
}

void WorldRenderer::RenderTransparent() {
  if (!frameReady_ || transparentGroups_.empty() || skip_.transparent) return;
  // Particles, sprites and see-through meshes far to near, both faces,
  // tested against the opaque depth without writing it.
  gl::ActiveTexture(GL_TEXTURE0);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::DepthMask(GL_FALSE);
  std::size_t base = 0;
  for (const Group& g : opaqueGroups_) base += g.end - g.start;
  DrawGroups(transparent_, transparentGroups_, base);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_DEPTH_TEST);
  gl::UseProgram(0);
}

}  // namespace eng::desktop
