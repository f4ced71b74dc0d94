// [Desktop][Mesh] built-in primitives and the mesh file reader.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/math.hpp"
#include "platform/desktop/mesh_data.hpp"

using eng::Vec3;
using namespace eng::desktop;

namespace {

Vec3 P(const MeshVertex& v) { return {v.pos[0], v.pos[1], v.pos[2]}; }
Vec3 N(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

// Every triangle must face the way its normals say: the view space is
// left-handed, so a front face has cross(b - a, c - a) against its normal.
void ExpectFrontFacing(const MeshData& m, const char* what) {
  // A failed ASSERT returns only from this helper, so the calling test carries on. The
  // multiple-of-three check must come before the loop, which reads indices t + 1 and t + 2 without
  // a bound of its own.
  ASSERT_FALSE(m.indices.empty()) << what;
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  int wrong = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const auto &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
               &c = m.vertices[m.indices[t + 2]];
    Vec3 face = Vec3::Cross(P(b) - P(a), P(c) - P(a));
    // The cross product's length is twice the triangle's area, so slivers below about 5e-7 are
    // skipped: their direction is mostly rounding noise.
    if (face.SqrLength() < 1e-12f) continue;
    // Summing the corner normals gives smooth-shaded triangles one average direction to compare
    // with.
    if (Vec3::Dot(face, N(a) + N(b) + N(c)) > 0) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << what;
  for (const auto& v : m.vertices) EXPECT_NEAR(N(v).Length(), 1.0f, 1e-3f) << what;
}

}  // namespace

TEST(DesktopMesh, BuiltinsAreClosedFrontFacingAndSized) {
  struct Case {
    const char* name;
    float radius;  // bounding sphere of the documented size
  } cases[] = {{"box", std::sqrt(0.75f)}, {"quad", std::sqrt(0.5f)}, {"cylinder", std::sqrt(1.25f)},
               {"sphere", 0.5f},          {"capsule", 1.0f},         {"cone", std::sqrt(1.25f)}};
  // The expected radii are half-extents combined by Pythagoras: a box corner at (0.5, 0.5, 0.5)
  // gives sqrt(0.75), and a cylinder rim 0.5 out and 1 up gives sqrt(0.25 + 1).
  for (const auto& c : cases) {
    EXPECT_TRUE(IsBuiltinMesh(c.name));
    MeshData m = BuildBuiltinMesh(c.name);
    ExpectFrontFacing(m, c.name);
    EXPECT_NEAR(m.radius, c.radius, 0.01f) << c.name;
  }
  EXPECT_FALSE(IsBuiltinMesh("cars/bus"));
  // An unknown name yields an empty mesh.
  EXPECT_TRUE(BuildBuiltinMesh("cars/bus").indices.empty());
}

TEST(DesktopMesh, QuadFacesACameraLookingAlongZ) {
  MeshData q = BuildBuiltinMesh("quad");
  for (const auto& v : q.vertices) EXPECT_EQ(N(v), (Vec3{0, 0, -1}));
}

TEST(DesktopMesh, FileWithoutNormalsGetsThemFromTheWinding) {
  // A floor triangle wound counter-clockwise seen from above.
  const char* text =
      "# floor\n"
      "v 0 0 0\n"
      "v 1 0 0   # comment after a record\n"
      "v 0 0 1\n"
      "\n"
      "f 0 1 2\n";
  MeshData m;
  std::string err;
  ASSERT_TRUE(ParseMeshText(text, m, &err)) << err;
  ASSERT_EQ(m.vertices.size(), 3u);
  // Indices count from zero. Here b - a = (1,0,0) and c - a = (0,0,1), whose cross product is
  // (0,-1,0); the generated normal is its opposite, +y.
  for (const auto& v : m.vertices) EXPECT_NEAR(N(v).y, 1.0f, 1e-5f);
  ExpectFrontFacing(m, "file");
  // The radius is measured from the origin, not from the triangle's centre, which would give a
  // smaller value.
  EXPECT_NEAR(m.radius, 1.0f, 1e-5f);
}

TEST(DesktopMesh, FileNormalsWinTheWindingIsFixedToThem) {
  // Wound the "wrong" way for its stated normal: the reader re-winds it.
  const char* text = "v 0 0 0 0 -1 0 0 0\nv 1 0 0 0 -1 0 1 0\nv 0 0 1 0 -1 0 0 1\nf 0 1 2\n";
  MeshData m;
  std::string err;
  ASSERT_TRUE(ParseMeshText(text, m, &err)) << err;
  EXPECT_NEAR(N(m.vertices[0]).y, -1.0f, 1e-5f);
  // As written, the face's cross product is (0,-1,0), the same way as the stated normal, so this
  // passes only if the reader swapped two indices. The check above rules out a flipped normal
  // instead.
  ExpectFrontFacing(m, "file");
}

TEST(DesktopMesh, BadFilesAreRejectedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 3\n", "line 4: vertex index out of range"},
      {"v 0 0\n", "line 1: a vertex has 3, 6 or 8 numbers"},
      {"v 0 0 0 1\n", "line 1: a vertex has 3, 6 or 8 numbers"},
      {"v 0 0 nan\n", "line 1: a vertex has 3, 6 or 8 numbers"},
      {"v 0 0 0\nf 0 0\n", "line 2: a triangle has three vertex indices"},
      {"v 0 0 0\nf 0 0 -1\n", "line 2: a triangle has three vertex indices"},
      {"o name\n", "line 1: unknown record (expected v or f)"},
      {"v 0 0 0\n", "no triangles"},
      {"", "no triangles"},
  };
  for (const auto& c : cases) {
    MeshData m;
    std::string err;
    EXPECT_FALSE(ParseMeshText(c.text, m, &err)) << c.text;
    // A substring match leaves room for other text around the message.
    EXPECT_NE(err.find(c.error), std::string::npos) << c.text << " -> " << err;
    // A failed parse must leave nothing behind, even when valid vertices came before the bad line,
    // as in the first case.
    EXPECT_TRUE(m.vertices.empty() && m.indices.empty()) << c.text;
  }
}
