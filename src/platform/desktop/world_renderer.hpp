#pragma once
// Draws the 3D world of the live scene through the main camera: meshes,
// sprites and particles, lit by the sun and the three-colour ambient light,
// fogged towards the horizon and bent by the scene's WorldBend. Draws are
// batched by mesh, texture and material and drawn instanced.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/desktop/gl_api.hpp"

namespace eng {
class Camera;
class GameObject;
class ParticleEmitter;
}  // namespace eng

namespace eng::desktop {

struct MeshData;

class WorldRenderer {
 public:
  /// Compiles the shaders and builds the primitive meshes; false with a message.
  bool Init(std::string* error);
  void Shutdown();
  /// Draws the world into the current viewport of `size` pixels (depth is
  /// cleared first; colour is left as the caller painted it).
  void Render(Vec2 size);
  int DrawCalls() const { return drawCalls_; }
  int Instances() const { return instanceCount_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    float radius = 0;
  };
  struct Instance {
    float model[16];
    float color[4];
  };
  struct Item {
    std::uint64_t key;
    float depth;
    std::uint32_t instance;
  };
  struct Batch {
    int mesh;
    GLuint texture;
    bool lit, mirrored, transparent;
  };

  int MeshIndex(const std::string& name);
  int Upload(const MeshData& m);
  void Gather(GameObject* obj);
  void AddItem(int mesh, GLuint texture, bool lit, bool transparent, const Mat4& model,
               Color color);
  void SimulateAndAddParticles(ParticleEmitter& e);
  void DrawItems(std::vector<Item>& items, bool transparent);
  GLuint ParticleTexture();

  GLuint program_ = 0;
  GLuint instanceVbo_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLint uViewProj_ = -1, uBendPivot_ = -1, uBend_ = -1, uBendStrength_ = -1, uCamPos_ = -1,
        uTex_ = -1, uLit_ = -1, uSunDir_ = -1, uSunColor_ = -1, uAmbSky_ = -1, uAmbEq_ = -1,
        uAmbGround_ = -1, uFogColor_ = -1, uFogRange_ = -1, uFogOn_ = -1;
  std::vector<GpuMesh> meshes_;
  std::unordered_map<std::string, int> meshByName_;
  int quadMesh_ = 0, boxMesh_ = 0;
  GLuint particleTex_ = 0;
  unsigned particleTexGen_ = 0;

  // Per-frame lists: cleared, never shrunk, so steady frames do not allocate.
  std::vector<Instance> instances_;
  std::vector<Item> opaque_, transparent_;
  std::vector<Instance> upload_;
  std::vector<Batch> batches_;

  // Frame state used while gathering.
  Mat4 view_, viewProj_;
  Quat camRot_;
  Vec3 camPos_, bendPivot_, bend_;
  bool hasBend_ = false;
  float tanX_ = 1, tanY_ = 1, near_ = 0.3f, far_ = 1000, fogCull_ = 0;
  long long lastSimFrame_ = -1;
  bool simulate_ = true;
  int drawCalls_ = 0;
  int instanceCount_ = 0;
};

}  // namespace eng::desktop
