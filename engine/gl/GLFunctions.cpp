/*
 * Fills the table of GL function pointers by asking SDL for each name in turn, stopping at the
 * first one missing; call it once a context exists.
 */
#include "engine/gl/internal/GLFunctions.h"

#include <SDL.h>

namespace pm::gl {

bool Functions::load(std::string* missing) {
#define PM_GL_LOAD(type, name)                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        if (missing) *missing = "gl" #name;                           \
        return false;                                                 \
    }
    PM_GL_FUNCTIONS(PM_GL_LOAD)
#undef PM_GL_LOAD
    return true;
}

}  // namespace pm::gl
