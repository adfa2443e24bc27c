/*
 * Opens an SDL window with a GL context and ties the life of both to one object. Creation starts
 * SDL video, makes up to two attempts (ES 2.0 if asked for, then desktop GL 2.1) and moves the
 * handles into the result, along with one count on the video subsystem that the destructor gives
 * back. The remaining methods work on those stored handles.
 */
#include "engine/gl/GLContext.h"

#include <SDL.h>

#include "engine/gl/internal/GLFunctions.h"

namespace pm {

namespace {

// Makes one attempt with the given profile. A failed attempt leaves no window behind, so the
// caller can go on to the other profile. The attributes are reset first, so that nothing carries
// over from an earlier attempt, and set before the window exists, because SDL chooses the window's
// pixel format from them.
bool tryCreate(const GLContext::Options& options, bool es, SDL_Window** window, SDL_GLContext* context) {
    SDL_GL_ResetAttributes();
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Sprites are drawn in order with depth testing off and clipped by the scissor: a depth or
    // stencil buffer (SDL asks for 16 bits of depth by default) would only take memory.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    *window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!*window) return false;
    *context = SDL_GL_CreateContext(*window);
    if (!*context) {
        SDL_DestroyWindow(*window);
        *window = nullptr;
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<GLContext> GLContext::create(const Options& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = options.tryES;
    // With tryES set and no ES support, the first call fails, es drops to false and the desktop
    // attempt follows; es therefore ends up telling which profile was really made.
    if (!es || !tryCreate(options, true, &window, &context)) {
        es = false;
        if (!tryCreate(options, false, &window, &context)) {
            if (error) *error = std::string("cannot create a GL context: ") + SDL_GetError();
            // Balances the SDL_InitSubSystem above, as there is no object yet whose destructor
            // would do it.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    // The driver stays loaded for the life of the process: loading it again for every context costs
    // time, and drivers do not give back everything they allocated when unloaded.
    static bool pinned = false;
    // SDL counts the starts of a subsystem. This extra one is never given back, so the
    // destructor's quit does not take video down; if it fails, pinned stays false and the next
    // create tries again.
    if (!pinned && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        pinned = true;
        SDL_GL_LoadLibrary(nullptr);
    }
    std::unique_ptr<GLContext> result(new GLContext);
    result->window_ = window;
    result->context_ = context;
    result->es_ = es;
    result->ownsVideo_ = true;
    SDL_GL_MakeCurrent(window, context);
    // An interval of -1 asks for adaptive sync, where a late frame is shown at once; drivers
    // without it return an error, and plain vsync is used.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return result;
}

GLContext::~GLContext() {
    // The context goes before the window it was made for, and the video subsystem last, since both
    // depend on it.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLContext::drawableSize(int* width, int* height) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), width, height);
}

void GLContext::makeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void GLContext::releaseCurrent() {
    // A null context detaches whatever context is current on the calling thread.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
}

void GLContext::swap() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

std::string GLContext::description() const {
    // The function is looked up at run time and needs a context current on the calling thread; a
    // null answer from it is shown as "?".
    auto getString = reinterpret_cast<PFNGLGETSTRINGPROC>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return "unknown GL";
    auto text = [&](GLenum name) {
        const GLubyte* s = getString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

}  // namespace pm
