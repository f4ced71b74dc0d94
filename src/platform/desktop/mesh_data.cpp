/*
 * Produces indexed triangle meshes, either generated from a builtin name or parsed from a text
 * file. LoadMesh picks the source; the builders and ParseMeshText both append vertices first and
 * then pass their triangles through AddTri, which settles the winding from the vertex normals.
 * Normals must therefore be final before a triangle is added. Both paths end with ComputeRadius,
 * so a finished mesh carries a radius that matches its vertices.
 */
#include "platform/desktop/mesh_data.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/math.hpp"
#include "platform/res/resources.hpp"

namespace eng::desktop {

namespace {

Vec3 P(const MeshVertex& v) { return {v.pos[0], v.pos[1], v.pos[2]}; }
Vec3 N(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

MeshVertex MakeVertex(Vec3 p, Vec3 n, float u, float v) {
  return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}};
}

// The view space is left-handed, so a triangle faces the viewer (is wound
// counter-clockwise on screen) when cross(b - a, c - a) points away from it.
// Primitives are built from their normals and fixed up here rather than by
// hand-ordering every index.
void AddTri(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto& va = m.vertices[a];
  Vec3 face = Vec3::Cross(P(m.vertices[b]) - P(va), P(m.vertices[c]) - P(va));
  Vec3 n = N(va) + N(m.vertices[b]) + N(m.vertices[c]);
  // Only the sign counts, so neither vector is normalized. A zero result, as from a triangle
  // without area, keeps the order given.
  if (Vec3::Dot(face, n) > 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// `right` and `up` are half extents, so the quad spans twice their length. Texture v runs
// downwards: 0 along the `up` edge, 1 along the opposite one.
void AddQuad(MeshData& m, Vec3 center, Vec3 right, Vec3 up, Vec3 normal) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back(MakeVertex(center - right - up, normal, 0, 1));
  m.vertices.push_back(MakeVertex(center + right - up, normal, 1, 1));
  m.vertices.push_back(MakeVertex(center + right + up, normal, 1, 0));
  m.vertices.push_back(MakeVertex(center - right + up, normal, 0, 0));
  AddTri(m, base, base + 1, base + 2);
  AddTri(m, base, base + 2, base + 3);
}

// Each face gets its own four vertices (24 in all), because a shared corner could hold only one
// normal and the edges would shade as if rounded.
MeshData Box() {
  MeshData m;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {1.0f, -1.0f}) {
      Vec3 n = axes[a] * s;
      // The two other axes in cyclic order: for a = 1 (y) they are z and x. Their handedness does
      // not matter, since AddTri corrects the winding.
      Vec3 r = axes[(a + 1) % 3] * 0.5f, u = axes[(a + 2) % 3] * 0.5f;
      AddQuad(m, n * 0.5f, r, u, n);
    }
  return m;
}

// A surface of revolution around y: rings of (radius, height) with normals.
struct Ring {
  // `nr` and `ny` are the outward and vertical parts of the normal; they need not have unit
  // length, as Lathe normalizes them. `v` is the texture coordinate of the whole ring.
  float r, y, nr, ny, v;
};
// Rings must be listed in order along the profile, since each is joined to the next. A ring has
// segments + 1 vertices: the last repeats the first position with u = 1 instead of 0, so the
// texture closes without running backwards across the final segment.
void Lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Ring& ring : rings)
    for (int s = 0; s <= segments; ++s) {
      float t = static_cast<float>(s) / segments;
      float a = t * 2 * kPi;
      float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back(MakeVertex({ring.r * c, ring.y, ring.r * sn},
                                      Vec3{ring.nr * c, ring.ny, ring.nr * sn}.Normalized(), t,
                                      ring.v));
    }
  auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // a and b lie on ring i, c and d above them on ring i + 1. With 14 segments a row is 15
      // vertices, so c is a + 15.
      std::uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
      // Degenerate triangles at the poles are harmless but skipped.
      if (rings[i].r > 0) AddTri(m, a, b, d);
      if (rings[i + 1].r > 0) AddTri(m, a, d, c);
    }
}

// A fan around a centre vertex; `ny` is 1 or -1 and decides which way it faces. The texture
// coordinates map the rim to the circle inscribed in the picture.
void Disc(MeshData& m, float y, float r, float ny, int segments) {
  auto center = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back(MakeVertex({0, y, 0}, {0, ny, 0}, 0.5f, 0.5f));
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / segments * 2 * kPi;
    m.vertices.push_back(MakeVertex({r * std::cos(a), y, r * std::sin(a)}, {0, ny, 0},
                                    0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
  }
  for (int s = 0; s < segments; ++s) AddTri(m, center, center + 1 + s, center + 2 + s);
}

MeshData Cylinder() {
  MeshData m;
  // Few segments: vehicles carry many wheels and software GL pays per vertex.
  const int seg = 14;
  // The side and the caps do not share rim vertices, which keeps the edge between them sharp.
  Lathe(m, {{0.5f, -1, 1, 0, 1}, {0.5f, 1, 1, 0, 0}}, seg);
  Disc(m, 1, 0.5f, 1, seg);
  Disc(m, -1, 0.5f, -1, seg);
  return m;
}

// Open at the base: a lamp shade, a pointed roof or a beam of light seen
// from both sides.
MeshData Cone() {
  MeshData m;
  const int seg = 14;
  const float h = 2, r = 0.5f;
  // The side runs from (r, -1) to (0, 1), a step of (-r, h), so (h, r) is perpendicular to it and
  // points outwards. The tip is a full ring of radius 0, giving each segment its own normal there.
  Lathe(m, {{r, -1, h, r, 1}, {0, 1, h, r, 0}}, seg);
  return m;
}

// Half sphere caps at +-offset (0 for a sphere), stacked with the body.
MeshData Capsuled(float offset) {
  MeshData m;
  const int seg = 16, stacks = offset > 0 ? 8 : 10;
  std::vector<Ring> rings;
  // Full height: 1 for the sphere, 2 for a capsule with offset 0.5. It scales v from 1 at the
  // bottom to 0 at the top.
  float total = 1 + 2 * offset;
  auto addRing = [&](float phi, float yOff) {
    float r = 0.5f * std::sin(phi), y = -0.5f * std::cos(phi);
    rings.push_back(
        {r, y + yOff, std::sin(phi), -std::cos(phi), 1 - (y + yOff + total / 2) / total});
  };
  int half = stacks / 2;
  for (int i = 0; i <= half; ++i) addRing(kPi * 0.5f * i / half, -offset);
  // A capsule repeats the equator ring at +offset, and the gap between the two equators becomes
  // its straight body. For a sphere they would coincide, so the second is left out.
  for (int i = offset > 0 ? 0 : 1; i <= half; ++i)
    addRing(kPi * 0.5f + kPi * 0.5f * i / half, offset);
  Lathe(m, rings, seg);
  return m;
}

bool ParseFloat(std::string_view& s, float& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // On failure the offending text stays in `s`, so the caller's OnlySpace check rejects the line:
  // "1 2 3 inf" stops after three numbers with "inf" left over.
  if (r.ec != std::errc{} || !std::isfinite(out)) return false;
  s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
  return true;
}

bool ParseIndex(std::string_view& s, std::uint32_t& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  if (r.ec != std::errc{}) return false;
  s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
  return true;
}

// Accepts '\r' as well, so files with CRLF line ends parse.
bool OnlySpace(std::string_view s) {
  return s.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

// Measured from the mesh's origin, not from the centre of its vertices; an empty mesh gets 0.
void MeshData::ComputeRadius() {
  float r2 = 0;
  for (const auto& v : vertices) r2 = std::max(r2, P(v).SqrLength());
  radius = std::sqrt(r2);
}

bool IsBuiltinMesh(std::string_view n) {
  return n == "box" || n == "quad" || n == "cylinder" || n == "sphere" || n == "capsule" ||
         n == "cone";
}

// An unknown name gives an empty mesh, not an error. Names here and in IsBuiltinMesh must stay in
// step, because LoadMesh asks that function first.
MeshData BuildBuiltinMesh(std::string_view name) {
  MeshData m;
  if (name == "box")
    m = Box();
  else if (name == "quad")
    AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  else if (name == "cylinder")
    m = Cylinder();
  else if (name == "sphere")
    m = Capsuled(0);
  else if (name == "capsule")
    m = Capsuled(0.5f);
  else if (name == "cone")
    m = Cone();
  m.ComputeRadius();
  return m;
}

bool ParseMeshText(std::string_view text, MeshData& out, std::string* error) {
  out = MeshData{};
  std::vector<bool> hasNormal;
  int lineNo = 0;
  // Also empties `out`, so a rejected text never leaves a partial mesh behind.
  auto fail = [&](const char* what) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    out = MeshData{};
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (OnlySpace(line)) continue;
    char kind = line.front();
    line.remove_prefix(1);
    if (kind == 'v') {
      if (out.vertices.size() >= kMaxMeshVertices) return fail("too many vertices");
      float f[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      int n = 0;
      while (n < 8 && ParseFloat(line, f[n])) ++n;
      if (!OnlySpace(line) || (n != 3 && n != 6 && n != 8))
        return fail("a vertex has 3, 6 or 8 numbers");
      out.vertices.push_back({{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7]}});
      hasNormal.push_back(n >= 6);
    } else if (kind == 'f') {
      std::uint32_t idx[3];
      for (auto& i : idx)
        if (!ParseIndex(line, i)) return fail("a triangle has three vertex indices");
      if (!OnlySpace(line)) return fail("a triangle has three vertex indices");
      // Indices count from 0 and are checked against the vertices read so far, so a triangle must
      // come after the vertices it uses.
      for (auto i : idx)
        if (i >= out.vertices.size()) return fail("vertex index out of range");
      if (out.indices.size() + 3 > kMaxMeshIndices) return fail("too many triangles");
      out.indices.insert(out.indices.end(), {idx[0], idx[1], idx[2]});
    } else {
      return fail("unknown record (expected v or f)");
    }
  }
  if (out.indices.empty()) {
    lineNo = 0;
    return fail("no triangles");
  }
  // Missing normals: the area-weighted average of the adjacent faces, using
  // the file's counter-clockwise-from-outside order (left-handed space).
  std::vector<Vec3> acc(out.vertices.size());
  for (std::size_t t = 0; t < out.indices.size(); t += 3) {
    auto a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
    // Left unnormalized: its length is twice the triangle's area, which gives the weighting. For
    // (0,0,0), (1,0,0), (0,1,0) the cross product is +z and the negated face normal -z.
    Vec3 face = -Vec3::Cross(P(out.vertices[b]) - P(out.vertices[a]),
                             P(out.vertices[c]) - P(out.vertices[a]));
    acc[a] += face;
    acc[b] += face;
    acc[c] += face;
  }
  for (std::size_t i = 0; i < out.vertices.size(); ++i) {
    Vec3 n = hasNormal[i] ? N(out.vertices[i]) : acc[i];
    n = n.Normalized();
    // Reached by a vertex that no triangle uses, or one whose faces cancel out; it gets an upward
    // normal instead of one without length.
    if (n.SqrLength() == 0) n = {0, 1, 0};
    out.vertices[i].normal[0] = n.x;
    out.vertices[i].normal[1] = n.y;
    out.vertices[i].normal[2] = n.z;
  }
  // Triangles are drawn counter-clockwise on screen; re-wind any whose order
  // disagrees with the normals it was given.
  std::vector<std::uint32_t> tris;
  // Leaves out.indices empty for AddTri to refill. This has to follow the loop above, because
  // AddTri reads the normals written there.
  tris.swap(out.indices);
  for (std::size_t t = 0; t < tris.size(); t += 3) AddTri(out, tris[t], tris[t + 1], tris[t + 2]);
  out.ComputeRadius();
  return true;
}

// Builtin names win over a file of the same name. `out` is untouched when the path is refused or
// no file is found, but emptied when parsing fails.
bool LoadMesh(const std::string& name, MeshData& out, std::string* error) {
  if (IsBuiltinMesh(name)) {
    out = BuildBuiltinMesh(name);
    return true;
  }
  std::string why = "not found";
  bool ok = false;
  if (!Resources::IsSafePath(name)) {
    why = "not a resource path";
  } else if (auto file = Resources::FindFile(name, ".mesh")) {
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = (in.good() || in.eof()) && ParseMeshText(text.str(), out, &why);
  }
  if (!ok && error) *error = why;
  return ok;
}

}  // namespace eng::desktop
