/*
 * Loads a PNG into a flat RGBA array, top row first, whose pixels At and Count read from a
 * lower-left origin, so a successful Load has to come before either.
 */
#pragma once
// A rendered picture read back from a PNG for checks on its pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace kelvo_test {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  bool Load(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    // On a little-endian machine this format lies in memory as R, G, B, A, the order At reads.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    w = c->w;
    h = c->h;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // Rows are copied singly because the surface's pitch can be larger than w * 4.
    for (int y = 0; y < h; ++y)
      std::memcpy(rgba.data() + static_cast<std::size_t>(y) * w * 4,
                  static_cast<unsigned char*>(c->pixels) + y * c->pitch,
                  static_cast<std::size_t>(w) * 4);
    SDL_FreeSurface(c);
    return true;
  }
  /// The pixel at a window point with the origin lower-left.
  eng::Color At(float x, float y) const {
    // Points outside land on the nearest edge pixel; with h 720, y 0 reads row 719.
    int ix = std::clamp(static_cast<int>(x), 0, w - 1),
        iy = std::clamp(h - 1 - static_cast<int>(y), 0, h - 1);
    const unsigned char* p = &rgba[(static_cast<std::size_t>(iy) * w + ix) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
  template <class F>
  int Count(int x0, int y0, int x1, int y1, F f) const {
    // x1 and y1 are exclusive.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        n += f(At(static_cast<float>(x), static_cast<float>(y))) ? 1 : 0;
    return n;
  }
};

inline bool Near(eng::Color a, eng::Color b, float tol = 0.08f) {
  return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}

}  // namespace kelvo_test
