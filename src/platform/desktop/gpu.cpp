#include "platform/desktop/gpu.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/res/resources.hpp"

namespace eng::desktop {

namespace {
GLuint gWhite = 0;
unsigned gWhiteGen = 0;

GLuint Compile(GLenum kind, const char* body, std::string* error) {
  const char* header = "#version 330 core\n#define KELVO_DESKTOP 1\n";
  const char* precision = kind == GL_FRAGMENT_SHADER ? "precision mediump float;\n" : "";
  const char* parts[3] = {header, precision, body};
  GLuint s = gl::CreateShader(kind);
  gl::ShaderSource(s, 3, parts, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error)
      *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GpuTexture::~GpuTexture() {
  if (id && gl::Loaded() && generation == gl::Generation()) gl::DeleteTextures(1, &id);
}

bool GpuTexture::Upload(SDL_Surface* surface, bool mipmaps) {
  if (!surface) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return false;
  if (!id) gl::GenTextures(1, &id);
  generation = gl::Generation();
  width = rgba->w;
  height = rgba->h;
  gl::BindTexture(GL_TEXTURE_2D, id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows are tightly packed at 4 bytes a pixel only when the pitch says so.
  std::vector<unsigned char> packed;
  const void* pixels = rgba->pixels;
  if (rgba->pitch != rgba->w * 4) {
    packed.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
      SDL_memcpy(packed.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                 static_cast<const unsigned char*>(rgba->pixels) +
                     static_cast<std::size_t>(y) * rgba->pitch,
                 static_cast<std::size_t>(rgba->w) * 4);
    pixels = packed.data();
  }
  opaque = true;
  const auto* rows = static_cast<const unsigned char*>(rgba->pixels);
  for (int y = 0; y < rgba->h && opaque; ++y) {
    const unsigned char* px = rows + static_cast<std::size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      if (px[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    // The levels are made here, not by the driver: a software renderer makes
    // them by drawing into the texture, and then treats it as a picture
    // being drawn into for as long as it keeps that old work on its list,
    // waiting for all the drawing queued so far whenever it is bound again.
    std::vector<unsigned char> level[2];
    const unsigned char* src = static_cast<const unsigned char*>(pixels);
    int w = rgba->w, h = rgba->h;
    for (GLint n = 1; w > 1 || h > 1; ++n) {
      std::vector<unsigned char>& dst = level[n & 1];
      HalveRgba(src, w, h, dst);
      gl::TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.data());
      src = dst.data();
    }
    // The nearer mip level only: half the reads of blending two levels, which
    // a software renderer feels on every textured pixel.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  SDL_FreeSurface(rgba);
  return true;
}

void HalveRgba(const unsigned char* src, int& w, int& h, std::vector<unsigned char>& out) {
  const int dw = std::max(w / 2, 1), dh = std::max(h / 2, 1);
  out.resize(static_cast<std::size_t>(dw) * dh * 4);
  const auto row = [&](int y) {
    return src + static_cast<std::size_t>(std::min(y, h - 1)) * w * 4;
  };
  unsigned char* o = out.data();
  for (int y = 0; y < dh; ++y) {
    const unsigned char* r0 = row(2 * y);
    const unsigned char* r1 = row(2 * y + 1);
    for (int x = 0; x < dw; ++x) {
      const int x0 = 2 * x * 4, x1 = std::min(2 * x + 1, w - 1) * 4;
      for (int c = 0; c < 4; ++c)
        *o++ =
            static_cast<unsigned char>((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
    }
  }
  w = dw;
  h = dh;
}

GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, const char* const* attribs,
                    int attribCount, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
  if (!fs) {
    gl::DeleteShader(vs);
    return 0;
  }
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, vs);
  gl::AttachShader(p, fs);
  for (int i = 0; i < attribCount; ++i)
    gl::BindAttribLocation(p, static_cast<GLuint>(i), attribs[i]);
  gl::LinkProgram(p);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    gl::DeleteProgram(p);
    return 0;
  }
  return p;
}

GpuTexture* SpriteTexture(const Sprite* sprite) {
  if (!sprite) return nullptr;
  // A texture of an earlier context (the window was re-created) is stale and
  // is made again; a picture that failed keeps its marker, so it is reported
  // once and not retried every frame.
  if (auto* t = static_cast<GpuTexture*>(sprite->backendData.get());
      t && t->generation == gl::Generation())
    return t->failed ? nullptr : t;
  auto tex = std::make_shared<GpuTexture>();
  SDL_Surface* surface = IMG_Load(sprite->file.string().c_str());
  if (!surface || !tex->Upload(surface, true)) {
    Log::Error("picture \"" + sprite->path + "\" cannot be decoded (" + IMG_GetError() +
               "); drawn without it");
    tex->failed = true;
    tex->generation = gl::Generation();
  }
  if (surface) SDL_FreeSurface(surface);
  GpuTexture* raw = tex.get();
  sprite->backendData = std::move(tex);
  return raw->failed ? nullptr : raw;
}

GLuint WhiteTexture() {
  if (gWhite && gWhiteGen == gl::Generation()) return gWhite;
  const unsigned char px[4] = {255, 255, 255, 255};
  gl::GenTextures(1, &gWhite);
  gWhiteGen = gl::Generation();
  gl::BindTexture(GL_TEXTURE_2D, gWhite);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return gWhite;
}

void ReleaseShared() {
  if (gWhite && gl::Loaded() && gWhiteGen == gl::Generation()) gl::DeleteTextures(1, &gWhite);
  gWhite = 0;
}

}  // namespace eng::desktop
