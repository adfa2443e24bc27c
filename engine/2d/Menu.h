#pragma once

#include <functional>

#include "engine/2d/Layer.h"
#include "engine/base/Event.h"
#include "engine/base/EventListener.h"

namespace pm {

class Sprite;

using ccMenuCallback = std::function<void(Ref*)>;

// A touchable item; activate() fires the call-back with the item as sender.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);
    bool initWithCallback(const ccMenuCallback& callback);
    // The hit area in the parent's space.
    virtual Rect rect() const;
    // Fires the call-back when enabled.
    virtual void activate();
    // Press feedback on and off.
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }

protected:
    bool _enabled = true;
    bool _selected = false;
    ccMenuCallback _callback;
};

// A button from sprites: normal, and optional selected and disabled images (children of the item).
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    // Content size becomes the normal image's.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback);
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }
    // Show the selected image (if any) while pressed, the disabled image (if any) while disabled.
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    virtual void updateImagesVisibility();
    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

// A layer of menu items that takes touches on them. Window-sized, centred, cascading colour and opacity.
// Fires an item on release over it; registers a swallowing touch listener (scene-graph priority) on enter.
class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };
    static Menu* create();
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    // Null-terminated list of items.
    static Menu* create(MenuItem* item, ...);
    bool init() override;
    virtual bool initWithArray(const Vector<MenuItem*>& items);

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);

    void onEnter() override;
    void onExit() override;

protected:
    // The enabled, visible item under the touch, last child first.
    virtual MenuItem* getItemForTouch(Touch* touch);

    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;
    RefPtr<EventListenerTouchOneByOne> _touchListener;
};

}  // namespace pm
