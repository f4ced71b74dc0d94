#include "platform/desktop/world_cover.hpp"

#include <algorithm>
#include <cmath>

#include "platform/desktop/mesh_data.hpp"
#include "platform/desktop/world_renderer.hpp"

namespace eng::desktop {

namespace {

// Window pixels a row's coverage must reach past the viewport's sides.
constexpr float kSideMargin = 1;
// Ranges that meet closer than this without sharing an edge leave a gap.
constexpr float kSeam = 1e-3f;
// The polygons looked at per frame at most.
constexpr std::size_t kMaxPolygons = 4096;

// Where the edge a-b crosses the line y. The ends are taken in one order
// whichever triangle asks, so the two triangles of a shared edge get the very
// same x and meet without a seam.
float CrossAt(Vec2 a, Vec2 b, float y) {
  if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
  return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

struct Clip4 {
  float x, y, z, w;
};

Clip4 Lerp(const Clip4& a, const Clip4& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
          a.w + (b.w - a.w) * t};
}

// Clips a polygon against one plane d(p) >= 0 of the view volume. The cut
// point of an edge is worked out from its ends in one order, so both
// triangles of a shared edge get the same point.
template <typename Dist>
int ClipPlane(const Clip4* in, int n, Clip4* out, Dist dist) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Clip4& a = in[i];
    const Clip4& b = in[(i + 1) % n];
    float da = dist(a), db = dist(b);
    if (da >= 0) out[m++] = a;
    if ((da >= 0) != (db >= 0)) {
      bool swap = b.x < a.x || (b.x == a.x && (b.y < a.y || (b.y == a.y && b.z < a.z)));
      const Clip4& p = swap ? b : a;
      const Clip4& q = swap ? a : b;
      float dp = swap ? db : da, dq = swap ? da : db;
      out[m++] = Lerp(p, q, dp / (dp - dq));
    }
  }
  return m;
}

}  // namespace

int CoveredBottomRows(CoverCache& cache, int width, int height) {
  const float left = 0.5f - kSideMargin, right = static_cast<float>(width) - 0.5f + kSideMargin;
  int row = 0;
  for (; row < height; ++row) {
    float y = static_cast<float>(row) + 0.5f;
    cache.spans.clear();
    for (const CoverPolygon& poly : cache.polygons) {
      if (y < poly.yMin || y > poly.yMax) continue;
      float x0 = 1e30f, x1 = -1e30f;
      for (std::uint32_t i = 0; i < poly.count; ++i) {
        Vec2 a = cache.points[poly.first + i], b = cache.points[poly.first + (i + 1) % poly.count];
        if ((a.y < y && b.y < y) || (a.y > y && b.y > y) || a.y == b.y) continue;
        float x = CrossAt(a, b, y);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      }
      if (x1 > x0) cache.spans.push_back({x0, x1});
    }
    std::sort(cache.spans.begin(), cache.spans.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
    // Sweep from the left edge: every range must start inside what is covered
    // so far, or exactly where the last one ended (a shared edge).
    float reach = left;
    bool first = true;
    for (const Vec2& s : cache.spans) {
      if (reach >= right) break;
      if (s.y <= reach) continue;
      bool joins = first ? s.x <= reach : s.x <= reach - kSeam || s.x == reach;
      if (!joins) break;
      reach = s.y;
      first = false;
    }
    if (reach < right) break;
  }
  // One row less than proven: the GPU works the corners out in its own order.
  return std::max(row - 1, 0);
}

int WorldRenderer::CoveredRows(CoverCache& cache) const {
  if (!frameReady_ || skip_.opaque || viewport_.x < 1 || viewport_.y < 1) return 0;
  cache.points.clear();
  cache.polygons.clear();
  const float w = viewport_.x, h = viewport_.y;
  for (const Item& it : opaque_) {
    const Bound& b = bounds_[it.instance];
    // Only a piece that can reach across the whole screen width helps.
    Vec3 v = view_.MultiplyPoint3x4(b.center);
    if (b.radius < (v.z - b.radius) * tanX_) continue;
    auto mesh = static_cast<std::size_t>((it.key >> 32) & 0xFFFFF);
    if (cache.meshes.size() <= mesh) cache.meshes.resize(mesh + 1);
    CoverCache::Mesh& cm = cache.meshes[mesh];
    if (!cm.looked) {
      cm.looked = true;
      // The geometry again from where the mesh came from: a built-in or a
      // mesh file (a bad file was drawn as a box and reads as one).
      for (const auto& [name, index] : meshByName_) {
        if (static_cast<std::size_t>(index) != mesh) continue;
        MeshData data;
        if (!LoadMesh(name, data, nullptr) || data.indices.size() / 3 > kMaxCoverTriangles)
          continue;
        for (std::uint32_t i : data.indices) {
          if (i >= data.vertices.size()) {
            cm.tris.clear();
            break;
          }
          const float* p = data.vertices[i].pos;
          cm.tris.push_back({p[0], p[1], p[2]});
        }
        break;
      }
    }
    if (cm.tris.empty()) continue;
    const float* m = instances_[it.instance].model;
    const bool mirrored = ((it.key >> 62) & 1) != 0;
    const float* vp = viewProj_.m;
    for (std::size_t t = 0; t + 2 < cm.tris.size(); t += 3) {
      if (cache.polygons.size() >= kMaxPolygons) break;
      Clip4 corner[3];
      for (int k = 0; k < 3; ++k) {
        Vec3 p = cm.tris[t + static_cast<std::size_t>(k)];
        Vec3 wp{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
        wp = Bent(wp);
        corner[k] = {vp[0] * wp.x + vp[4] * wp.y + vp[8] * wp.z + vp[12],
                     vp[1] * wp.x + vp[5] * wp.y + vp[9] * wp.z + vp[13],
                     vp[2] * wp.x + vp[6] * wp.y + vp[10] * wp.z + vp[14],
                     vp[3] * wp.x + vp[7] * wp.y + vp[11] * wp.z + vp[15]};
      }
      // What lies before the near plane or past the far one is not drawn.
      Clip4 a[5], c[6];
      int n = ClipPlane(corner, 3, a, [](const Clip4& q) { return q.z + q.w; });
      n = n >= 3 ? ClipPlane(a, n, c, [](const Clip4& q) { return q.w - q.z; }) : 0;
      if (n < 3) continue;
      auto first = static_cast<std::uint32_t>(cache.points.size());
      float y0 = 1e30f, y1 = -1e30f, area = 0;
      for (int k = 0; k < n; ++k) {
        if (c[k].w <= 0) {
          n = 0;
          break;
        }
        Vec2 s{(c[k].x / c[k].w * 0.5f + 0.5f) * w, (c[k].y / c[k].w * 0.5f + 0.5f) * h};
        cache.points.push_back(s);
        y0 = std::min(y0, s.y);
        y1 = std::max(y1, s.y);
      }
      for (int k = 0; k < n; ++k) {
        Vec2 p = cache.points[first + static_cast<std::uint32_t>(k)];
        Vec2 q = cache.points[first + static_cast<std::uint32_t>((k + 1) % n)];
        area += p.x * q.y - q.x * p.y;
      }
      // Back faces are culled (a mirrored piece turns its faces round).
      if (n < 3 || (mirrored ? -area : area) <= 0) {
        cache.points.resize(first);
        continue;
      }
      cache.polygons.push_back({first, static_cast<std::uint32_t>(n), y0, y1});
    }
  }
  return CoveredBottomRows(cache, static_cast<int>(w), static_cast<int>(h));
}

}  // namespace eng::desktop
