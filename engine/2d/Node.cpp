/*
 * Implements the scene-graph node: its geometry, colours, children, lifecycle and the walk that
 * queues drawing. Setters mark a node's own matrix dirty and advance one epoch shared by all
 * nodes, and world matrices are recomputed lazily when their stored epoch is behind. Adding a
 * child to a running node enters it at once, while children of a stopped node wait for onEnter.
 * Actions and schedules are handed to the Director's managers paused unless the node is running,
 * and onEnter resumes them. A visit sorts the children if needed, folds in the parent's transform
 * and dirty flags, and draws children with negative z-order before the node itself.
 */
#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Scene.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Event.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"

namespace pm {

namespace {
// Shared by all nodes and taken anew on each insert or reorder, so siblings do not tie on arrival
// and the later one gets the higher number.
unsigned long g_globalOrderOfArrival = 1;
// Moves on whenever any node's transform or parent changes: a world transform computed in the
// same epoch is still right.
uint64_t g_transformEpoch = 1;
// Must be called wherever a node-to-parent matrix or a _parent link changes; a missed call leaves
// stale world matrices in the node and its descendants. Nodes start at epoch 0 and the counter at
// 1, so the first query computes.
void transformsChanged() {
    ++g_transformEpoch;
}
}  // namespace

Node* Node::create() {
    return makeAutoreleased<Node>(&Node::init);
}

// The three pointers are fetched once and used unchecked from then on, even in the destructor, so
// the Director's managers have to outlive the node.
Node::Node() {
    Director* d = Director::getInstance();
    _scheduler = d->getScheduler();
    _actionManager = d->getActionManager();
    _eventDispatcher = d->getEventDispatcher();
}

// Children may outlive this node through other references, so their back pointers are cleared and
// the epoch advanced, which keeps them from using a world matrix that still includes this parent.
Node::~Node() {
    for (Node* c : _children)
        c->_parent = nullptr;
    transformsChanged();
    // The managers know this node by its address; entries left behind would be run on a destroyed
    // object.
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    _userObject = nullptr;
}

bool Node::init() {
    return true;
}

// ---- geometry

void Node::setPosition(const Vec2& position) {
    // An unchanged value returns early, which spares every node in the program a recomputation of
    // its cached world matrix.
    if (_position == position) return;
    _position = position;
    _transformDirty = _transformUpdated = true;
    transformsChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    // The anchor in points is derived from the fraction and the size, so both this setter and
    // setContentSize recompute it: size 100 x 50 with anchor (0.5, 1) gives (50, 50).
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    _transformDirty = _transformUpdated = true;
    transformsChanged();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    // The size enters the matrix only through the anchor offset, but the extra size flag also
    // travels down the next visit as FLAGS_CONTENT_SIZE_DIRTY.
    _transformDirty = _transformUpdated = _contentSizeDirty = true;
    transformsChanged();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    _transformDirty = _transformUpdated = true;
    transformsChanged();
}

// The uniform and single-axis setters go through the two-value overload, so an override of that
// one sees them all.
void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float sx, float sy) {
    if (_scaleX == sx && _scaleY == sy) return;
    _scaleX = sx;
    _scaleY = sy;
    _transformDirty = _transformUpdated = true;
    transformsChanged();
}

void Node::setScaleX(float sx) {
    setScale(sx, _scaleY);
}
void Node::setScaleY(float sy) {
    setScale(_scaleX, sy);
}

void Node::setRotation(float degrees) {
    if (_rotation == degrees) return;
    _rotation = degrees;
    _transformDirty = _transformUpdated = true;
    transformsChanged();
}

// Builds rotation times scale, then picks the translation that puts the anchor at the position.
// With size 100 x 50, anchor (0.5, 0.5), position (200, 100) and scale 2, the anchor is (50, 25)
// and the translation (200 - 100, 100 - 50) = (100, 50), where the bottom-left corner lands.
const Mat4& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        float x = _position.x, y = _position.y;
        // Adding the anchor here cancels its subtraction below only when unscaled and unrotated.
        // For x 10, width 100 and anchor 0.5 the corner is at 10 + 50 - 50 = 10, but at scale 2 it
        // is at 10 + 50 - 100 = -40, as scaling still happens around the anchor.
        if (_ignoreAnchorPointForPosition) {
            x += _anchorPointInPoints.x;
            y += _anchorPointInPoints.y;
        }
        float c = 1, s = 0;
        if (_rotation != 0) {
            // Clockwise in a y-up space.
            float r = -degreesToRadians(_rotation);
            c = std::cos(r);
            s = std::sin(r);
        }
        float a = c * _scaleX, b = s * _scaleX, cc = -s * _scaleY, d = c * _scaleY;
        float ax = _anchorPointInPoints.x, ay = _anchorPointInPoints.y;
        Mat4& m = _transform;
        m = Mat4();
        m.m[0] = a;
        m.m[1] = b;
        m.m[4] = cc;
        m.m[5] = d;
        m.m[12] = x - (a * ax + cc * ay);
        m.m[13] = y - (b * ax + d * ay);
        _transformDirty = false;
    }
    return _transform;
}

const Mat4& Node::worldTransform() const {
    if (_worldEpoch != g_transformEpoch) {
        // Folded from the node outwards, as it always was: the cache must not move a rounding.
        Mat4 t = getNodeToParentTransform();
        // Each parent multiplies from the left, so a point passes through the node's own matrix
        // first and the root's last.
        for (Node* p = _parent; p; p = p->_parent)
            t = p->getNodeToParentTransform() * t;
        _world = t;
        _worldEpoch = g_transformEpoch;
    }
    return _world;
}

// The inverse has its own epoch because worldTransform() may already be current while the inverse
// is not; inversion is paid for only when asked for.
Mat4 Node::getWorldToNodeTransform() const {
    if (_worldInverseEpoch != g_transformEpoch) {
        _worldInverse = worldTransform().getInversed();
        _worldInverseEpoch = g_transformEpoch;
    }
    return _worldInverse;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return worldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

// The anchor is added before the transform, as it is measured in the node's own units.
// convertToNodeSpaceAR subtracts it after the inverse for the same reason: node point (60, 30)
// with the anchor at (50, 25) becomes (10, 5).
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// Transforms all four corners and takes their extremes, since rotation or a negative scale can
// make any corner the lowest. The box is axis-aligned: 100 x 50 turned by 90 degrees gives 50 x
// 100.
Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    Vec2 p[4] = {t.transformPoint(Vec2(0, 0)), t.transformPoint(Vec2(_contentSize.width, 0)),
                 t.transformPoint(Vec2(0, _contentSize.height)),
                 t.transformPoint(Vec2(_contentSize.width, _contentSize.height))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- order, tag, visibility

void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) return;
    // With a parent, the change goes through reorderChild, which also marks the parent for sorting
    // and renews the arrival number. Without one, storing the value is enough, as insertChild
    // assigns the arrival later.
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

void Node::setVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    // visit() skips hidden nodes before reading the parent's flags, so a parent may have moved
    // unnoticed; this forces a new model-view matrix here and, through the flags, in the subtree.
    if (visible) _transformUpdated = true;
}

// ---- colour

void Node::setColor(const Color3B& color) {
    _realColor = color;
    // White is the neutral factor for a parent that does not cascade or is absent; 255 plays the
    // same part in setOpacity.
    Color3B parent = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parent = _parent->getDisplayedColor();
    updateDisplayedColor(parent);
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    uint8_t parent = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parent = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parent);
}

// Integer product over 255, rounded down: 200 under a parent's 128 gives 25600 / 255 = 100, and
// 255 leaves a channel unchanged. The recursion stops at a node that does not cascade, so its
// children keep their own colour.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor =
        Color3B(uint8_t(_realColor.r * parentColor.r / 255), uint8_t(_realColor.g * parentColor.g / 255),
                uint8_t(_realColor.b * parentColor.b / 255));
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* c : _children)
            c->updateDisplayedColor(_displayedColor);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = uint8_t(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* c : _children)
            c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    // Switching off hands the children white, which takes this node's tint out of their displayed
    // colour; their real colour is never touched.
    for (Node* c : _children)
        c->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    for (Node* c : _children)
        c->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setUserObject(Ref* object) {
    _userObject = object;
}

// ---- children

void Node::addChild(Node* child) {
    // The null checks let a null child reach the full overload, which ignores it.
    addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_tag : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that still has a parent is ignored, not moved, so it must be removed from the old
    // one first.
    if (!child || child->_parent || child == this) return;
    insertChild(child, localZOrder);
    child->_tag = tag;
    child->_parent = this;
    transformsChanged();
    // The child's model-view matrix may come from an earlier parent, and this parent may pass down
    // clean flags.
    child->_transformUpdated = true;
    // The parent link is already set, so the enter hooks can reach the parent and the scene.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
}

// Appends and leaves sorting to the next visit, so many additions in a row cost one sort.
void Node::insertChild(Node* child, int z) {
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = z;
    child->_orderOfArrival = g_globalOrderOfArrival++;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    long index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::detachChild(Node* child, long index, bool cleanup) {
    // The child may be running the very call-back that removes it; keep it alive until we are done.
    RefPtr<Node> keep(child);
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's actions and schedules stay registered; onExit has paused them if
    // this node was running, and they resume when the child enters again.
    if (cleanup) child->cleanup();
    // Cleared only after the exit hooks and cleanup, which can therefore still look up the parent.
    child->_parent = nullptr;
    transformsChanged();
    index = _children.getIndex(child);  // exit hooks may have reshuffled the children
    if (index >= 0) _children.erase(size_t(index));
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The hooks may change _children, so the loop walks a copy, and the parent check passes over
    // children that a hook has already detached.
    Vector<Node*> children = _children;
    for (Node* c : children) {
        if (c->_parent != this) continue;
        if (_running) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->_parent = nullptr;
        transformsChanged();
    }
    _children.clear();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child) return;
    _reorderChildDirty = true;
    // A new arrival number puts the child behind its equals even if its z-order stays the same:
    // arrivals 5 and 9 at z 0 become 10 and 9 when the first is reordered.
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    auto& v = _children.raw();
    // std::sort does not keep the order of equal elements; the distinct arrival numbers break each
    // tie and make the result definite.
    std::sort(v.begin(), v.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument adds the action paused while the node is not running; resume() in onEnter
    // then starts it. The schedule calls below do likewise.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    _actionManager->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// ---- schedules

void Node::scheduleUpdateWithPriority(int priority) {
    _scheduler->scheduleUpdate(this, priority, !_running, [this](float dt) {
        // update() may remove this node and drop its last other reference, so the local reference
        // keeps it alive until the call returns.
        RefPtr<Node> keep(this);
        update(dt);
    });
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0, CC_REPEAT_FOREVER, 0);
}
void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, CC_REPEAT_FOREVER, 0);
}
void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // The repeat count is of extra calls, so 0 means a single one.
    schedule(selector, 0, 0, delay);
}
void Node::unschedule(SEL_SCHEDULE selector) {
    _scheduler->unschedule(selector, this);
}
bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return _scheduler->isScheduled(selector, const_cast<Node*>(this));
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0, CC_REPEAT_FOREVER, 0, key);
}
void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, CC_REPEAT_FOREVER, 0, key);
}
void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    _scheduler->schedule(
        [this, callback](float dt) {
            // Same protection as in scheduleUpdateWithPriority: the call-back may release the node
            // it belongs to.
            RefPtr<Node> keep(this);
            callback(dt);
        },
        this, interval, repeat, delay, !_running, key);
}
void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0, 0, delay, key);
}
void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, const_cast<Node*>(this));
}
void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

// Touches only this node's registrations and leaves _running alone; onEnter and onExit are what
// carry the change to the children.
void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---- lifecycle

void Node::onEnter() {
    Vector<Node*> children = _children;
    for (Node* c : children)
        if (c->_parent == this) c->onEnter();
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    Vector<Node*> children = _children;
    for (Node* c : children)
        if (c->_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    Vector<Node*> children = _children;
    for (Node* c : children)
        if (c->_parent == this) c->onExitTransitionDidStart();
}

// Stops this node before its children. As _running is already false, a child removed during its
// own onExit is not sent the exit hooks again by detachChild.
void Node::onExit() {
    pause();
    _running = false;
    Vector<Node*> children = _children;
    for (Node* c : children)
        if (c->_parent == this) c->onExit();
}

// Goes through the whole subtree but detaches nothing; listeners go too, so a node used again must
// register its listeners, actions and schedules anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    _eventDispatcher->removeEventListenersForTarget(this);
    Vector<Node*> children = _children;
    for (Node* c : children)
        c->cleanup();
}

// ---- drawing

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    uint32_t flags = parentFlags;
    // _transformUpdated is separate from _transformDirty because a hit test between frames may
    // rebuild the local matrix and clear the latter, while the model-view matrix still needs its
    // update.
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & FLAGS_DIRTY_MASK) _modelViewTransform = parentTransform * getNodeToParentTransform();
    _transformUpdated = false;
    _contentSizeDirty = false;
    // The node's own flags are merged into the result, so one moved node makes all its visited
    // descendants recompute.
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Returns before the dirty flags are consumed, so changes made while hidden are still pending
    // when the node is shown.
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_children.empty()) {
        draw(renderer, _modelViewTransform, flags);
        return;
    }
    sortAllChildren();
    const auto& v = _children.raw();
    size_t i = 0, n = v.size();
    // The children are sorted, so the negative ones come first: with z-orders -1, 0 and 2 the
    // sequence is -1, this node, 0, 2. The count is read once, so draw() and the children's visits
    // must not add or remove children here.
    for (; i < n && v[i]->_localZOrder < 0; ++i)
        v[i]->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; i < n; ++i)
        v[i]->visit(renderer, _modelViewTransform, flags);
}

void Node::visit() {
    Mat4 parent = _parent ? _parent->getNodeToWorldTransform() : Mat4::IDENTITY;
    // The dirty flag forces the subtree's matrices to be computed from this parent matrix instead
    // of reusing those of an earlier visit.
    visit(Director::getInstance()->getRenderer(), parent, FLAGS_TRANSFORM_DIRTY);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

// Climbs to the root and tests its type, so a detached tree with a plain node as its root gives
// null.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent)
        n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

Scheduler* Node::getScheduler() const {
    return _scheduler;
}
ActionManager* Node::getActionManager() const {
    return _actionManager;
}
EventDispatcher* Node::getEventDispatcher() const {
    return _eventDispatcher;
}

}  // namespace pm
