#pragma once
// Small GPU helpers shared by the world and canvas renderers: shader
// programs, textures made from pictures and their lifetime.
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/gl_api.hpp"

struct SDL_Surface;

namespace eng {
struct Sprite;
}

namespace eng::desktop {

/// A GL texture that belongs to one context; releasing it after that
/// context is gone does nothing (the context took its textures with it).
struct GpuTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  unsigned generation = 0;
  bool failed = false;  ///< the picture could not be decoded
  bool opaque = false;  ///< every pixel is fully opaque: nothing shows through it
  GpuTexture() = default;
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;
  ~GpuTexture();
  /// Uploads an RGBA copy of `surface` (any pixel format); linear filtering.
  bool Upload(SDL_Surface* surface, bool mipmaps);
};

/// The next mip level of a tightly packed RGBA8 picture of `w` × `h` pixels:
/// each pixel the rounded mean of the 2 × 2 block under it (an odd last row
/// or column is left out, a side of 1 is kept), `w` and `h` halved in place.
void HalveRgba(const unsigned char* src, int& w, int& h, std::vector<unsigned char>& out);

/// Compiles a program from GLSL ES 3.0-compatible sources: the bodies are
/// written once and get the right version header for the context.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, const char* const* attribs,
                    int attribCount, std::string* error);

/// The texture of a picture, loaded on first use and kept in the sprite
/// (null when the file cannot be decoded: logged once, drawn untextured).
GpuTexture* SpriteTexture(const Sprite* sprite);

/// A 1×1 white texture for untextured draws.
GLuint WhiteTexture();
/// Drops the shared helpers of the current context.
void ReleaseShared();

}  // namespace eng::desktop
