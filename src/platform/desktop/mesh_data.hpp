#pragma once
// Mesh geometry on the CPU side: the built-in primitives and the mesh file
// reader. No GL here, so the geometry can be checked without a window.
//
// Built-in sizes (object space, centred on the origin): "box" 1×1×1, "quad"
// 1×1 in the x-y plane facing -z (towards a camera looking along +z),
// "cylinder" radius 0.5 and height 2 along y, "sphere" radius 0.5, "capsule"
// radius 0.5 and height 2 along y, "cone" open at its base (radius 0.5 at
// y = -1) with its tip at y = 1; texture v runs from 0 at the tip to 1 at the base.
//
// Mesh file (PATH.mesh), text, one record a line, '#' starts a comment:
//   v px py pz [nx ny nz [u v]]   a vertex (3, 6 or 8 numbers)
//   f a b c                       a triangle of 0-based vertex indices,
//                                 counter-clockwise seen from outside
// Vertices without a normal get the average normal of their triangles.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::desktop {

struct MeshVertex {
  float pos[3];
  float normal[3];
  float uv[2];
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  float radius = 0;  ///< bounding sphere radius around the origin
  void ComputeRadius();
};

/// Limits on a mesh file: far above anything the game draws, low enough that
/// a damaged file cannot exhaust memory.
inline constexpr std::size_t kMaxMeshVertices = 200000;
inline constexpr std::size_t kMaxMeshIndices = 600000;

/// Whether `name` is one of the built-in meshes.
bool IsBuiltinMesh(std::string_view name);
/// Geometry of a built-in mesh (empty for an unknown name).
MeshData BuildBuiltinMesh(std::string_view name);
/// Reads mesh file text; false with a message naming the line on bad input.
bool ParseMeshText(std::string_view text, MeshData& out, std::string* error);
/// The geometry of a mesh by the name a renderer is given: a built-in one, or
/// the resource file NAME.mesh; false with the reason ("not found", "not a
/// resource path", or what is wrong in the file).
bool LoadMesh(const std::string& name, MeshData& out, std::string* error);

}  // namespace eng::desktop
