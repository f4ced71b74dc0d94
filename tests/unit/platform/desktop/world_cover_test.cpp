// The rows at the bottom of the picture that polygons surely cover: a row
// counts only when all of it, with a pixel to spare at the sides, lies inside.
#include "platform/desktop/world_cover.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using eng::Vec2;
using eng::desktop::CoverCache;
using eng::desktop::CoveredBottomRows;

void Add(CoverCache& c, std::initializer_list<Vec2> pts) {
  auto first = static_cast<std::uint32_t>(c.points.size());
  float y0 = 1e30f, y1 = -1e30f;
  for (Vec2 p : pts) {
    c.points.push_back(p);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  c.polygons.push_back({first, static_cast<std::uint32_t>(pts.size()), y0, y1});
}

TEST(WorldCover, RowsCoveredFromTheBottomWithAMarginToSpare) {
  struct Case {
    const char* what;
    void (*build)(CoverCache&);
    int rows;
  } cases[] = {
      {"nothing", [](CoverCache&) {}, 0},
      {"two triangles over the whole screen",
       [](CoverCache& c) {
         Add(c, {{-5, -5}, {105, -5}, {105, 55}});
         Add(c, {{-5, -5}, {105, 55}, {-5, 55}});
       },
       49},
      // The horizon falls from y 30 at x -10 to 20 at x 110: at the right
      // edge's margin (x 100.5) it is at 20.79, so row 20 (centre 20.5) is
      // the last one whole; one row less is claimed.
      {"ground up to a slanting horizon",
       [](CoverCache& c) {
         Add(c, {{-10, -1}, {110, -1}, {110, 20}, {-10, 30}});
       },
       20},
      {"short of the right edge by less than a pixel",
       [](CoverCache& c) {
         Add(c, {{-10, -1}, {99.8f, -1}, {99.8f, 40}, {-10, 40}});
       },
       0},
      {"two halves sharing a slanted edge",
       [](CoverCache& c) {
         Add(c, {{-10, -1}, {43.3f, -1}, {61.7f, 40}, {-10, 40}});
         Add(c, {{43.3f, -1}, {110, -1}, {110, 40}, {61.7f, 40}});
       },
       39},
      {"two halves with a hair between them",
       [](CoverCache& c) {
         Add(c, {{-10, -1}, {50, -1}, {50, 40}, {-10, 40}});
         Add(c, {{50.0001f, -1}, {110, -1}, {110, 40}, {50.0001f, 40}});
       },
       0},
      {"overlapping pieces, one with a notch the other fills",
       [](CoverCache& c) {
         Add(c, {{-10, -1}, {110, -1}, {110, 10}, {-10, 10}});
         Add(c, {{-10, 5}, {60, 5}, {60, 30}, {-10, 30}});
         Add(c, {{40, 5}, {110, 5}, {110, 25}, {40, 25}});
       },
       24},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CoverCache c;
    k.build(c);
    EXPECT_EQ(CoveredBottomRows(c, 100, 50), k.rows);
  }
}

}  // namespace
