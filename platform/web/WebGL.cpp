// The engine's GL context on a page: a WebGL 1 context on the page's canvas, and the GLES2 entry
// points taken straight from Emscripten's WebGL bindings.
#include <GLES2/gl2.h>
#undef GL_GLES_PROTOTYPES
#include <emscripten/html5.h>

#include "engine/gl/GLContext.h"
#include "engine/gl/internal/GLFunctions.h"

namespace pm {

namespace {
constexpr const char* kCanvas = "#canvas";
}

std::unique_ptr<GLContext> GLContext::create(const Options& options, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    // The browser test reads the canvas back after the frame.
    attributes.preserveDrawingBuffer = true;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    emscripten_set_canvas_element_size(kCanvas, options.width, options.height);
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(kCanvas, &attributes);
    if (handle <= 0) {
        if (error) *error = "this browser gives no WebGL context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(handle);
    std::unique_ptr<GLContext> result(new GLContext);
    result->context_ = reinterpret_cast<void*>(static_cast<intptr_t>(handle));
    result->es_ = true;
    // The page has no SDL video subsystem to shut down with the context.
    result->ownsVideo_ = false;
    return result;
}

GLContext::~GLContext() {
    if (context_)
        emscripten_webgl_destroy_context(
            static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_)));
}

void GLContext::drawableSize(int* width, int* height) const {
    emscripten_get_canvas_element_size(kCanvas, width, height);
}

void GLContext::makeCurrent() {
    emscripten_webgl_make_context_current(
        static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_)));
}

// The browser presents the canvas when the frame's callback returns.
void GLContext::swap() {}

std::string GLContext::description() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

namespace gl {

bool Functions::load(std::string* /*missing*/) {
#define PM_GL_TAKE(type, name) name = &::gl##name;
    PM_GL_FUNCTIONS(PM_GL_TAKE)
#undef PM_GL_TAKE
    return true;
}

}  // namespace gl

}  // namespace pm
