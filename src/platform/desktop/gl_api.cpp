/*
 * Defines one pointer per entry of KELVO_GL_FUNCS, null until Load fills it from the current
 * context, and keeps a flag and a counter by which GPU objects tell whether their context still
 * lives.
 */
#include "platform/desktop/gl_api.hpp"

#include <SDL.h>

namespace eng::desktop::gl {

#define KELVO_GL_DEFINE(type, name) type name = nullptr;
KELVO_GL_FUNCS(KELVO_GL_DEFINE)
#undef KELVO_GL_DEFINE

namespace {
bool gLoaded = false;
unsigned gGeneration = 0;
}  // namespace

bool Load(const char** missing) {
  // Cleared first, so a load that stops at a missing name leaves Loaded() false, even though the
  // pointers before it are already set.
  gLoaded = false;
// `type` names a type, which takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KELVO_GL_LOAD(type, name)                                   \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) {                                                      \
    if (missing) *missing = "gl" #name;                             \
    return false;                                                   \
  }
  KELVO_GL_FUNCS(KELVO_GL_LOAD)
#undef KELVO_GL_LOAD
  // NOLINTEND(bugprone-macro-parentheses)
  gLoaded = true;
  ++gGeneration;
  return true;
}

bool Loaded() { return gLoaded; }

void Unload() {
  gLoaded = false;
  // Counting here too makes handles stamped with the old number stale at once, before another
  // context is loaded.
  ++gGeneration;
}

unsigned Generation() { return gGeneration; }

}  // namespace eng::desktop::gl
