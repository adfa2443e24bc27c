/*
 * Gives callbacks of any Ref subclass one common pointer type per signature, so they can be stored
 * and called through a Ref pointer.
 */
#pragma once

namespace pm {

// Declarations are enough for pointer types and spare this header the includes.
class Ref;
class Node;

// Member-function pointer types used by schedules, call actions, notifications and menus.
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);

}  // namespace pm

// The cast from a subclass member to a Ref member also picks the overload with the matching
// signature. The object it is later called on must really be of that subclass.
#define schedule_selector(_SELECTOR) static_cast<::pm::SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<::pm::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::pm::SEL_CallFuncN>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<::pm::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<::pm::SEL_MenuHandler>(&_SELECTOR)
#define CC_SCHEDULE_SELECTOR schedule_selector
#define CC_CALLFUNC_SELECTOR callfunc_selector
#define CC_CALLFUNCN_SELECTOR callfuncN_selector
#define CC_CALLFUNCO_SELECTOR callfuncO_selector
#define CC_MENU_SELECTOR menu_selector
