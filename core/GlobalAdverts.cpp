// Global's interstitial counting: each reason shows an advert every so many times.
#include <cstdint>
#include <string>

#include "core/Global.h"
#include "core/Utility.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

using namespace pm;

// A reason not listed leaves count null and does nothing. With a period of 3, two calls only raise
// the counter; the third resets it to 0 and shows the advert.
void Global::showFullAds(const std::string& reason) {
    int32_t* count = nullptr;
    int32_t period = 0;
    if (reason == "changegame") {
        count = &m_adCountChangeGame;
        period = m_adPeriodChangeGame;
    } else if (reason == "die") {
        count = &m_adCountDie;
        period = m_adPeriodDie;
    } else if (reason == "background") {
        count = &m_adCountBackground;
        period = m_adPeriodBackground;
    }
    // A period of 0 switches the reason off, and leaving here also keeps the modulo below from
    // dividing by zero.
    if (!count || period == 0) return;
    *count += 1;
    if (*count % period != 0) return;
    *count = 0;
    if (reason == "background") {
        showInterstitialLater();
    } else {
        Utility::showInterstitial();
    }
}

void Global::showInterstitialLater() {
    // No repeats and a 0.3 second delay: showInterstitialSch runs once, later.
    Director::getInstance()->getScheduler()->schedule(schedule_selector(Global::showInterstitialSch), this,
                                                      0.0f, 0, 0.3f, false);
}

void Global::showInterstitialSch(float) {
    Director::getInstance()->getScheduler()->unschedule(schedule_selector(Global::showInterstitialSch), this);
    Utility::showInterstitial();
}
