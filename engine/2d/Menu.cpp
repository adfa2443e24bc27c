/*
 * Turns touches into button presses and lays the buttons out in a row or column. While on stage a
 * menu owns a touch listener: a touch that begins on an item marks it selected, moves shift the
 * selection, and release unselects the item and fires its call-back. The selected item and the
 * tracking state are shared by the touch handlers, the exit hook and the child-removal overrides,
 * which drop the selection before a child goes. Items with images only switch which child is
 * visible.
 */
#include "engine/2d/Menu.h"

#include <cstdarg>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

namespace pm {

// ---- MenuItem

MenuItem* MenuItem::create() {
    return create(nullptr);
}

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    return makeAutoreleased<MenuItem>([&](MenuItem* m) { m->initWithCallback(callback); });
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

// Counts neither scale nor rotation: an item of 40 x 20 at (100, 50) with a centred anchor gives
// (80, 40, 40, 20). Menu::getItemForTouch tests in the item's own space instead, where both are
// accounted for.
Rect MenuItem::rect() const {
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The call-back may remove this item or replace its call-back, so both the item and a copy of
    // the function are held until the call returns.
    RefPtr<MenuItem> keep(this);
    auto cb = _callback;
    cb(this);
}

void MenuItem::selected() {
    _selected = true;
}
void MenuItem::unselected() {
    _selected = false;
}
void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const ccMenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const ccMenuCallback& callback) {
    return makeAutoreleased<MenuItemSprite>(
        [&](MenuItemSprite* m) { return m->initWithNormalSprite(normal, selected, disabled, callback); });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const ccMenuCallback& callback) {
    // The normal image is required because it gives the item its size and is what shows when
    // another image is absent.
    if (!normal) return false;
    initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    setContentSize(normal->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Setting the same image again must do nothing, since removing it first could destroy it. The
// image must have no parent, because Node::addChild ignores a child that has one; so one node
// cannot fill two slots.
static void swapImage(MenuItemSprite* self, Node*& slot, Node* image, int z) {
    if (image == slot) return;
    if (slot) self->removeChild(slot, true);
    slot = image;
    if (image) {
        self->addChild(image, z);
        // With its anchor at the corner, the image at position (0, 0) starts at the item's
        // lower-left corner.
        image->setAnchorPoint(Vec2(0, 0));
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    swapImage(this, _normalImage, image, 0);
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    swapImage(this, _selectedImage, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    swapImage(this, _disabledImage, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Exactly one image is chosen, with the normal one as the fallback. A disabled item without a
// disabled image shows the normal one even if it is selected.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normalImage;
    if (!_enabled && _disabledImage)
        shown = _disabledImage;
    else if (_enabled && _selected && _selectedImage)
        shown = _selectedImage;
    if (_normalImage) _normalImage->setVisible(shown == _normalImage);
    if (_selectedImage) _selectedImage->setVisible(shown == _selectedImage);
    if (_disabledImage) _disabledImage->setVisible(shown == _disabledImage);
}

// ---- Menu

Menu* Menu::create() {
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::createWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    if (item) items.pushBack(item);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    return makeAutoreleased<Menu>([&](Menu* m) { return m->initWithArray(items); });
}

Menu* Menu::create(MenuItem* item, ...) {
    Vector<MenuItem*> items;
    if (item) {
        items.pushBack(item);
        va_list args;
        va_start(args, item);
        // Reading stops at the first null, so the caller must end the list with a null pointer;
        // without it the loop reads past the arguments.
        while (MenuItem* i = va_arg(args, MenuItem*))
            items.pushBack(i);
        va_end(args);
    }
    return createWithArray(items);
}

bool Menu::init() {
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    Size win = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    // Puts the menu's local origin at the window centre: in a 480 x 320 window an item at (0, 0)
    // appears at (240, 160). The align methods count on this when they spread items around zero.
    setPosition(win.width / 2, win.height / 2);
    int z = 0;
    for (MenuItem* item : items)
        addChild(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The selection is a plain pointer, so it must be cleared before the base class can release
    // the child.
    if (child == _selectedItem) _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    // As in removeChild: the touch being tracked must not reach an item that may be gone.
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onEnter() {
    Layer::onEnter();
    if (_touchListener) return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Menu::onExit() {
    // Leaving in mid-touch would otherwise keep the item highlighted and the state on tracking,
    // and onTouchBegan would refuse touches after the next enter.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) _selectedItem->unselected();
        _state = State::WAITING;
        _selectedItem = nullptr;
    }
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
    Layer::onExit();
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // Only one touch is tracked at a time; a second finger is refused until the first ends or is
    // cancelled.
    if (_state != State::WAITING || !_visible || !_enabled) return false;
    // A hidden ancestor stops drawing but not touch events, so the whole parent chain is checked
    // here.
    for (Node* p = _parent; p; p = p->getParent())
        if (!p->isVisible()) return false;
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem) return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchEnded(Touch*, Event*) {
    // The call-back may remove the menu, whose state is still written afterwards. The item is
    // unselected first, so the call-back sees it at rest, and the state stays on tracking until
    // the call-back returns. If the finger slid off all items, nothing fires.
    RefPtr<Menu> keep(this);
    if (_selectedItem) {
        RefPtr<MenuItem> item(_selectedItem);
        item->unselected();
        item->activate();
    }
    _state = State::WAITING;
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (_selectedItem) _selectedItem->unselected();
    _state = State::WAITING;
}

// The finger may slide from one item to another or off all of them; the item it was last over is
// the one onTouchEnded fires.
void Menu::onTouchMoved(Touch* touch, Event*) {
    MenuItem* current = getItemForTouch(touch);
    if (current != _selectedItem) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = current;
        if (_selectedItem) _selectedItem->selected();
    }
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    Vec2 location = touch->getLocation();
    const auto& children = _children.raw();
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i]);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(location);
        Rect r(Vec2(), item->getContentSize());
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding leaves gaps only between items. Three items 20 high with
    // padding 5 give 70, so y starts at 35 and the centres land on 25, 0 and -25, first child on
    // top. Positions are centres, which assumes the centred anchor set by initWithCallback.
    float height = -padding;
    for (Node* c : _children)
        height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : _children) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Same sum along x, first child leftmost: widths 40 and 60 with padding 5 give 105, so the
    // centres are at -32.5 and 22.5.
    float width = -padding;
    for (Node* c : _children)
        width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : _children) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace pm
