// Global's gold paid later: rewards that add up for a second before they are saved, and the rate
// reward's start (paid when the app comes back to the foreground).
#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UserDefault.h"

using namespace pm;

namespace {

constexpr const char* kRateTimeKey = "ratetime";

}  // namespace

void Global::addGoldLater(int amount) {
    // Rewards that meet within the second add up; the one pending step pays them all.
    m_goldToAdd += amount;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(schedule_selector(Global::addGoldSch), this)) return;
    scheduler->schedule(schedule_selector(Global::addGoldSch), this, 0.0f, 0, 1.0f, false);
}

void Global::addSpinPrizeLater(int gold, const std::string& spinTime) {
    m_spinTimeToSave = spinTime;
    addGoldLater(gold);
}

const std::string& Global::getLastSpinTime() const {
    return m_spinTimeToSave.empty() ? ValueSystem::GetInstance()->m_lastSpinTime : m_spinTimeToSave;
}

void Global::addGoldSch(float) {
    Director::getInstance()->getScheduler()->unschedule(schedule_selector(Global::addGoldSch), this);
    const int amount = m_goldToAdd;
    m_goldToAdd = 0;
    ValueSystem* store = ValueSystem::GetInstance();
    if (!m_spinTimeToSave.empty()) {
        store->m_lastSpinTime = m_spinTimeToSave;
        m_spinTimeToSave.clear();
    }
    addValueToSecureData(kSlotGold, amount);
    store->write();
}

void Global::creditPendingGold() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(schedule_selector(Global::addGoldSch), this) && m_goldToAdd == 0 &&
        m_spinTimeToSave.empty())
        return;
    addGoldSch(0);
}

void Global::gotoRating() {
    if (Utility::isDateAvail()) {
        m_bRatePending = true;
        auto* settings = pm::UserDefault::getInstance();
        settings->setStringForKey(kRateTimeKey, Utility::getCurTime());
        settings->flush();
    }
    Utility::rateThisApp();
}
