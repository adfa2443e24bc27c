#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace pm {

enum class ResolutionPolicy {
    // One uniform scale that fills the frame; what overflows is cut off.
    NO_BORDER,
    // One uniform scale that shows all of the design; bars fill the rest.
    SHOW_ALL,
    // Independent x and y scales.
    EXACT_FIT,
    // NO_BORDER's scale while it shows at least the minimum visible size, a centred part of the design
    // (setMinimumVisibleSize); on a frame where it would show less, the largest scale that shows that
    // much, and bars beyond the design.
    SHOW_AT_LEAST,
};

// The view: frame size in pixels, design resolution and the mapping between them. Hosts feed input here.
class GLView : public Ref {
public:
    // A view with the given name and a 640 x 1136 frame until the host sets one.
    static GLView* create(const std::string& viewName);
    ~GLView() override;
    const std::string& getViewName() const { return _name; }

    // Frame size in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return _frameSize; }
    // Design resolution and policy; scale = max(frameW / w, frameH / h) with NO_BORDER.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // The centred part of the design SHOW_AT_LEAST keeps on screen; the whole design until set.
    void setMinimumVisibleSize(float width, float height);
    Size getMinimumVisibleSize() const { return _minimumVisible; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The part of the design area on screen, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // That part in frame pixels (origin bottom left): the whole frame unless there are bars.
    Rect getVisibleFrameRect() const;
    // The frame has bars beside or above and below the design; nothing is drawn or touched there.
    bool hasBars() const;
    // Where the design area's origin lands in the frame, in pixels from the bottom left.
    Vec2 getViewportOrigin() const;

    // Frame pixel (origin top left) to design point (origin bottom left), and back.
    Vec2 frameToDesign(const Vec2& framePixel) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

    // Touch input in frame pixels (origin top left), dispatched at once.
    void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);
    // Key input, dispatched at once unless the host takes it (HostHooks::setKeyInterceptor). A key
    // that is a finger just now (HostHooks::isFingerKey) touches at the pointer instead, down while
    // held; its release lifts that finger whatever the keys are by then.
    void handleKey(EventKeyboard::KeyCode code, bool pressed);
    // Where a key's finger touches, in frame pixels (origin top left): the host's mouse pointer,
    // else the last touch, else the frame's middle.
    void setPointer(const Vec2& framePixel) {
        _pointer = framePixel;
        _hasPointer = true;
    }
    Vec2 getPointer() const;
    // Lifts every key's finger as cancelled (the app leaving for the background).
    void cancelKeyFingers();

    // Hosts poll this to close the window; Director::end() sets it.
    bool windowShouldClose() const { return _shouldClose; }
    void end() { _shouldClose = true; }

private:
    friend struct RefFactory;
    GLView() = default;
    void updateScale();
    bool inBar(const Vec2& framePixel, const Rect& shown) const;
    void handleTouches(EventTouch::EventCode code, int num, const intptr_t ids[], const float xs[],
                       const float ys[]);
    std::string _name;
    Size _frameSize{640, 1136};
    Size _designSize{640, 1136};
    Size _minimumVisible;
    ResolutionPolicy _policy = ResolutionPolicy::NO_BORDER;
    float _scaleX = 1, _scaleY = 1;
    bool _shouldClose = false;
    std::map<intptr_t, RefPtr<Touch>> _touches;
    std::map<int, Vec2> _keyFingers;  // by key code: where each held key's finger went down
    Vec2 _pointer;
    bool _hasPointer = false;
};

}  // namespace pm
