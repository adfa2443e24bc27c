/*
 * Maps frame pixels to design points under a resolution policy, and turns the host's fingers and
 * keys into touch and keyboard events. The size setters end in updateScale, and the origins,
 * visible area and both conversions are worked out from its scales on demand. Touch input runs
 * through handleTouches, which keeps one Touch per finger id from its down to its lift or cancel
 * and sends one event for the whole batch. handleKey feeds that same path with a finger made for
 * the key, or sends a keyboard event.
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
    if (start) {
        _startPoint = _prevPoint = point;
        _startPointInView = _prevPointInView = pointInView;
    } else {
        // The previous point takes the current one before it is overwritten below, so it holds the
        // position of the call before.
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
    // A size of zero or less is ignored and the old size and policy stay, because updateScale
    // divides by the design size.
    if (width <= 0 || height <= 0) return;
    _designSize = Size(width, height);
    _policy = policy;
    updateScale();
}

void GLView::setMinimumVisibleSize(float width, float height) {
    // Negative values become 0, which updateScale reads as the whole design on that axis.
    _minimumVisible = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateScale();
}

namespace {
// Design points a frame may fall short of the minimum by and still keep NO_BORDER's scale, so that a
// frame of exactly the minimum's shape is laid out bit for bit as before.
constexpr float kShortfall = 1e-3f;
}  // namespace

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
        // Example: design 640 x 1136, minimum 640 x 960, frame 768 x 1024. The larger scale, 1.2,
        // would show only 1024 / 1.2 = 853 points of height, so the scale drops to min(768 / 640,
        // 1024 / 960) = 1.067. The design is then 683 pixels wide, which leaves bars of about 43
        // on the left and right.
        case ResolutionPolicy::SHOW_AT_LEAST: {
            float scale = std::max(sx, sy);
            // The minimum is capped at the design size, so the scale is never lowered to show more
            // than the design holds.
            const float leastW = _minimumVisible.width > 0
                                     ? std::min(_minimumVisible.width, _designSize.width)
                                     : _designSize.width;
            const float leastH = _minimumVisible.height > 0
                                     ? std::min(_minimumVisible.height, _designSize.height)
                                     : _designSize.height;
            if (_frameSize.width / scale < leastW - kShortfall ||
                _frameSize.height / scale < leastH - kShortfall)
                scale = std::min(_frameSize.width / leastW, _frameSize.height / leastH);
            _scaleX = _scaleY = scale;
            break;
        }
    }
}

Vec2 GLView::getViewportOrigin() const {
    // Negative on an axis where the design overflows: 640 x 1136 at scale 1 in a 640 x 960 frame
    // gives y = (960 - 1136) / 2 = -88.
    return Vec2((_frameSize.width - _designSize.width * _scaleX) / 2,
                (_frameSize.height - _designSize.height * _scaleY) / 2);
}

Size GLView::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    // Capped at the design, since whatever the frame shows beyond it is bar.
    if (_policy == ResolutionPolicy::SHOW_AT_LEAST)
        return Size(std::min(_frameSize.width / _scaleX, _designSize.width),
                    std::min(_frameSize.height / _scaleY, _designSize.height));
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER || _policy == ResolutionPolicy::SHOW_AT_LEAST) {
        Size v = getVisibleSize();
        // The cut is the same on both sides: with 960 of 1136 points visible, the visible part
        // starts at y = 88.
        return Vec2((_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2);
    }
    return Vec2();
}

Rect GLView::getVisibleFrameRect() const {
    const Vec2 o = getViewportOrigin();
    const Vec2 at = getVisibleOrigin();
    const Size v = getVisibleSize();
    // Where the design is cut off, the two offsets cancel (-88 + 88 = 0) and the rectangle starts
    // at the frame's edge; where there are bars, the viewport origin alone moves it inwards.
    return Rect(o.x + at.x * _scaleX, o.y + at.y * _scaleY, v.width * _scaleX, v.height * _scaleY);
}

bool GLView::hasBars() const {
    const Rect r = getVisibleFrameRect();
    // Half a pixel of slack keeps float rounding in the scales from counting as a bar.
    return r.size.width < _frameSize.width - 0.5f || r.size.height < _frameSize.height - 0.5f;
}

Vec2 GLView::frameToDesign(const Vec2& px) const {
    Vec2 o = getViewportOrigin();
    // Frame y runs down and design y runs up, so y is flipped before the viewport origin is taken
    // off; designToFrame undoes the steps in reverse order.
    float yUp = _frameSize.height - px.y;
    return Vec2((px.x - o.x) / _scaleX, (yUp - o.y) / _scaleY);
}

Vec2 GLView::designToFrame(const Vec2& p) const {
    Vec2 o = getViewportOrigin();
    float yUp = p.y * _scaleY + o.y;
    return Vec2(p.x * _scaleX + o.x, _frameSize.height - yUp);
}

bool GLView::inBar(const Vec2& framePixel, const Rect& shown) const {
    const float x = framePixel.x, yUp = _frameSize.height - framePixel.y;
    // A point outside the frame is in no bar, so a down reported there is still accepted.
    const bool inFrame = x >= 0 && x <= _frameSize.width && yUp >= 0 && yUp <= _frameSize.height;
    const bool inView = x >= shown.getMinX() - 0.5f && x <= shown.getMaxX() + 0.5f &&
                        yUp >= shown.getMinY() - 0.5f && yUp <= shown.getMaxY() + 0.5f;
    return inFrame && !inView;
}

namespace {
// Far above the ids hosts give fingers, one for each key.
constexpr intptr_t kKeyFingerBase = 1 << 20;
}  // namespace

void GLView::handleTouches(EventTouch::EventCode code, int num, const intptr_t ids[], const float xs[],
                           const float ys[]) {
    std::vector<Touch*> touches;
    // The event carries raw pointers; these references keep the touches alive until dispatchEvent
    // returns, even when the map has dropped them.
    std::vector<RefPtr<Touch>> keep;
    // Only a down is tested against the bars, so a finger that began in the view can be dragged
    // over a bar and still be followed.
    const bool bars = code == EventTouch::EventCode::BEGAN && hasBars();
    const Rect shown = bars ? getVisibleFrameRect() : Rect();
    for (int i = 0; i < num; ++i) {
        Vec2 px(xs[i], ys[i]);
        Vec2 pt = frameToDesign(px);
        // A host without a mouse pointer (a script) puts a key's finger where the last touch was.
        if (code != EventTouch::EventCode::CANCELLED && ids[i] < kKeyFingerBase) {
            // Set before the checks below, so even a finger that is then skipped moves the
            // pointer. Key fingers are left out, as they are placed at the pointer themselves.
            _pointer = px;
            _hasPointer = true;
        }
        auto it = _touches.find(ids[i]);
        Touch* t = nullptr;
        if (code == EventTouch::EventCode::BEGAN) {
            if (it != _touches.end()) continue;  // a second down for a finger already down
            // A finger put down on a bar is not the game's; its moves and lift are then unknown too.
            if (bars && inBar(px, shown)) continue;
            t = new Touch();
            t->setTouchInfo(int(ids[i]), pt, px, true);
            _touches[ids[i]] = RefPtr<Touch>::adopt(t);
            keep.emplace_back(t);
        } else {
            if (it == _touches.end()) continue;  // moves and ups of unknown fingers are noise
            t = it->second;
            t->setTouchInfo(int(ids[i]), pt, px, false);
            // Touches live until their event is dispatched, whatever the listeners do.
            keep.emplace_back(t);
            // A lifted or cancelled finger is forgotten before the dispatch, so a listener that
            // feeds in a new down with the same id starts a fresh touch.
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

Vec2 GLView::getPointer() const {
    return _hasPointer ? _pointer : Vec2(_frameSize.width / 2, _frameSize.height / 2);
}

void GLView::cancelKeyFingers() {
    // Working on a copy with the member already cleared lets listeners press or release keys
    // during the cancels without disturbing this loop.
    auto held = _keyFingers;
    _keyFingers.clear();
    for (const auto& key : held) {
        const intptr_t id = kKeyFingerBase + key.first;
        const float xs[1] = {key.second.x}, ys[1] = {key.second.y};
        handleTouchesCancel(1, &id, xs, ys);
    }
}

void GLView::handleKey(EventKeyboard::KeyCode code, bool pressed) {
    const int key = static_cast<int>(code);
    // A finger is no key: it reaches an open dialog's buttons as the mouse would.
    auto held = _keyFingers.find(key);
    // A held key is looked up first, so its release ends the touch and never reaches the
    // interceptor or the keyboard listeners.
    if (held != _keyFingers.end() || (pressed && HostHooks::isFingerKey(key))) {
        // Key code 5, for example, gets id 1048576 + 5 = 1048581, so two held keys are two
        // separate fingers.
        const intptr_t id = kKeyFingerBase + key;
        if (pressed) {
            // Repeated downs of a held key are swallowed.
            if (held != _keyFingers.end()) return;
            const Vec2 at = getPointer();
            // Recorded before the dispatch, so a listener that calls cancelKeyFingers finds this
            // finger too.
            _keyFingers[key] = at;
            const float xs[1] = {at.x}, ys[1] = {at.y};
            handleTouchesBegin(1, &id, xs, ys);
        } else {
            // Copied out before the erase makes the iterator invalid. The finger lifts where it
            // went down, even if the pointer has moved since.
            const Vec2 at = held->second;
            _keyFingers.erase(held);
            const float xs[1] = {at.x}, ys[1] = {at.y};
            handleTouchesEnd(1, &id, xs, ys);
        }
        return;
    }
    if (HostHooks::interceptKey(key, pressed)) return;
    EventKeyboard ev(code, pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&ev);
}

}  // namespace pm
