#include "platform/desktop/desktop_backend.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/audio_mixer.hpp"
#include "platform/desktop/canvas_renderer.hpp"
#include "platform/desktop/gl_api.hpp"
#include "platform/desktop/gpu.hpp"
#include "platform/desktop/input_map.hpp"
#include "platform/desktop/text.hpp"
#include "platform/desktop/world_cover.hpp"
#include "platform/desktop/world_renderer.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/ui.hpp"

namespace eng::desktop {

namespace {
constexpr const char* kBundledFont = "fonts/DejaVuSans.ttf";

double PerformanceSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

struct DesktopBackend::Impl {
  DesktopConfig cfg;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdlUp = false;
  bool imageUp = false;
  TextSystem text;
  WorldRenderer world;
  CanvasRenderer canvas;
  CoverCache cover;  // what the sky's coverage test keeps between frames
  MixerAudio audio;

  // Input collected from events, written to eng::Input once per frame (the
  // pointer only when the mouse changed).
  Vec2 mouse;
  bool mouseHeld = false, mouseDownThisPoll = false, mouseUpDeferred = false;
  bool mouseChanged = true;
  struct Finger {
    SDL_FingerID id = 0;
    bool active = false;
    Vec2 pos;
    TouchPhase phase = TouchPhase::Began;
  };
  std::array<Finger, Input::kMaxTouches> fingers{};
  std::array<Touch, Input::kMaxTouches> touchOut{};
  std::array<SDL_GameController*, 4> pads{};
  bool paused = false;
  Vec2 drawable{1280, 720};
  Vec2 windowSize{1280, 720};
  bool stencil = false;  // the sky is drawn after the world, behind it
  int samples = 0;

  long frames = 0;
  long long steps = 0;
  long stalls = 0;
  double seconds = 0;
  long long drawCalls = 0;  // over the frames Run has run
  int lastDrawCalls = 0;

  void UpdateSizes() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    SDL_GetWindowSize(window, &ww, &wh);
    drawable = {static_cast<float>(std::max(dw, 1)), static_cast<float>(std::max(dh, 1))};
    windowSize = {static_cast<float>(std::max(ww, 1)), static_cast<float>(std::max(wh, 1))};
    Input::SetScreenSize(drawable);
  }

  // Window points (origin upper-left) to drawable pixels (origin lower-left).
  Vec2 ToScreen(float x, float y) const {
    float kx = drawable.x / windowSize.x, ky = drawable.y / windowSize.y;
    return {x * kx, drawable.y - y * ky};
  }

  void SetPause(bool on) {
    if (on == paused) return;
    paused = on;
    Input::NotifyPause(on);
  }

  void ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      Log::Warning(std::string("fullscreen switch failed: ") + SDL_GetError());
    UpdateSizes();
  }

  Finger* FindFinger(SDL_FingerID id) {
    for (auto& f : fingers)
      if (f.active && f.id == id) return &f;
    return nullptr;
  }

  void OnEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        Input::RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            SetPause(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            SetPause(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateSizes();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        Key k = KeyFromKeycode(e.key.keysym.sym);
        if (k == Key::None) break;
        bool down = e.type == SDL_KEYDOWN;
        if (k == Key::F11 && down) ToggleFullscreen();
        Input::SetKey(k, down);
        break;
      }
      case SDL_MOUSEMOTION:
        mouse = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        mouseChanged = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        mouse = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouseHeld = true;
        mouseDownThisPoll = true;
        mouseChanged = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        mouse = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouseChanged = true;
        // A click inside one frame still shows as a press, then a release.
        if (mouseDownThisPoll)
          mouseUpDeferred = true;
        else
          mouseHeld = false;
        mouseChanged = true;
        break;
      case SDL_FINGERDOWN: {
        Vec2 p = ToScreen(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y);
        for (auto& f : fingers)
          if (!f.active) {
            f = {e.tfinger.fingerId, true, p, TouchPhase::Began};
            break;
          }
        break;
      }
      case SDL_FINGERMOTION:
        if (Finger* f = FindFinger(e.tfinger.fingerId)) {
          f->pos = ToScreen(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y);
          if (f->phase != TouchPhase::Began) f->phase = TouchPhase::Moved;
        }
        break;
      case SDL_FINGERUP:
        if (Finger* f = FindFinger(e.tfinger.fingerId)) {
          f->pos = ToScreen(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y);
          f->phase = TouchPhase::Ended;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        for (auto& p : pads)
          if (!p) {
            p = SDL_GameControllerOpen(e.cdevice.which);
            if (p)
              Log::Info(std::string("controller connected: ") +
                        (SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "?"));
            break;
          }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        for (auto& p : pads)
          if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == e.cdevice.which) {
            SDL_GameControllerClose(p);
            p = nullptr;
            Input::SetAxis(Axis::Horizontal, 0);
            Input::SetAxis(Axis::Vertical, 0);
          }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
          Input::SetAxis(Axis::Horizontal, StickValue(e.caxis.value));
        // Stick y grows downwards; the game's vertical axis points up.
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
          Input::SetAxis(Axis::Vertical, -StickValue(e.caxis.value));
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (Key k = KeyFromPadButton(e.cbutton.button); k != Key::None)
          Input::SetKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default:
        break;
    }
  }

  void PollEvents() {
    audio.Tick();
    // Fingers that ended last frame are gone now; the rest hold still
    // unless they move again.
    for (auto& f : fingers) {
      if (!f.active) continue;
      if (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled)
        f.active = false;
      else
        f.phase = TouchPhase::Stationary;
    }
    if (mouseUpDeferred) {
      mouseHeld = false;
      mouseUpDeferred = false;
      mouseChanged = true;
    }
    mouseDownThisPoll = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) OnEvent(e);
    // A still mouse leaves the pointer as it is, so a bot at the controls
    // (FrameHooks::playerInput) or a replayed script can hold it across frames.
    if (mouseChanged) Input::SetPointer(mouse, mouseHeld);
    mouseChanged = false;
    int n = 0;
    for (auto& f : fingers)
      if (f.active)
        touchOut[static_cast<std::size_t>(n++)] = {static_cast<int>(&f - fingers.data()), f.pos,
                                                   f.phase};
    if (n == 0 && (Input::PointerHeld() || Input::PointerUp())) {
      // The mouse is the primary touch, as on a phone.
      touchOut[0] = {0, Input::PointerPosition(),
                     Input::PointerDown() ? TouchPhase::Began
                     : Input::PointerUp() ? TouchPhase::Ended
                                          : TouchPhase::Moved};
      n = 1;
    }
    Input::SetTouches(touchOut.data(), n);
    if (cfg.afterInput) cfg.afterInput(Time::FrameCount());
  }

  void Render() {
    gl::Viewport(0, 0, static_cast<GLsizei>(drawable.x), static_cast<GLsizei>(drawable.y));
    Camera* cam = Camera::Main();
    Color bg = cam ? cam->background : Color::Black();
    gl::ClearColor(bg.r, bg.g, bg.b, 1);
    gl::DepthMask(GL_TRUE);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Nothing shows the window's alpha: the clear leaves it opaque and the
    // frame's draws leave it so, and a software renderer then blends and
    // stores three channels instead of four.
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    long long frame = Time::FrameCount();
    int calls = 0;
    if (stencil) {
      // The world first, marking its opaque pixels; then what stands behind
      // it (the sky) only where nothing covers it; then the see-through part
      // of the world over both.
      gl::Clear(GL_STENCIL_BUFFER_BIT);
      world.Render(drawable, true);
      // The opaque world goes to the renderer's threads now, not at the swap:
      // a software renderer draws it while this thread works out the sky's
      // rows and lays out the interface.
      gl::Flush();
      gl::Enable(GL_STENCIL_TEST);
      gl::StencilMask(0);
      gl::StencilFunc(GL_EQUAL, 0, 0xFF);
      gl::StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      // Rows the opaque world surely covers are left out: the stencil would
      // turn all of their pixels away, but only after they were shaded.
      canvas.Render(drawable, true, frame, world.CoveredRows(cover));
      calls += canvas.DrawCalls();
      gl::Disable(GL_STENCIL_TEST);
      gl::StencilMask(0xFF);
      world.RenderTransparent();
      calls += world.DrawCalls();
    } else {
      canvas.Render(drawable, true, frame);
      calls += canvas.DrawCalls();
      world.Render(drawable);
      gl::Flush();
      world.RenderTransparent();
      calls += world.DrawCalls();
    }
    canvas.Render(drawable, false, frame);
    calls += canvas.DrawCalls();
    lastDrawCalls = calls;
    if (frame % 60 == 0) text.Sweep(frame);
  }

  bool ReadBackBuffer(const std::string& path) {
    int w = static_cast<int>(drawable.x), h = static_cast<int>(drawable.y);
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    gl::Finish();
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
      Log::Error(std::string("screenshot: ") + SDL_GetError());
      return false;
    }
    // GL rows run bottom-up; PNG rows top-down. The picture is opaque.
    for (int y = 0; y < h; ++y) {
      auto* dst =
          static_cast<unsigned char*>(s->pixels) + static_cast<std::size_t>(h - 1 - y) * s->pitch;
      const unsigned char* src = px.data() + static_cast<std::size_t>(y) * w * 4;
      for (int x = 0; x < w; ++x) {
        dst[x * 4 + 0] = src[x * 4 + 0];
        dst[x * 4 + 1] = src[x * 4 + 1];
        dst[x * 4 + 2] = src[x * 4 + 2];
        dst[x * 4 + 3] = 255;
      }
    }
    // Written beside the target and renamed, so a reader never sees half a file.
    std::string tmp = path + ".tmp";
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
      Log::Error("screenshot " + path +
                 " cannot be written: " + (ok ? ec.message() : std::string(IMG_GetError())));
      std::filesystem::remove(tmp, ec);
      return false;
    }
    return true;
  }
};

void DefaultWindowSize(int usableW, int usableH, int* w, int* h) {
  constexpr int kW = 1280, kH = 720;
  *w = kW;
  *h = kH;
  if (usableW <= 0 || usableH <= 0 || (usableW >= kW && usableH >= kH)) return;
  const double k = std::min(static_cast<double>(usableW) / kW, static_cast<double>(usableH) / kH);
  *w = std::max(1, static_cast<int>(kW * k));
  *h = std::max(1, static_cast<int>(kH * k));
}

DesktopBackend::DesktopBackend() : impl_(std::make_unique<Impl>()) {}
DesktopBackend::~DesktopBackend() { Shutdown(); }

bool DesktopBackend::Init(const DesktopConfig& cfg, std::string* error) {
  Shutdown();
  Impl& m = *impl_;
  m.cfg = cfg;
  auto fail = [&](std::string what) {
    Log::Error("desktop: " + what);
    if (error) *error = std::move(what);
    Shutdown();
    return false;
  };
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("no display: the video system cannot start (") + SDL_GetError() + ")");
  m.sdlUp = true;
  // SDL falls back to an invisible off-screen window when no display exists;
  // a player would see nothing, so that only counts when asked for by name.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
    return fail(
        "no display: no window system is reachable (DISPLAY / WAYLAND_DISPLAY unset or unusable)");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warning(std::string("controllers unavailable: ") + SDL_GetError());

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = cfg.width, h = cfg.height;
  if (w <= 0 || h <= 0) {
    SDL_Rect room{};
    if (SDL_GetDisplayUsableBounds(0, &room) != 0) room = {};
    DefaultWindowSize(room.w, room.h, &w, &h);
  }
  // Smooth edges where the driver offers multisampling. A software
  // rasteriser pays for every sample on the CPU (a run frame costs three
  // times as much), so there it stays off unless KELVO_MSAA asks for it;
  // without it, or when the window cannot have it, the window opens plain.
  auto open = [&](int samples) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    m.window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                SDL_WINDOWPOS_CENTERED_DISPLAY(0), w, h, flags);
    if (m.window) m.context = SDL_GL_CreateContext(m.window);
    if (m.context) return true;
    if (m.window) SDL_DestroyWindow(m.window);
    m.window = nullptr;
    return false;
  };
  // The renderer's name comes from a hidden probe window, so the real one
  // opens once and the game sees no focus change from a window that went.
  auto softwareRenderer = [&] {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = probe ? SDL_GL_CreateContext(probe) : nullptr;
    std::string name;
    using GetString = const unsigned char*(APIENTRY*)(GLenum);
    if (ctx)
      if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
        if (const unsigned char* s = get(GL_RENDERER)) name = reinterpret_cast<const char*>(s);
    if (ctx) SDL_GL_DeleteContext(ctx);
    if (probe) SDL_DestroyWindow(probe);
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader"})
      if (name.find(soft) != std::string::npos) {
        Log::Info("desktop: software renderer (" + name +
                  "): multisampling off; KELVO_MSAA=4 turns it on");
        return true;
      }
    return false;
  };
  const char* askedSamples = SDL_getenv("KELVO_MSAA");
  int wanted = askedSamples ? std::max(0, SDL_atoi(askedSamples)) : cfg.samples;
  if (wanted > 0 && !askedSamples && softwareRenderer()) wanted = 0;
  bool ok = wanted > 0 && open(wanted);
  if (!ok && wanted > 0)
    Log::Warning(std::string("desktop: no ") + std::to_string(wanted) + "x multisampling here (" +
                 SDL_GetError() + "); edges stay hard");
  if (!ok && !open(0))
    return fail(std::string("no display: the window or its OpenGL 3.3 core context cannot open (") +
                SDL_GetError() + ")");
  int stencil = 0, sampleCount = 0;
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &sampleCount);
  m.stencil = stencil > 0;
  m.samples = sampleCount;
  const char* missing = nullptr;
  if (!gl::Load(&missing))
    return fail(std::string("OpenGL 3.3 is incomplete: ") + (missing ? missing : "?") +
                " is missing");
  // Vsync paces the frames where the display offers it; Run adds its own
  // wait for a lower target frame rate.
  if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  Log::Info(std::string("desktop: ") + reinterpret_cast<const char*>(gl::GetString(GL_VERSION)) +
            ", " + reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)) + ", " +
            std::to_string(m.samples) + "x multisampling");

  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    return fail(std::string("no PNG decoder (") + IMG_GetError() + ")");
  m.imageUp = true;

  std::string err, warning;
  std::string latin = (Resources::Root() / kBundledFont).string();
  if (!m.text.Init(latin, &err, &warning)) return fail(err);
  if (!warning.empty()) Log::Warning("desktop: " + warning);
  if (!m.world.Init(&err)) return fail("renderer: " + err);
  m.cover = CoverCache{};  // mesh numbers start again with the renderer
  if (!m.canvas.Init(&m.text, &err)) return fail("renderer: " + err);
  if (const char* skip = SDL_getenv("KELVO_DRAW_SKIP")) {
    DrawSkip s = DrawSkip::Parse(skip);
    if (s.Any()) Log::Info(std::string("desktop: leaving out of the picture: ") + skip);
    m.world.SetSkip(s);
    m.canvas.SetSkip(s);
  }

  if (m.audio.Open(&err))
    AudioDevice::Install(&m.audio);
  else
    Log::Warning("desktop: " + err + "; the game runs silent");

  m.UpdateSizes();
  TextMeasurer::Install(&m.text);
  World::Hooks().pollEvents = [this] { impl_->PollEvents(); };
  World::Hooks().render = [this] { impl_->Render(); };
  return true;
}

void DesktopBackend::Run(const std::function<bool()>& stop) {
  Impl& m = *impl_;
  if (!m.window) return;
  if (m.cfg.frames == 0) {
    if (!m.cfg.screenshot.empty()) SaveScreenshot(m.cfg.screenshot);
    return;
  }
  // KELVO_STEP_PER_FRAME (for measuring): every shown frame steps the world
  // once, so two builds draw the very same frames whatever their speed.
  static const bool stepPerFrame = SDL_getenv("KELVO_STEP_PER_FRAME") != nullptr;
  const bool realClock = !m.cfg.clock && !stepPerFrame;
  double stepped = 0;
  auto now = [&] {
    if (realClock) return PerformanceSeconds();
    return m.cfg.clock ? m.cfg.clock() : (stepped += kStepSeconds);
  };
  const double wallStart = PerformanceSeconds();
  const double start = now();
  double last = start;
  // Real time owed to the simulation; the first shown frame steps at once.
  double owed = kStepSeconds;
  long long ran = 0;
  bool done = false, limit = false;
  while (!done) {
    const double t = now();
    owed += std::max(0.0, t - last);
    last = t;
    int steps = 0;
    while (owed >= kStepSeconds && steps < kMaxStepsPerFrame) {
      World::Simulate(kStepSeconds);
      owed -= kStepSeconds;
      ++steps;
      ++ran;
      limit = m.cfg.frames > 0 && ran >= m.cfg.frames;
      if (limit || Input::QuitRequested() || (stop && stop())) {
        done = true;
        break;
      }
    }
    m.steps += steps;
    if (!done && steps == kMaxStepsPerFrame && owed >= kStepSeconds) {
      owed = std::fmod(owed, kStepSeconds);
      ++m.stalls;
    }
    if (steps == 0) {
      // Nothing new to show before the next step is due.
      const double wait = kStepSeconds - owed;
      if (realClock && wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
      continue;
    }
    World::Render();
    ++m.frames;
    m.drawCalls += m.lastDrawCalls;
    // The frame is still in the back buffer until the swap.
    if (limit && !m.cfg.screenshot.empty()) m.ReadBackBuffer(m.cfg.screenshot);
    SDL_GL_SwapWindow(m.window);
    if (done) break;
    const int fps = Time::TargetFrameRate();
    if (realClock && fps > 0) {
      const double wait = 1.0 / fps - (now() - t);
      if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
  }
  m.seconds += stepPerFrame && !m.cfg.clock ? PerformanceSeconds() - wallStart : now() - start;
}

bool DesktopBackend::SaveScreenshot(const std::string& pngPath) {
  Impl& m = *impl_;
  if (!m.window) return false;
  m.Render();
  return m.ReadBackBuffer(pngPath);
}

void DesktopBackend::Shutdown() {
  if (!impl_) return;
  Impl& m = *impl_;
  if (AudioDevice::Current() == &m.audio) AudioDevice::Install(nullptr);
  m.audio.Close();
  if (&TextMeasurer::Current() == &m.text) TextMeasurer::Install(nullptr);
  if (m.context) {
    World::Hooks().pollEvents = nullptr;
    World::Hooks().render = nullptr;
  }
  m.canvas.Shutdown();
  m.world.Shutdown();
  ReleaseShared();
  m.text.Shutdown();
  for (auto& p : m.pads)
    if (p) {
      SDL_GameControllerClose(p);
      p = nullptr;
    }
  if (m.context) {
    gl::Unload();
    SDL_GL_DeleteContext(m.context);
    m.context = nullptr;
  }
  if (m.window) {
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
  }
  if (m.imageUp) {
    IMG_Quit();
    m.imageUp = false;
  }
  if (m.sdlUp) {
    SDL_Quit();
    m.sdlUp = false;
  }
}

DesktopStats DesktopBackend::Stats() const {
  const Impl& m = *impl_;
  DesktopStats s{};
  s.frames = m.frames;
  s.steps = m.steps;
  s.stalls = m.stalls;
  s.seconds = m.seconds;
  s.avgFps = m.seconds > 0 ? static_cast<double>(m.frames) / m.seconds : 0;
  s.drawCallsPerFrame =
      m.frames > 0 ? static_cast<double>(m.drawCalls) / static_cast<double>(m.frames) : 0;
  return s;
}

int DesktopBackend::Samples() const { return impl_->samples; }
bool DesktopBackend::HasAudio() const { return impl_->audio.IsOpen(); }
bool DesktopBackend::HasCjkFont() const { return impl_->text.Source() == FontSource::SystemCjk; }

}  // namespace eng::desktop
