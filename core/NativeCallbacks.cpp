// What the activity calls back; both hosts deliver these on the main thread.
#include <cstdio>

#include "core/Global.h"
#include "core/JavaBridge.h"
#include "core/Utility.h"
#include "core/Wallet.h"
#include "engine/base/NotificationCenter.h"

void nativeAlertHandler(const std::string& message, const std::string& button) {
    Utility::alertViewHandler(message, button);
}

void nativeShareFin() {
    Utility::onShareFin();
}

// The notification carries no state, so an observer has to ask for it.
void nativeVideoChanged() {
    pm::NotificationCenter::getInstance()->postNotification(kNotificationVideoStateChange);
}

// The gold is added before the alert is shown, so it does not depend on the player's answer. In
// UTF-8 the longest message takes 12 + 11 + 1 = 24 of the 64 bytes.
void nativeConsumeOver(int amount) {
    Global* global = Global::GetInstance();
    Wallet::addGold(amount);
    char message[64];
    std::snprintf(message, sizeof message, "获得%i金币", amount);
    Utility::showAlertView("恭喜", message, {global->getString("Common_OK")});
}
