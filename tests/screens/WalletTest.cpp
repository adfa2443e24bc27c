// Every change of gold, roles, unlocks, reward markers and spins, made the way the player makes it,
// then read back from the file alone: a path that changes the slots without saving them fails here.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "OverlayTestSupport.h"
#include "app/GameApp.h"
#include "core/Global.h"
#include "core/JavaBridge.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "core/Wallet.h"
#include "engine/2d/Label.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/UserDefault.h"
#include "games/GameCatalogue.h"
#include "overlays/WheelLayer.h"
#include "screens/PrepareLayer.h"
#include "widgets/MenuItemSpritePro.h"

namespace {

constexpr int kBirdRoleMask = kSlotRoleMaskFirst;  // bird's groups come first in the save
constexpr int kBirdRole = kSlotRoleFirst;
constexpr int kBirdBest = kSlotBestFirst;
constexpr int kBaseballUnlock = kSlotUnlockFirst;

class WalletTest : public overlaytest::OverlayTest {
protected:
    // The current game is set before the scene is created, since the prepare screen is built for
    // that game.
    PrepareLayer* openPrepare(int game) {
        freshStage();
        Global::GetInstance()->m_curGame = game;
        runScene(PrepareLayer::createScene());
        return runningLayer<PrepareLayer>();
    }
    // A seed whose first wheel draw is `sector`.
    static long seedFor(int sector) {
        // The search leaves the generator one draw further on, so the caller has to seed again
        // with the returned value before opening the wheel.
        for (long seed = 1;; ++seed) {
            srand48(seed);
            if (WheelLayer::drawPrize() == sector) return seed;
        }
    }
};

TEST_F(WalletTest, EveryChangeIsInTheSaveTheMomentItIsMade) {
    // One way of changing the save, with the slots it must leave in the file. Slots that are not
    // listed are not checked.
    struct Row {
        const char* name;
        std::function<void()> act;
        std::map<int, int> slots;  // expected after the reload; gold starts at 6000
        std::string spinTime;      // expected after the reload
    };
    const Row rows[] = {
        {"buy the bird's second role",
         [this] {
             // Moving right selects the second role and the unlock pays 1500 for it: 6000 becomes
             // 4500, bit 1 is set in the mask and role 1 is the saved choice.
             PrepareLayer* layer = openPrepare(kGameBird);
             layer->rightCB(nullptr);
             layer->unlockLifeCB(nullptr);
         },
         {{kSlotGold, 4500}, {kBirdRoleMask, 1 << 1}, {kBirdRole, 1}},
         ""},
        {"a role too dear is not bought",
         [this] {
             PrepareLayer* layer = openPrepare(kGameBird);
             // The gold is one short of the price. Moving left from the first role wraps round to
             // the third, and a refused purchase must leave the mask, the choice and the gold as
             // they were.
             ValueSystem::GetInstance()->setSecureData(kSlotGold, 9998);
             ValueSystem::GetInstance()->write();
             layer->leftCB(nullptr);  // the third role, 9999
             layer->unlockLifeCB(nullptr);
         },
         {{kSlotGold, 9998}, {kBirdRoleMask, 0}, {kBirdRole, 0}},
         ""},
        {"unlock baseball",
         [this] { openPrepare(kGameBaseball)->guCB(nullptr); },
         {{kSlotGold, 1000}, {kBaseballUnlock, kUnlockMarker}},
         ""},
        {"play with a role owned",
         [this] {
             // The mask is set in memory and not written here, so it survives the reload only if a
             // step of this row saves the slots.
             ValueSystem::GetInstance()->setSecureData(kBirdRoleMask, 1 << 2);
             PrepareLayer* layer = openPrepare(kGameBird);
             layer->leftCB(nullptr);
             layer->playCB(nullptr);
         },
         {{kSlotGold, 6000}, {kBirdRoleMask, 1 << 2}, {kBirdRole, 2}},
         ""},
        {"the share reward", [] { Utility::onShareFin(); }, {{kSlotGold, 6500}, {kSlotShareVersion, 10}}, ""},
        {"the share reward once a version",
         [] {
             // The first call records the version along with the 500 gold; the second finds it
             // recorded and adds nothing, so the sum is 6500 and not 7000.
             Utility::onShareFin();
             Utility::onShareFin();
         },
         {{kSlotGold, 6500}, {kSlotShareVersion, 10}},
         ""},
        {"the rate reward",
         [this] {
             // The pending flag and a start time one minute before the bridge's current time are
             // what the return to the foreground needs to pay the reward.
             pm::UserDefault::getInstance()->setStringForKey("ratetime", "2026-12-23 07:59:00");
             Global::GetInstance()->m_bRatePending = true;
             m_bridge.curTime = "2026-12-23 08:00:00";
             GameApp app;
             app.applicationWillEnterForeground();
         },
         {{kSlotGold, 6500}, {kSlotRateVersion, 10}},
         ""},
        {"a wheel spin, as it starts",
         [this] {
             PrepareLayer* layer = openPrepare(kGameBird);
             // The wheel needs a network time before it can be used, and the same time becomes the
             // stamp of the spin.
             layer->receiveNetworkTime("2026-12-23 08:00:00");
             // The seed must be set before the wheel opens, because the prize is drawn on opening
             // and not on the tap.
             srand48(seedFor(2));  // 100 gold
             Global::GetInstance()->showLayer_wheel();
             advance(0.6f);
             tap(worldOf(WheelLayer::getClassInstance()->getSpinItem()));
         },
         {{kSlotGold, 6100}},
         "2026-12-23 08:00:00"},
        {"a spin stamped after the network time",
         [this] {
             // A stamp in the far future would keep the wheel waiting for good, so it is pulled
             // back to the network time, and that correction must be saved too.
             ValueSystem::GetInstance()->m_lastSpinTime = "9999-12-31 23:59:59";
             openPrepare(kGameBird)->receiveNetworkTime("2026-12-23 08:00:00");
         },
         {{kSlotGold, 6000}},
         "2026-12-23 08:00:00"},
        {"a finished run",
         [] {
             // The score of 42 is both added to the gold, giving 6042, and kept as the bird's
             // best.
             ValueSystem::GetInstance()->setSecureData(kSlotScore, 42);
             Global::GetInstance()->m_curGame = kGameBird;
             Global::GetInstance()->recordRun();
         },
         {{kSlotGold, 6042}, {kBirdBest, 42}},
         ""},
        {"offer-wall gold", [] { nativeConsumeOver(300); }, {{kSlotGold, 6300}}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ValueSystem* store = ValueSystem::GetInstance();
        // Each row starts from a file that holds 6000 gold and nothing of the row before, the spin
        // time included.
        store->clearData();
        store->setSecureData(kSlotGold, 6000);
        store->write();
        row.act();
        // Memory is wiped before reading, so every value checked below comes from the file and not
        // from what the action left behind.
        store->clearData();
        store->read();
        for (const auto& [slot, value] : row.slots)
            EXPECT_EQ(store->getSecureData(slot), value) << "slot " << slot;
        EXPECT_EQ(store->m_lastSpinTime, row.spinTime);
        freshStage();
        // Rewards may still be held back from the label when a row ends; they are released here so
        // that they cannot reach the next row.
        Wallet::showHeldGold();
    }
}

TEST_F(WalletTest, GoldOnItsWayIsInTheSaveButShownASecondLater) {
    PrepareLayer* layer = openPrepare(kGameBird);
    setGold(1000);
    Utility::onShareFin();
    EXPECT_EQ(Wallet::gold(), 1500);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "1000");
    // At 60 frames a second, 58 steps stay just inside the second of delay, and 5 more pass it.
    step(58);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "1000");
    step(5);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "1500");

    // A purchase in the second shows the gold it is paid from at once.
    ValueSystem::GetInstance()->setSecureData(kSlotShareVersion, 0);
    Utility::onShareFin();
    layer->rightCB(nullptr);
    layer->unlockLifeCB(nullptr);
    // The second reward makes 2000, and the role costs 1500. The label goes straight to 500,
    // without waiting for the held 500.
    EXPECT_EQ(layer->getGoldLabel()->getString(), "500");
    // Once the second has run out, the held reward must not be added to the label again.
    step(70);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "500");
}

}  // namespace
