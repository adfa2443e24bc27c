#pragma once

#include <memory>
#include <string>

namespace pm {

// An SDL window with a GL context current on the calling thread: OpenGL ES 2.0 where the driver
// offers it, else a desktop GL context (the shaders are written for both). Hosts and tests make
// one before creating a GLRenderBackend; with SDL_VIDEODRIVER=offscreen no display is needed.
class GLContext {
public:
    struct Options {
        std::string title = "Pellomar";
        int width = 640;  // window size in screen coordinates
        int height = 1136;
        bool visible = false;
        bool resizable = false;
        bool highDpi = false;
        bool vsync = false;
        bool tryES = true;  // false goes straight to desktop GL
    };

    // Null, with the reason in `error`, when no context can be made.
    static std::unique_ptr<GLContext> create(const Options& options, std::string* error = nullptr);
    ~GLContext();

    // The SDL_Window*, for hosts that drive events and swapping themselves.
    void* nativeWindow() const { return window_; }
    bool isES() const { return es_; }
    // The drawable size in pixels (differs from the window size on HiDPI screens).
    void drawableSize(int* width, int* height) const;
    void makeCurrent();
    // Leaves the calling thread without a current context, so that another thread can take it.
    void releaseCurrent();
    void swap();
    // GL_RENDERER and GL_VERSION, for logs.
    std::string description() const;

    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

private:
    GLContext() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
    bool ownsVideo_ = false;
};

}  // namespace pm
