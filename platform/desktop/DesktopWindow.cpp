// The game in a resizable window: the design scaled to fit, mouse and fingers as touches.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/Event.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/base/RandomSeed.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "engine/renderer/Image.h"
#include "games/GameBot.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/WindowState.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/input/InputMapper.h"

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;

// About 85 % of the display's height, at the design's proportions.
void defaultWindowSize(int& width, int& height) {
    SDL_DisplayMode mode;
    int displayHeight = 1136;
    // Display 0 is the one measured; if SDL cannot tell its size, the design's own height stands
    // in.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) displayHeight = mode.h;
    // A display 1080 pixels high gives a window of 517 x 918. The lower limits keep the same
    // proportions: 200 * 640 / 1136 rounds to 113.
    height = std::max(200, static_cast<int>(displayHeight * 0.85f));
    width = std::max(113, static_cast<int>(height * kDesignWidth / kDesignHeight + 0.5f));
}

// The window's names for the keys the game may hear; the mapper gives them their meaning.
pm::input::HostKey hostKey(SDL_Keycode key) {
    using Key = pm::input::HostKey;
    switch (key) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_m:
            return Key::M;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_AC_BACK:
            return Key::Back;
        default:
            return Key::Other;
    }
}

// KMOD_ALT covers the left and the right Alt key. Enter without Alt is not taken.
bool isFullscreenKey(const SDL_Keysym& key) {
    return key.sym == SDLK_F11 ||
           ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT));
}

// The program's icon from the assets; the window keeps the system's when it is missing.
void setWindowIcon(SDL_Window* window) {
    pm::Image* image = new pm::Image();
    if (image->initWithImageFile("icon.png")) {
        // The surface borrows the image's pixels instead of copying them, so the image has to be
        // released after the surface is freed. The row length assumes four bytes a pixel.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(image->getData()), image->getWidth(), image->getHeight(), 32,
            image->getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }
    image->release();
}

// The view's input; the player's first touch also ends the demo.
class WindowInput : public pm::input::ViewInput {
public:
    WindowInput(pm::GLView* view, BotPilot* demo) : ViewInput(view), _demo(demo) {}
    void touch(pm::EventTouch::EventCode phase, intptr_t id, const pm::Vec2& at) override {
        if (_demo) _demo->handBack();
        ViewInput::touch(phase, id, at);
    }

private:
    BotPilot* _demo;  // null without --bot
};

class WindowHost {
public:
    WindowHost(pm::Application& app, pm::GLContext& context, pm::GLRenderBackend& backend, pm::GLView* view,
               BotPilot* demo)
        : _app(app),
          _context(context),
          _backend(backend),
          _view(view),
          _demo(demo),
          _viewInput(view, demo),
          _input(_viewInput) {
        SDL_GetWindowSize(window(), &_windowed.width, &_windowed.height);
    }

    // The size the window had last while it was not fullscreen.
    const WindowState& windowedSize() const { return _windowed; }

    // On failure the window stays as it was and the game goes on. On success the new size is
    // applied at once instead of waiting for SDL's resize event.
    void setFullscreen(bool on) {
        if (SDL_SetWindowFullscreen(window(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            std::fprintf(stderr, "pellomar: cannot switch fullscreen: %s\n", SDL_GetError());
            return;
        }
        resized();
    }

    int run() {
        pm::Director* director = pm::Director::getInstance();
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        while (!_quit && !director->isEnded() && !_view->windowShouldClose() &&
               !pm::Application::isQuitRequested()) {
            const Uint64 start = SDL_GetPerformanceCounter();
            SDL_Event event;
            if (director->isAnimationStopped() && !pm::Application::isQuitRequested()) {
                // In the background nothing runs; wait for the window to come back.
                if (SDL_WaitEventTimeout(&event, 100)) handle(event);
            }
            while (SDL_PollEvent(&event))
                handle(event);
            if (_quit || director->isAnimationStopped()) continue;
            if (_demo) _demo->beforeFrame();
            director->mainLoop();
            if (pm::getLogLevel() == pm::LogLevel::Debug) noteScene();
            _context.swap();
            // Vsync normally paces the loop; without it, hold to 60 frames a second.
            const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
            const double frame = director->getAnimationInterval();
            if (elapsed < frame - 0.001) SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000));
        }
        // A resize still queued behind the quit is the size the player left the window at.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                  event.window.event == SDL_WINDOWEVENT_RESIZED))
                resized();
        }
        if (!isFullscreen()) SDL_GetWindowSize(window(), &_windowed.width, &_windowed.height);
        return 0;
    }

private:
    // Names each scene as it takes over, for whoever reads the debug log (the window test waits on it).
    void noteScene() {
        const std::string name = pm::HeadlessRunner::sceneName();
        if (name == _sceneShown) return;
        _sceneShown = name;
        pm::log(pm::LogLevel::Debug, "window", "scene %s", name.c_str());
    }

    SDL_Window* window() const { return static_cast<SDL_Window*>(_context.nativeWindow()); }

    bool isFullscreen() const { return (SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    // Window coordinates to frame pixels (they differ on HiDPI screens).
    pm::Vec2 toFrame(float windowX, float windowY) const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window(), &ww, &wh);
        _context.drawableSize(&dw, &dh);
        return pm::Vec2(ww > 0 ? windowX * dw / ww : windowX, wh > 0 ? windowY * dh / wh : windowY);
    }

    // Where the mouse pointer is now, in frame pixels.
    pm::Vec2 mouseNow() const {
        int wx = 0, wy = 0;
        SDL_GetMouseState(&wx, &wy);
        return toFrame(static_cast<float>(wx), static_cast<float>(wy));
    }

    // Brings the renderer, the view and the remembered size in line with the window. It asks SDL
    // for the sizes instead of trusting the event, so a late event does no harm.
    void resized() {
        if (!isFullscreen()) SDL_GetWindowSize(window(), &_windowed.width, &_windowed.height);
        int dw = 0, dh = 0;
        _context.drawableSize(&dw, &dh);
        // Without a drawable area the last good frame size is kept.
        if (dw <= 0 || dh <= 0) return;
        _backend.setFrameSize(pm::Size(static_cast<float>(dw), static_cast<float>(dh)));
        _view->setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
        // The design keeps its size and policy; only the scale follows the new frame.
        pm::Size design = _view->getDesignResolutionSize();
        _view->setDesignResolutionSize(design.width, design.height, _view->getResolutionPolicy());
    }

    void background(bool away) {
        if (away == _inBackground) return;
        _inBackground = away;
        if (away) {
            // A drag cut short by leaving the window must not stay pressed.
            _input.cancelAll();
            _app.applicationDidEnterBackground();
        } else {
            _app.applicationWillEnterForeground();
        }
    }

    // The player's first touch or key ends the demo: the bot lets go, the game is theirs.
    void handBack() {
        if (_demo) _demo->handBack();
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                _quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        resized();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        background(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        background(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        _quit = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Fingers arrive as finger events; SDL's mouse copies of them are skipped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                const pm::Vec2 at = toFrame(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    _input.mouseDown(at);
                } else {
                    _input.mouseUp(at);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                _input.mouseMove(toFrame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int dw = 0, dh = 0;
                _context.drawableSize(&dw, &dh);
                const pm::Vec2 at(e.tfinger.x * dw, e.tfinger.y * dh);
                if (e.type == SDL_FINGERDOWN) {
                    _input.fingerDown(e.tfinger.fingerId, at);
                } else if (e.type == SDL_FINGERMOTION) {
                    _input.fingerMove(e.tfinger.fingerId, at);
                } else {
                    _input.fingerUp(e.tfinger.fingerId, at);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.type == SDL_KEYDOWN && !e.key.repeat) handBack();
                if (isFullscreenKey(e.key.keysym)) {
                    // Alt+Enter's release follows its press to the fullscreen switch, and is nothing.
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) setFullscreen(!isFullscreen());
                    break;
                }
                _input.pointerAt(mouseNow());
                _input.key(hostKey(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                background(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                background(false);
                break;
            default:
                break;
        }
    }

    pm::Application& _app;
    pm::GLContext& _context;
    pm::GLRenderBackend& _backend;
    pm::GLView* _view;
    BotPilot* _demo;  // null without --bot
    WindowInput _viewInput;
    pm::input::InputMapper _input;  // sends to _viewInput
    WindowState _windowed;
    std::string _sceneShown;  // the scene last named in the debug log
    bool _inBackground = false;
    bool _quit = false;
};

// Drivers that draw where nobody sees: a window on them would run unseen until it is killed.
bool isUnseenDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool hasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0];
}

// A driver named in SDL_VIDEODRIVER is the caller's own choice and is taken as given.
bool displayMissing() {
    if (hasEnvironment("SDL_VIDEODRIVER")) return false;
    if (!hasEnvironment("DISPLAY") && !hasEnvironment("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "pellomar: there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "not set); run it with --headless to play without a window\n");
        return true;
    }
    return false;
}

}  // namespace

int runDesktopWindow(pm::Application& app, const DesktopOptions& options,
                     const TeardownHook& beforeTeardown) {
    if (displayMissing()) return 1;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "pellomar: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    if (!hasEnvironment("SDL_VIDEODRIVER") && isUnseenDriver(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr,
                     "pellomar: no display could be opened (SDL fell back to its %s driver); run it with "
                     "--headless to play without a window\n",
                     SDL_GetCurrentVideoDriver());
        SDL_Quit();
        return 1;
    }
    pm::GLContext::Options windowOptions;
    windowOptions.title = "Pellomar";
    windowOptions.visible = true;
    windowOptions.resizable = true;
    windowOptions.highDpi = true;
    windowOptions.vsync = true;
    const WindowState kept = loadWindowState(options.dataDir);
    if (options.width > 0) {
        windowOptions.width = options.width;
        windowOptions.height = options.height;
    } else if (kept.width > 0) {
        windowOptions.width = kept.width;
        windowOptions.height = kept.height;
    } else {
        defaultWindowSize(windowOptions.width, windowOptions.height);
    }
    std::string error;
    app.applicationWillLaunch();
    std::unique_ptr<pm::GLContext> context = pm::GLContext::create(windowOptions, &error);
    if (!context) {
        std::fprintf(stderr, "pellomar: %s\n", error.c_str());
        pm::Director::destroyInstance();  // with the decodes the launch began
        SDL_Quit();
        return 1;
    }
    setWindowIcon(static_cast<SDL_Window*>(context->nativeWindow()));
    int dw = 0, dh = 0;
    context->drawableSize(&dw, &dh);
    std::unique_ptr<pm::GLRenderBackend> backend =
        pm::GLRenderBackend::create(pm::Size(static_cast<float>(dw), static_cast<float>(dh)), &error);
    if (!backend) {
        std::fprintf(stderr, "pellomar: %s (%s)\n", error.c_str(), context->description().c_str());
        pm::Director::destroyInstance();
        context.reset();
        SDL_Quit();
        return 1;
    }

    pm::Director* director = pm::Director::getInstance();
    director->setRenderBackend(backend.get());
    pm::GLView* view = pm::GLView::create("Pellomar");
    view->setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
    director->setOpenGLView(view);

    int code = 1;
    pm::seedRandom(launchSeed(options));
    if (app.applicationDidFinishLaunching()) {
        std::unique_ptr<BotPilot> demo;
        if (options.bot) demo = std::make_unique<BotPilot>(GameBot::kDefaultDelay, true);
        WindowHost host(app, *context, *backend, view, demo.get());
        if (options.fullscreen) host.setFullscreen(true);
        code = host.run();
        // A size given on the command line is for that run only; a size as kept is not written again.
        const WindowState left = host.windowedSize();
        const bool moved = left.width != kept.width || left.height != kept.height;
        if (options.width == 0 && moved && !saveWindowState(options.dataDir, left))
            std::fprintf(stderr, "pellomar: cannot keep the window size in %s\n", options.dataDir.c_str());
    } else {
        std::fprintf(stderr, "pellomar: the game did not start\n");
    }
    if (beforeTeardown) beforeTeardown(code);
    // Scenes and caches go while their textures' context still exists.
    pm::Director::destroyInstance();
    backend.reset();
    context.reset();
    return code;
}
