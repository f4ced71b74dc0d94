#pragma once
// Which rows at the bottom of the picture the opaque world surely covers, so
// that what is drawn behind it (the sky) can leave them out without reading
// the stencil there. Proven on the CPU from the same triangles the GPU draws:
// a row counts only when every pixel centre of it lies inside a front-facing
// triangle, with a pixel of margin at the outer edges for the difference
// between the two computations (and for multisampling).
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace eng::desktop {

/// A convex polygon in window pixels (x right, y up): `count` points from `first`.
struct CoverPolygon {
  std::uint32_t first, count;
  float yMin, yMax;
};

/// What the coverage test keeps between frames: the object-space triangles of
/// the meshes it may use (looked at once per mesh) and its scratch lists.
struct CoverCache {
  struct Mesh {
    bool looked = false;
    std::vector<Vec3> tris;  // three corners a triangle, counter-clockwise from outside
  };
  std::vector<Mesh> meshes;  // by the world renderer's mesh index
  std::vector<Vec2> points;
  std::vector<CoverPolygon> polygons;
  std::vector<Vec2> spans;  // one row's covered x ranges
};

/// Meshes of more triangles than this are not looked at: the big flat pieces
/// that cover much of the screen are simple.
inline constexpr std::size_t kMaxCoverTriangles = 256;

/// Rows from the bottom of a `width` × `height` viewport in which every pixel
/// centre lies inside one of `cache.polygons` (over `cache.points`); uses
/// `cache.spans` as scratch.
int CoveredBottomRows(CoverCache& cache, int width, int height);

}  // namespace eng::desktop
