#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/base/Types.h"
#include "engine/math/Mat4.h"

namespace pm {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// Tag of a node or action nobody tagged.
constexpr int kNodeTagInvalid = -1;
constexpr int kActionTagInvalid = -1;

// Base of the scene graph. Children are retained; draw order is local z-order, ties in order of arrival.
class Node : public Ref {
public:
    static const int INVALID_TAG = -1;
    // Flags passed down a visit.
    enum { FLAGS_TRANSFORM_DIRTY = 1, FLAGS_CONTENT_SIZE_DIRTY = 2, FLAGS_DIRTY_MASK = 3 };

    // An empty node, auto-released.
    static Node* create();
    Node();
    ~Node() override;
    // Sets the node up; subclasses extend it. create() returns null when it fails.
    virtual bool init();

    // Position of the anchor in the parent's space.
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const {
        *x = _position.x;
        *y = _position.y;
    }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Anchor in 0..1 of the content size; rotation and scale happen around it.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    // When true, the node's position places its bottom-left corner, whatever the anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition(ignore); }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The uniform scale (the x scale when x and y differ).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Rotation in degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    // Draw order among siblings; ties keep the order in which they were added.
    virtual void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    int getLocalZOrder() const { return _localZOrder; }
    int getZOrder() const { return _localZOrder; }
    // Stored for custom commands; the queue keeps visit order.
    void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    // Colour and opacity; displayed values multiply in the parent's when cascading is on (for that parent).
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    // When on, this node passes its displayed colour/opacity on to its children.
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    // Recomputes the displayed value from the parent's and passes it on when cascading.
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // A retained object the owner attaches; released with the node.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }
    // An unowned pointer the owner attaches.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // Adds a child (retained) with its z-order (default: its own) and tag (default: its own).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in draw order once sorted (visit sorts; sortAllChildren() sorts now).
    const Vector<Node*>& getChildren() const { return _children; }
    Vector<Node*>& getChildren() { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // Removes from the parent with cleanup (actions and schedules stopped).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Removes a child; cleanup stops its actions, schedules and listeners. Safe from the child's own
    // call-backs.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Changes a child's z-order (it then counts as arriving last among its equals).
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts children by z-order, ties by arrival.
    virtual void sortAllChildren();

    // Space conversions; "AR" variants measure from the anchor point.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;
    virtual const Mat4& getNodeToParentTransform() const;
    AffineTransform getNodeToParentAffineTransform() const { return getNodeToParentTransform().toAffine(); }
    Mat4 getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }
    // Both are kept until a transform or a parent changes anywhere, so hit tests of many nodes
    // under one parent walk its parents once.
    Mat4 getNodeToWorldTransform() const { return worldTransform(); }
    Mat4 getWorldToNodeTransform() const;
    AffineTransform getNodeToWorldAffineTransform() const { return getNodeToWorldTransform().toAffine(); }

    // Runs an action on this node (the node's action manager retains it); returns it.
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Calls update(dt) every frame at priority 0 (or the given one).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Called every frame once scheduleUpdate() was called.
    virtual void update(float dt);
    // Member selector every frame, every `interval`, `repeat` + 1 times after `delay`.
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    // Once after `delay`.
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    // Function forms, keyed by name.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Stops every schedule of this node (update included).
    void unscheduleAllCallbacks();
    void unscheduleAllSelectors() { unscheduleAllCallbacks(); }

    // Pauses or resumes this node's actions, schedules and listeners.
    virtual void pause();
    virtual void resume();

    // Lifecycle: entering and leaving a running scene (children follow), cleanup on removal.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Queues this node and its children for drawing.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Visits with the node's parent's world transform (render textures use it).
    void visit();
    // Queues this node's own drawing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);

    // The scene this node is in, or null.
    Scene* getScene() const;
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Arrival order among siblings, for stable z-order ties.
    unsigned long getOrderOfArrival() const { return _orderOfArrival; }

protected:
    // Called when the displayed colour or opacity changed; drawing nodes refresh their vertex colours.
    virtual void updateColor() {}
    // Computes the model-view transform if the parent's flags or this node's dirty flag ask for it;
    // returns the flags for the children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, long index, bool cleanup);

    Vec2 _position;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    int _localZOrder = 0;
    float _globalZOrder = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    bool _visible = true;
    Color3B _realColor, _displayedColor;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    bool _cascadeColorEnabled = false, _cascadeOpacityEnabled = false;
    RefPtr<Ref> _userObject;
    void* _userData = nullptr;
    Vector<Node*> _children;
    Node* _parent = nullptr;
    bool _reorderChildDirty = false;
    bool _running = false;
    unsigned long _orderOfArrival = 0;

    mutable Mat4 _transform;  // node to parent
    mutable bool _transformDirty = true;
    const Mat4& worldTransform() const;
    mutable Mat4 _world, _worldInverse;                        // node to world and back, as last computed
    mutable uint64_t _worldEpoch = 0, _worldInverseEpoch = 0;  // the transform epoch of each
    Mat4 _modelViewTransform;                                  // node to world, set by visit
    bool _transformUpdated = true;  // model-view must be recomputed at the next visit
    bool _contentSizeDirty = true;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
};

}  // namespace pm
