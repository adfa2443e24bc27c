/*
 * Converts between frame pixels and design points, and turns raw host input into events for the
 * dispatcher. Both size setters recompute the scale, which the viewport, visible area and
 * conversion methods then read. The touch entry points share one routine that keeps a Touch per
 * finger from its begin to its end or cancel, so listeners see the same object throughout. Events
 * live on the stack and are delivered before the handler returns, so a listener must not keep a
 * pointer to one.
 */
#include "engine/base/GLView.h"

#include <algorithm>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/HostHooks.h"

namespace pm {

void Touch::setTouchInfo(int id, const Vec2& point, const Vec2& pointInView, bool start) {
    _id = id;
    // On a start there is no earlier position, so previous equals current and no movement shows.
    // Later calls must save the current point before it is overwritten below.
    if (start) {
        _startPoint = _prevPoint = point;
        _startPointInView = _prevPointInView = pointInView;
    } else {
        _prevPoint = _point;
        _prevPointInView = _pointInView;
    }
    _point = point;
    _pointInView = pointInView;
}

GLView* GLView::create(const std::string& viewName) {
    return makeAutoreleased<GLView>([&](GLView* v) { v->_name = viewName; });
}

GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A bad size leaves the old size and policy in force; the sizes are divisors in updateScale().
    if (width <= 0 || height <= 0) return;
    _designSize = Size(width, height);
    _policy = policy;
    updateScale();
}

// For a 640 x 1136 design in a 1280 x 1704 frame, sx is 2 and sy is 1.5: NO_BORDER takes 2 and
// cuts height, SHOW_ALL takes 1.5 and leaves bars at the sides, EXACT_FIT keeps both and distorts.
void GLView::updateScale() {
    if (_designSize.width <= 0 || _designSize.height <= 0) return;
    float sx = _frameSize.width / _designSize.width, sy = _frameSize.height / _designSize.height;
    switch (_policy) {
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(sx, sy);
            break;
        case ResolutionPolicy::EXACT_FIT:
            _scaleX = sx;
            _scaleY = sy;
            break;
    }
}

// Centres the scaled design in the frame. In that example NO_BORDER gives (0, -284), negative
// because the design overflows, and SHOW_ALL gives (160, 0), the width of the left bar.
Vec2 GLView::getViewportOrigin() const {
    return Vec2((_frameSize.width - _designSize.width * _scaleX) / 2,
                (_frameSize.height - _designSize.height * _scaleY) / 2);
}

Size GLView::getVisibleSize() const {
    // NO_BORDER alone cuts the design, so the other policies show all of it. In the same example
    // 1280 x 1704 pixels at scale 2 show 640 x 852 points.
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        // Half of what is cut lies below the visible part: (1136 - 852) / 2 = 142 points here.
        return Vec2((_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2);
    }
    return Vec2();
}

// Flips y first, then removes the viewport offset and the scale. In that example the top pixel
// (640, 0) becomes (320, 994), which is the visible origin 142 plus the height 852. Points on the
// bars or cut-off edges are not clamped.
Vec2 GLView::frameToDesign(const Vec2& px) const {
    Vec2 o = getViewportOrigin();
    float yUp = _frameSize.height - px.y;
    return Vec2((px.x - o.x) / _scaleX, (yUp - o.y) / _scaleY);
}

Vec2 GLView::designToFrame(const Vec2& p) const {
    Vec2 o = getViewportOrigin();
    float yUp = p.y * _scaleY + o.y;
    return Vec2(p.x * _scaleX + o.x, _frameSize.height - yUp);
}

void GLView::handleTouches(EventTouch::EventCode code, int num, const intptr_t ids[], const float xs[],
                           const float ys[]) {
    std::vector<Touch*> touches;
    std::vector<RefPtr<Touch>> keep;
    for (int i = 0; i < num; ++i) {
        Vec2 px(xs[i], ys[i]);
        Vec2 pt = frameToDesign(px);
        auto it = _touches.find(ids[i]);
        Touch* t = nullptr;
        if (code == EventTouch::EventCode::BEGAN) {
            if (it != _touches.end()) continue;  // a second down for a finger already down
            t = new Touch();
            t->setTouchInfo(int(ids[i]), pt, px, true);
            _touches[ids[i]] = RefPtr<Touch>::adopt(t);
            // The extra reference keeps the touch alive if a listener feeds in an end for the same
            // finger during dispatch and so empties its map entry.
            keep.emplace_back(t);
        } else {
            if (it == _touches.end()) continue;  // moves and ups of unknown fingers are noise
            t = it->second;
            t->setTouchInfo(int(ids[i]), pt, px, false);
            // Touches live until their event is dispatched, whatever the listeners do.
            keep.emplace_back(t);
            // Erased before dispatch, so the finger's id is already free for a new begin while
            // listeners handle the end.
            if (code != EventTouch::EventCode::MOVED) _touches.erase(it);
        }
        touches.push_back(t);
    }
    if (touches.empty()) return;
    EventTouch ev;
    ev.setEventCode(code);
    ev.setTouches(touches);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&ev);
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouches(EventTouch::EventCode::BEGAN, num, ids, xs, ys);
}
void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouches(EventTouch::EventCode::MOVED, num, ids, xs, ys);
}
void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouches(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}
void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    handleTouches(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLView::handleKey(EventKeyboard::KeyCode code, bool pressed) {
    // Presses and releases are asked about separately: an interceptor that takes just the press
    // leaves the release to the game.
    if (HostHooks::interceptKey(static_cast<int>(code), pressed)) return;
    EventKeyboard ev(code, pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&ev);
}

}  // namespace pm
