// The game on a web page: a WebGL canvas filling the window, the mouse, fingers and keys through the
// input mapper the window uses too, the background when the page says so (a hidden or left page),
// and the state dump for the page's scripts.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <spawn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "core/Global.h"
#include "core/PlayerSettings.h"
#include "core/TimeKeeping.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Event.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/HostHooks.h"
#include "engine/base/RandomSeed.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "engine/network/HttpClient.h"
#include "platform/desktop/activity/DesktopActivity.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/input/InputMapper.h"
#include "platform/web/PageLanguage.h"
#include "platform/web/WebBackends.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// The browser's names for the keys the game may hear; the mapper gives them their meaning.
pm::input::HostKey hostKey(const std::string& key) {
    using Key = pm::input::HostKey;
    if (key == " ") return Key::Space;
    if (key == "Enter") return Key::Enter;
    if (key == "Tab") return Key::Tab;
    if (key == "ArrowLeft") return Key::Left;
    if (key == "ArrowRight") return Key::Right;
    if (key == "m" || key == "M") return Key::M;
    if (key == "Escape") return Key::Escape;
    if (key == "Backspace") return Key::Backspace;
    return Key::Other;
}

// JS bodies: clang-format would read them as C++.
// clang-format off
// The page's choice of language, shared with its start button.
EM_JS(char*, pm_page_language, (), { return allocateUTF8(Module.language || navigator.language || "en"); });
EM_JS(char*, pm_page_origin, (), { return allocateUTF8(location.origin + "/"); });
EM_JS(double, pm_page_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(double, pm_canvas_left, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(double, pm_canvas_top, (), { return Module.canvas.getBoundingClientRect().top; });
EM_JS(void, pm_page_open, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(int, pm_page_reduced_motion, (), {
  return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
EM_JS(int, pm_page_share, (const char* path, const char* text), {
    return Module.pmShare(UTF8ToString(path), UTF8ToString(text));
});
// clang-format on

std::string takeString(char* text) {
    // Takes over a string that JS allocated with allocateUTF8: copies it, then frees it. Null
    // gives an empty string.
    std::string result = text ? text : "";
    free(text);
    return result;
}

// Shares are kept in memory only until the browser has them, through the phone's share sheet or
// as a download.
constexpr const char* kShareDir = "/shared";
constexpr const char* kShareText = "Pellomar: twelve one-touch games. " PELLOMAR_PROMOTE_URL;

// The alert's message: none when the phone's own share sheet took it.
std::string deliverShare(const std::string& path) {
    const int how = pm_page_share(path.c_str(), kShareText);
    if (how == 2) return "";
    if (how != 1) return Global::GetInstance()->getString("Desktop_ShareFailed");
    const std::string name = path.substr(path.rfind('/') + 1);
    std::string text = Global::GetInstance()->getString("Web_ShareDownloaded");
    const size_t at = text.find("%s");
    if (at == std::string::npos) return text + " " + name;
    return text.replace(at, 2, name);
}

class WebHost {
public:
    bool start(const std::string& language) {
        _app.setCurrentLanguageCode(language);
        std::string error;
        pm::GLContext::Options options;
        canvasPixels(options.width, options.height);
        _context = pm::GLContext::create(options, &error);
        if (_context) {
            _backend = pm::GLRenderBackend::create(
                pm::Size(static_cast<float>(options.width), static_cast<float>(options.height)), &error);
        }
        if (!_backend) {
            std::fprintf(stderr, "pellomar: %s\n", error.c_str());
            return false;
        }
        pm::Director* director = pm::Director::getInstance();
        director->setRenderBackend(_backend.get());
        _view = pm::GLView::create("Pellomar");
        _view->setFrameSize(static_cast<float>(options.width), static_cast<float>(options.height));
        director->setOpenGLView(_view);
        _viewInput = std::make_unique<pm::input::ViewInput>(_view);
        _input = std::make_unique<pm::input::InputMapper>(*_viewInput);
        // Each visit plays its own pipes, paths and prizes; the dump and the log name the seed.
        pm::seedRandom(pm::systemRandomSeed());
        if (!_app.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "pellomar: the game did not start\n");
            return false;
        }
        bindInput();
        return true;
    }

    void frame() {
        pm::Director* director = pm::Director::getInstance();
        if (_hidden || director->isAnimationStopped()) return;
        const auto begin = std::chrono::steady_clock::now();
        director->mainLoop();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        ++_frames;
        _lastFrameMs = ms;
        // A page has no clock of the thread's own time: both records are the wall clock's.
        _longest.note(_frames, ms, ms);
    }

    // The page's lifecycle (hidden, left, back) is the page script's to read, so that it stores
    // the save right after the game went to the background. What was held is dropped, as the
    // window does when it loses focus.
    void setBackground(bool hidden) {
        if (hidden == _hidden) return;
        _hidden = hidden;
        if (hidden) {
            if (_input) _input->cancelAll();
            _app.applicationDidEnterBackground();
        } else {
            _app.applicationWillEnterForeground();
        }
    }

    std::string dump() const { return pm::dumpStateJson(_frames, _longest); }
    double lastFrameMs() const { return _lastFrameMs; }
    int frames() const { return _frames; }

    // Design point (origin bottom left) to page pixel (origin top left of the canvas).
    pm::Vec2 designToCanvas(float x, float y) const {
        // The view works in drawing-buffer pixels, so dividing by the ratio undoes the scaling
        // done in touch: with a ratio of 2, buffer x 300 is CSS x 150.
        const pm::Vec2 frame = _view->designToFrame(pm::Vec2(x, y));
        const float ratio = static_cast<float>(pm_page_pixel_ratio());
        return pm::Vec2(frame.x / ratio, frame.y / ratio);
    }

private:
    // The canvas fills the window; its drawing buffer has the screen's pixels.
    static void canvasPixels(int& width, int& height) {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        const double ratio = pm_page_pixel_ratio();
        // Rounds to the nearest pixel: 333 CSS pixels at a ratio of 1.5 make 499.5, hence 500. The
        // floor of 1 keeps a collapsed canvas from giving a zero size.
        width = std::max(1, static_cast<int>(cssWidth * ratio + 0.5));
        height = std::max(1, static_cast<int>(cssHeight * ratio + 0.5));
    }

    // Buffer, backend and view must all get the same new size. The unchanged design size and
    // policy are then set again on top of the new frame size.
    void resized() {
        int width = 0, height = 0;
        canvasPixels(width, height);
        emscripten_set_canvas_element_size(kCanvas, width, height);
        _backend->setFrameSize(pm::Size(static_cast<float>(width), static_cast<float>(height)));
        _view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        const pm::Size design = _view->getDesignResolutionSize();
        _view->setDesignResolutionSize(design.width, design.height, _view->getResolutionPolicy());
    }

    // Page pixels (CSS, origin top left of the canvas) to frame pixels.
    static pm::Vec2 toFrame(float cssX, float cssY) {
        const float ratio = static_cast<float>(pm_page_pixel_ratio());
        return pm::Vec2(cssX * ratio, cssY * ratio);
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto* host = static_cast<WebHost*>(self);
        // Up and move are bound to the page, so every place is taken from the window's corner.
        const float x = static_cast<float>(e->clientX - pm_canvas_left());
        const float y = static_cast<float>(e->clientY - pm_canvas_top());
        const pm::Vec2 at = toFrame(x, y);
        pm::input::InputMapper& input = *host->_input;
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            input.mouseMove(at);
        } else if (e->button != 0) {
            input.pointerAt(at);
            return EM_FALSE;
        } else if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            input.mouseDown(at);
        } else {
            input.mouseUp(at);
        }
        return EM_TRUE;
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto* host = static_cast<WebHost*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const pm::Vec2 at = toFrame(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
            pm::input::InputMapper& input = *host->_input;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                input.fingerDown(t.identifier, at);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                input.fingerMove(t.identifier, at);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
                input.fingerUp(t.identifier, at);
            } else {
                input.fingerCancel(t.identifier, at);
            }
        }
        // Taken here, so the browser makes no mouse events or scrolling of its own from them.
        return EM_TRUE;
    }

    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        auto* host = static_cast<WebHost*>(self);
        // Taken, so Space does not scroll, Tab stays on the game and Backspace does not leave the page.
        const bool taken =
            host->_input->key(hostKey(e->key), type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat != 0);
        return taken ? EM_TRUE : EM_FALSE;
    }

    // Its key-up goes elsewhere once the page loses focus: a held key's finger must not stay down.
    static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self) {
        static_cast<WebHost*>(self)->_input->cancelKeyFingers();
        return EM_FALSE;
    }

    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
        static_cast<WebHost*>(self)->resized();
        return EM_FALSE;
    }

    void bindInput() {
        emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
        // Up and move come from the whole page, so a drag that leaves the canvas still ends.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
        emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
        emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
        emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    }

    GameApp _app;
    std::unique_ptr<pm::GLContext> _context;
    std::unique_ptr<pm::GLRenderBackend> _backend;
    pm::GLView* _view = nullptr;
    std::unique_ptr<pm::input::ViewInput> _viewInput;  // made with the view
    std::unique_ptr<pm::input::InputMapper> _input;    // sends to _viewInput
    bool _hidden = false;
    int _frames = 0;
    double _lastFrameMs = 0;
    pm::LongestFrames _longest;
};

// Lives as long as the page; the browser never returns from the frame loop.
WebHost* g_host = nullptr;

}  // namespace

extern "C" {

// The headless runner's dump of the state now, for the page's scripts.
EMSCRIPTEN_KEEPALIVE const char* pm_web_dump() {
    // Static so that the returned pointer outlives the call; the next call overwrites the text.
    static std::string text;
    text = g_host ? g_host->dump() : "null";
    return text.c_str();
}

// Presses the open alert's button with that text, as a headless script's `answer`; 1 when one was.
EMSCRIPTEN_KEEPALIVE int pm_web_answer(const char* buttonText) {
    return pm::HostHooks::answerAlert(buttonText ? buttonText : "") ? 1 : 0;
}

// Main-thread milliseconds of the last frame.
EMSCRIPTEN_KEEPALIVE double pm_web_last_frame_ms() {
    return g_host ? g_host->lastFrameMs() : 0;
}

// The page was hidden or left (1) or is back (0): the game goes to the background, which pays and
// saves what is pending, or returns from it.
EMSCRIPTEN_KEEPALIVE void pm_web_background(int hidden) {
    if (g_host) g_host->setBackground(hidden != 0);
}

// The page may be about to go: what waits to be paid is paid and saved now, the game runs on.
EMSCRIPTEN_KEEPALIVE void pm_web_save_pending() {
    if (g_host) Global::GetInstance()->creditPendingGold();
}

// Frames run so far, so a sampler counts each frame once.
EMSCRIPTEN_KEEPALIVE int pm_web_frames() {
    return g_host ? g_host->frames() : 0;
}

// Where a design point is on the canvas, in CSS pixels: x, then y.
EMSCRIPTEN_KEEPALIVE double pm_web_design_to_canvas(float x, float y, int axis) {
    // One number comes back per call, so a script calls twice: axis 0 gives x, any other value y.
    if (!g_host) return 0;
    const pm::Vec2 p = g_host->designToCanvas(x, y);
    return axis == 0 ? p.x : p.y;
}

}  // extern "C"

int main() {
    pm::FileUtils* files = pm::FileUtils::getInstance();
    files->setSearchPaths({"/assets"});
    // The page's storage, loaded before main by the page script and written back after each write.
    files->setWritablePath("/data");
    TimeKeeping::setTimeUrl(takeString(pm_page_origin()));

    DesktopActivityOptions activity;
    activity.urlOpener = [](const std::string& url) { pm_page_open(url.c_str()); };
    activity.shareDir = kShareDir;
    activity.deliverShare = deliverShare;
    installDesktopActivity(activity);
    pm::SimpleAudioEngine::setBackendFactory(pm::createWebAudioBackend);
    pm::network::HttpClient::setBackendFactory(pm::network::createWebHttpBackend);

    // The player's system setting speaks for each visit; it is not kept.
    PlayerSettings::requestReduceMotion(pm_page_reduced_motion() != 0, false);
    g_host = new WebHost();
    const std::string language = takeString(pm_page_language());
    if (!g_host->start(pm_web::gameLanguage(language))) return 1;
    emscripten_set_main_loop_arg([](void* host) { static_cast<WebHost*>(host)->frame(); }, g_host, 0, 1);
    return 0;
}

// A page starts no programs; links go through the activity's opener instead.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    // posix_spawnp reports failure through its return value, not through errno.
    return ENOSYS;
}
