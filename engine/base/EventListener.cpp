/*
 * Builds both listener kinds autoreleased; one that is neither registered nor retained does not
 * last.
 */
#include "engine/base/EventListener.h"

namespace pm {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return makeAutoreleased<EventListenerKeyboard>();
}

}  // namespace pm
