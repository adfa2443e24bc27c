// Global's gold that arrives a second later, and the rate reward's start (paid when the app comes
// back to the foreground). The gold itself goes through the wallet and is saved at once; what waits
// is the player's view of it.
#include "core/Global.h"
#include "core/Utility.h"
#include "core/Wallet.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UserDefault.h"

using namespace pm;

namespace {

constexpr const char* kRateTimeKey = "ratetime";

}  // namespace

void Global::addGoldLater(int amount) {
    Wallet::addGoldShownLater(amount);
}

void Global::addGoldSch(float) {
    // Gold that met within the second arrives together.
    Wallet::showHeldGold();
}

void Global::creditPendingGold() {
    Wallet::showHeldGold();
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
