/*
 * Turns touches into button presses for a menu, following one of three touch modes. onEnter
 * registers a touch listener and onExit removes it; in between, onTouchBegan picks an item and
 * starts tracking, moves shift or cancel the selection, and the release or the press itself goes
 * through fire(), which runs the item's call-back and then plays the click. The inherited _state
 * and _selectedItem carry a press from one handler to the next. A call-back may take the menu off
 * the stage, so the handlers hold references around it.
 */
#include "widgets/MenuAdvance.h"

#include "core/Utility.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

using namespace pm;

MenuAdvance* MenuAdvance::create() {
    return createWithArray(Vector<MenuItem*>());
}

MenuAdvance* MenuAdvance::create(MenuItem* item, ...) {
    va_list args;
    va_start(args, item);
    MenuAdvance* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

MenuAdvance* MenuAdvance::createWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    if (item) items.pushBack(item);
    return createWithArray(items);
}

// Reads on until a null pointer, so the caller's list must end with one; a null first item gives
// an empty menu.
MenuAdvance* MenuAdvance::createWithItems(MenuItem* item, va_list args) {
    Vector<MenuItem*> items;
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*))
        items.pushBack(i);
    return createWithArray(items);
}

MenuAdvance* MenuAdvance::createWithArray(const Vector<MenuItem*>& items) {
    return pm::makeAutoreleased<MenuAdvance>([&](MenuAdvance* menu) { return menu->initWithArray(items); });
}

bool MenuAdvance::initWithArray(const Vector<MenuItem*>& items) {
    if (!Menu::initWithArray(items)) return false;
    const Size win = Director::getInstance()->getWinSize();
    m_activeRect = Rect(0, 0, win.width, win.height);
    return true;
}

MenuItem* MenuAdvance::getItemForTouch(Touch* touch) {
    const Vec2 location = touch->getLocation();
    const auto& children = getChildren();
    // Later children are drawn on top, so the search runs backwards. The test comes before the
    // decrement, which keeps the unsigned index from wrapping when there are no children.
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        // The origin is negative, so subtracting it adds the left and lower margins to the size. A
        // 100-point width with margins -16 and 16 gives 100 + 16 + 16 = 132, from -16 to 116.
        Rect hit(m_touchMargin.origin.x, m_touchMargin.origin.y,
                 size.width + m_touchMargin.size.width - m_touchMargin.origin.x,
                 size.height + m_touchMargin.size.height - m_touchMargin.origin.y);
        if (hit.containsPoint(local)) return item;
    }
    return nullptr;
}

void MenuAdvance::fire(MenuItem* item) {
    // The call-back may take this menu off the stage; stay alive until the sound is played.
    RefPtr<MenuAdvance> keep(this);
    // The item may lose its last reference along with the menu while its own call-back is running.
    RefPtr<MenuItem> keepItem(item);
    item->activate();
    if (!m_clickSound.empty()) Utility::playSFX(m_clickSound, false, 0.5f, 1.0f);
}

bool MenuAdvance::onTouchBegan(Touch* touch, Event*) {
    // While one touch is tracked, a second finger is refused. Returning false also leaves the
    // touch to the listeners behind.
    if (_state != State::WAITING || !isVisible()) return false;
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }

    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem) return false;

    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    // Nothing of the menu may be used after this call, since the call-back can drop its last
    // reference.
    if (m_touchMode == kMenuModePress) fire(_selectedItem);
    return true;
}

void MenuAdvance::onTouchMoved(Touch* touch, Event*) {
    if (m_touchMode == kMenuModeNormal) {
        MenuItem* current = getItemForTouch(touch);
        // The selection may become empty and fill again, as the state stays on tracking until the
        // release.
        if (current != _selectedItem) {
            if (_selectedItem) _selectedItem->unselected();
            _selectedItem = current;
            if (_selectedItem) _selectedItem->selected();
        }
        return;
    }
    // 64 is 8 points squared, measured per move event: a jump of 9 cancels, while a slow drag in
    // steps of 5 never does. The selection stays set, so the release has to check the state.
    if (_selectedItem && touch->getDelta().lengthSquared() > 64.0f) {
        _selectedItem->unselected();
        _state = State::WAITING;
    }
}

void MenuAdvance::onTouchEnded(Touch*, Event*) {
    // The state is reset after the call-back, which may take this menu off the stage.
    RefPtr<MenuAdvance> keep(this);
    // Copied first, because leaving the stage during the call-back may clear the member.
    MenuItem* item = _selectedItem;
    switch (m_touchMode) {
        case kMenuModeNormal:
            // The item can be null if the finger ended off every button, and one disabled during
            // the press does not fire. The highlight goes before the call-back runs.
            if (item && item->isEnabled()) {
                item->unselected();
                fire(item);
            }
            break;
        case kMenuModeScroll:
            if (_state == State::TRACKING_TOUCH && item) {
                item->unselected();
                fire(item);
            }
            break;
        case kMenuModePress:
            if (_state == State::TRACKING_TOUCH && item) item->unselected();
            break;
        default:
            break;
    }
    _state = State::WAITING;
}

void MenuAdvance::onTouchCancelled(Touch*, Event*) {
    if (_selectedItem) _selectedItem->unselected();
    _state = State::WAITING;
}

void MenuAdvance::onEnter() {
    // The engine menu's own listener is left out: this one replaces it.
    Layer::onEnter();

    m_pTouchListener = EventListenerTouchOneByOne::create();
    // Fixed on entry: changing m_touchMode later changes how moves and releases are handled, but
    // not whether touches reach the layers below.
    m_pTouchListener->setSwallowTouches(m_touchMode != kMenuModeScroll);
    m_pTouchListener->onTouchBegan = PM_CALLBACK_2(MenuAdvance::onTouchBegan, this);
    m_pTouchListener->onTouchMoved = PM_CALLBACK_2(MenuAdvance::onTouchMoved, this);
    m_pTouchListener->onTouchEnded = PM_CALLBACK_2(MenuAdvance::onTouchEnded, this);
    m_pTouchListener->onTouchCancelled = PM_CALLBACK_2(MenuAdvance::onTouchCancelled, this);

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (m_fixedPriority != 0) {
        dispatcher->addEventListenerWithFixedPriority(m_pTouchListener, m_fixedPriority);
    } else {
        dispatcher->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
    }
}

void MenuAdvance::onExit() {
    // The menu's own step forgets a press in progress, so the menu takes touches when added again.
    Menu::onExit();
    // A fixed-priority listener is tied to no node, so it must be removed by hand; its call-backs
    // hold a bare pointer to this menu.
    if (m_pTouchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener = nullptr;
    }
}
