/*
 * Changes the player's saved gold, roles, unlocks, reward markers and spin time, with one write at
 * the end of each change. The slots in the store hold the truth, including gold not yet shown;
 * Global's m_goldToAdd is only the part held back from view. Rewards raise that part together with
 * the slot and schedule Global::addGoldSch, while showHeldGold drops it and cancels the schedule.
 * Checks come before the first change, so a refused purchase or reward leaves nothing to undo.
 */
#include "core/Wallet.h"

#include <algorithm>
#include <climits>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"

namespace {

ValueSystem* store() {
    return ValueSystem::GetInstance();
}

// Every change ends here: the slots are already changed, so the one write holds all of them.
void save() {
    store()->write();
}

void scheduleShow() {
    Global* global = Global::GetInstance();
    pm::Scheduler* scheduler = pm::Director::getInstance()->getScheduler();
    // A pending call is left as it is, so a second reward neither restarts the wait nor adds
    // another call.
    if (scheduler->isScheduled(schedule_selector(Global::addGoldSch), global)) return;
    scheduler->schedule(schedule_selector(Global::addGoldSch), global, 0.0f, 0, 1.0f, false);
}

// Held out of view first, so the gold label the slot's change notifies still shows the old sum.
void holdAndAdd(int amount) {
    // Summed in 64 bits so the cap works: 2147483600 plus 100 stores 2147483647, and only 47 is
    // held out of view.
    const long long sum = static_cast<long long>(Wallet::gold()) + amount;
    const int after = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
    Global* global = Global::GetInstance();
    global->m_goldToAdd += after - Wallet::gold();
    store()->setSecureData(kSlotGold, after);
}

}  // namespace

namespace Wallet {

int gold() {
    return store()->getSecureData(kSlotGold);
}

int shownGold() {
    // With 120 saved and 50 held, 70 is shown. A negative hold counts as none, so the view never
    // exceeds the save.
    return std::max(0, gold() - std::max(0, Global::GetInstance()->m_goldToAdd));
}

void addGold(int amount) {
    Global::GetInstance()->addValueToSecureData(kSlotGold, amount);
    save();
}

void addGoldShownLater(int amount) {
    if (amount <= 0) return;
    holdAndAdd(amount);
    save();
    scheduleShow();
}

bool buyRole(int roleMaskSlot, int roleSlot, int role, int price) {
    const int mask = store()->getSecureData(roleMaskSlot);
    // The role is a bit number: role 3 tests the bit worth 8. A price equal to the gold is
    // accepted.
    if (mask & (1 << role) || gold() < price) return false;
    showHeldGold();  // a purchase shows what it was paid from
    Global::GetInstance()->addValueToSecureData(kSlotGold, -price);
    store()->setSecureData(roleMaskSlot, mask | (1 << role));
    store()->setSecureData(roleSlot, role);
    save();
    return true;
}

bool unlockGame(int unlockSlot, int price) {
    if (store()->isUnlock(unlockSlot) || gold() < price) return false;
    showHeldGold();
    Global::GetInstance()->addValueToSecureData(kSlotGold, -price);
    if (unlockSlot >= kSlotUnlockFirst && unlockSlot < kSlotCount) store()->unlock(unlockSlot);
    save();
    return true;
}

void chooseRole(int roleSlot, int role) {
    store()->setSecureData(roleSlot, role);
    save();
}

bool recordRun(int bestSlot, int score) {
    // Read before the slot is overwritten; an equal score is not a new best.
    const bool best = store()->getSecureData(bestSlot) < score;
    if (best) store()->setSecureData(bestSlot, score);
    Global::GetInstance()->addValueToSecureData(kSlotGold, score);
    save();
    return best;
}

bool rewardOpen(int markerSlot) {
    // The marker holds the version last paid for: 3 is open under version 4, and paying stores 4,
    // which closes it.
    return store()->getSecureData(markerSlot) < Utility::getAppVersion();
}

bool payReward(int markerSlot, int amount) {
    if (!rewardOpen(markerSlot)) return false;
    store()->setSecureData(markerSlot, Utility::getAppVersion());
    holdAndAdd(amount);
    save();
    scheduleShow();
    return true;
}

void paySpin(int amount, const std::string& spinTime) {
    store()->m_lastSpinTime = spinTime;
    holdAndAdd(amount);
    save();
}

void showSpinPrizeLater() {
    if (Global::GetInstance()->m_goldToAdd > 0) scheduleShow();
}

void restampSpin(const std::string& spinTime) {
    store()->m_lastSpinTime = spinTime;
    save();
}

void showHeldGold() {
    Global* global = Global::GetInstance();
    // Cancelled even when nothing is held, so no earlier count runs later.
    pm::Director::getInstance()->getScheduler()->unschedule(schedule_selector(Global::addGoldSch), global);
    if (global->m_goldToAdd == 0) return;
    // Cleared before the notice, so a listener that reads shownGold() gets the full sum.
    global->m_goldToAdd = 0;
    pm::NotificationCenter::getInstance()->postNotification(kNotificationGold);
}

}  // namespace Wallet
