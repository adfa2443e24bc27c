/*
 * Checks the screen shown before a game starts: unlocking the game and buying roles, the start and
 * change-game buttons, the moving scenery, and the layout for different window shapes. Tests open
 * it through the fixture's open(), except the background draw, which needs no scene. They then
 * call the button callbacks directly or advance frames, and read the outcome from the layer's
 * getters, the gold, the numbered save slots and the recorded bridge calls. Loops that need an
 * untouched save call clearData() before they open the screen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "ScreenTestSupport.h"
#include "core/Global.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "games/GameCatalogue.h"
#include "screens/HelloWorld.h"
#include "screens/PrepareLayer.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

namespace {

constexpr float kW = 640;
constexpr float kH = 1136;

class PrepareLayerTest : public screentest::GameScreenTest {
protected:
    // The game is chosen before the scene is created because the layer reads m_curGame while it is
    // being built. The layer belongs to its scene, so a pointer from one open() must not be used
    // after the next.
    PrepareLayer* open(int game) {
        freshStage();
        Global::GetInstance()->m_curGame = game;
        runScene(PrepareLayer::createScene());
        auto* layer = runningLayer<PrepareLayer>();
        // EXPECT, not ASSERT: a fatal assertion returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_NE(layer, nullptr);
        return layer;
    }
    static Global* global() { return Global::GetInstance(); }
    static ValueSystem* values() { return ValueSystem::GetInstance(); }
};

TEST_F(PrepareLayerTest, UnlockingAGameCostsExactly5000) {
    struct Case {
        int gold;
        bool unlocks;
        int goldAfter;
    };
    // The price itself, one less, and more than the price: 5000 leaves 0, 4999 is refused and kept
    // whole, 7000 leaves 2000.
    for (const Case& c : {Case{5000, true, 0}, Case{4999, false, 4999}, Case{7000, true, 2000}}) {
        SCOPED_TRACE(c.gold);
        values()->clearData();
        // Drops the calls of the previous round, so the alert count below belongs to this case
        // alone.
        m_activity.calls.clear();
        PrepareLayer* layer = open(kGameBaseball);
        setGold(c.gold);
        ASSERT_FALSE(layer->isGameUnlock());
        layer->guCB(nullptr);
        EXPECT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(layer->isGameUnlock(), c.unlocks);
        // Baseball's unlock is stored under 42, cloud's under 43; these are not the kGame values.
        EXPECT_EQ(values()->isUnlock(42), c.unlocks);
        EXPECT_EQ(layer->getStartItem()->isVisible(), c.unlocks);
        EXPECT_EQ(layer->getUnlockGameItem()->isVisible(), !c.unlocks);
        const auto alerts = m_activity.alerts();
        if (c.unlocks) {
            EXPECT_TRUE(alerts.empty());
            // An unlocked game shows Start as well, so Change Game moves from the centre at 320 to
            // 460.
            EXPECT_FLOAT_EQ(layer->getChangeGameItem()->getPositionX(), kW / 2 + 140);
        } else {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].title, "");
            EXPECT_EQ(alerts[0].message, global()->getString("Store_NotEnoughMoney"));
            // The vector comparison also fixes the order: Cancel comes first, OK second.
            EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{global()->getString("Common_Cancel"),
                                                                   global()->getString("Common_OK")}));
        }
    }
}

TEST_F(PrepareLayerTest, UnlockingIsSavedAtOnce) {
    PrepareLayer* layer = open(kGameCloud);
    setGold(5000);
    layer->guCB(nullptr);
    // The values in memory are dropped and read back, so the checks hold only if guCB itself
    // stored both the unlock and the spent gold.
    values()->clearData();
    values()->read();
    EXPECT_TRUE(values()->isUnlock(43));
    EXPECT_EQ(gold(), 0);
}

TEST_F(PrepareLayerTest, NotEnoughGoldWithTheGateClosedOffersOnlyOk) {
    PrepareLayer* layer = open(kGameBird);
    Utility::setJailbroken(false);
    // Together with setJailbroken(false), this time keeps the gate closed. No gold is set, so the
    // test relies on starting with less than the 1500 that role 1 costs.
    m_activity.curTime = "2014-07-11 08:59:59";
    layer->rightCB(nullptr);
    layer->unlockLifeCB(nullptr);
    const auto alerts = m_activity.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, global()->getString("Store_NotEnoughMoneyNotReward"));
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{global()->getString("Common_OK")});
}

TEST_F(PrepareLayerTest, BuyingRoleOneWithExactly1500) {
    PrepareLayer* layer = open(kGameBird);
    setGold(1500);
    layer->rightCB(nullptr);
    ASSERT_EQ(layer->getRole(), 1);
    ASSERT_NE(layer->getRoleBuyItem(), nullptr);
    EXPECT_FALSE(layer->getStartItem()->isEnabled());
    layer->unlockLifeCB(nullptr);
    EXPECT_EQ(gold(), 0);
    // Owned roles are bits: role n is 1 << n, so role 1 is 2 and role 2 is 4.
    EXPECT_EQ(values()->getSecureData(3) & 2, 2);  // bird's role mask
    EXPECT_EQ(values()->getSecureData(15), 1);     // and its chosen role
    // Gold and slots change at once, but the store node is rebuilt a moment later. The checks at
    // 0.05 s and 0.12 s stand on either side of that moment.
    advance(0.05f);
    EXPECT_NE(layer->getRoleBuyItem(), nullptr);  // not yet rebuilt
    EXPECT_FALSE(layer->getStartItem()->isEnabled());
    advance(0.07f);
    EXPECT_EQ(layer->getHeartCount(), 2);
    EXPECT_EQ(layer->getRoleBuyItem(), nullptr);
    EXPECT_TRUE(layer->getStartItem()->isEnabled());
    EXPECT_EQ(layer->getStartItem()->getColor(), pm::Color3B(255, 255, 255));
}

TEST_F(PrepareLayerTest, ASecondTapBeforeTheRebuildChargesNothing) {
    for (int role : {1, 2}) {
        SCOPED_TRACE(role);
        values()->clearData();
        PrepareLayer* layer = open(kGameBird);
        const int price = kRoleTable[role].price;
        // Enough for two purchases, so a second charge would show. With 3000 for role 1, one
        // charge leaves 1500 and two would leave 0; with only 1500 the second tap would be refused
        // for lack of gold and prove nothing.
        setGold(2 * price);
        for (int i = 0; i < role; ++i)
            layer->rightCB(nullptr);
        layer->unlockLifeCB(nullptr);
        advance(0.03f);
        ASSERT_NE(layer->getRoleBuyItem(), nullptr) << "the button is still there";
        layer->unlockLifeCB(nullptr);
        EXPECT_EQ(gold(), price);
        // Runs past the rebuild, to show that the second tap left no delayed charge behind either.
        advance(0.2f);
        EXPECT_EQ(gold(), price);
    }

    // The same rule for unlocking a game, here with no frame between the taps: 10000 must become
    // 5000, not 0.
    values()->clearData();
    PrepareLayer* layer = open(kGameBaseball);
    setGold(2 * kGameUnlockPrice);
    layer->guCB(nullptr);
    layer->guCB(nullptr);
    EXPECT_EQ(gold(), kGameUnlockPrice);
}

TEST_F(PrepareLayerTest, BuyingWithTooLittleGoldChangesNothing) {
    PrepareLayer* layer = open(kGameCat);
    setGold(1499);
    layer->rightCB(nullptr);
    layer->unlockLifeCB(nullptr);
    EXPECT_EQ(gold(), 1499);
    EXPECT_EQ(values()->getSecureData(10), 0);  // cat's role mask
    EXPECT_EQ(m_activity.alerts().size(), 1u);
    // Longer than the delay after a real purchase, so a rebuild started by the refused one would
    // have removed the button by now.
    advance(0.3f);
    EXPECT_NE(layer->getRoleBuyItem(), nullptr);
}

TEST_F(PrepareLayerTest, CatAndBaseballUseTheirOwnSaveSlots) {
    // The save order swaps cat and baseball; buying must land in the right mask.
    struct Case {
        int game, maskSlot, roleSlot;
    };
    for (const Case& c : {Case{kGameCat, 10, 22}, Case{kGameBaseball, 8, 20}}) {
        SCOPED_TRACE(c.game);
        values()->clearData();
        // A locked game sells no roles, so baseball has to be unlocked before its screen is built.
        // The cat sells them without this.
        values()->unlock(42);
        PrepareLayer* layer = open(c.game);
        setGold(1500);
        layer->rightCB(nullptr);
        layer->unlockLifeCB(nullptr);
        EXPECT_EQ(values()->getSecureData(c.maskSlot), 2);
        EXPECT_EQ(values()->getSecureData(c.roleSlot), 1);
    }
}

TEST_F(PrepareLayerTest, BrowsingToAnUnownedRoleDisablesStart) {
    PrepareLayer* layer = open(kGameBird);
    MenuItemSpritePro* start = layer->getStartItem();
    EXPECT_TRUE(start->isEnabled());
    layer->rightCB(nullptr);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(start->getColor(), pm::Color3B(130, 130, 130));
    // A tap on the disabled button starts nothing.
    tap(start->getPosition());
    advance(0.7f);
    EXPECT_EQ(runningLayer<PrepareLayer>(), layer);
    EXPECT_FALSE(global()->m_bInGame);
    layer->leftCB(nullptr);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(start->getColor(), pm::Color3B(255, 255, 255));
    // Browsing wraps both ways and is never stored.
    layer->leftCB(nullptr);
    // Three roles, 0 to 2: left from 0 gives 2, and right from 2 gives 0 again.
    EXPECT_EQ(layer->getRole(), 2);
    layer->rightCB(nullptr);
    EXPECT_EQ(layer->getRole(), 0);
    EXPECT_EQ(values()->getSecureData(15), 0);
}

TEST_F(PrepareLayerTest, LockedGameHidesStartCentresChangeGameAndSellsNoRoles) {
    PrepareLayer* layer = open(kGameThrow);
    EXPECT_FALSE(layer->getStartItem()->isVisible());
    EXPECT_TRUE(layer->getUnlockGameItem()->isVisible());
    EXPECT_FLOAT_EQ(layer->getChangeGameItem()->getPositionX(), kW / 2);
    // Looks at roles 0, 1 and 2 in turn; the last step wraps back to role 0.
    for (int role = 0; role < 3; ++role) {
        EXPECT_EQ(layer->getRoleBuyItem(), nullptr) << "role " << layer->getRole();
        layer->rightCB(nullptr);
    }
}

TEST_F(PrepareLayerTest, RoleTwoUnownedIsAShadowRoleOneIsNot) {
    PrepareLayer* layer = open(kGameBird);
    auto* frames = pm::SpriteFrameCache::getInstance();
    layer->rightCB(nullptr);  // role 1
    ASSERT_NE(layer->getRoleFigure(), nullptr);
    // Frame names count roles from 1, so role 1 uses bird_role2 and role 2 uses bird_role3.
    EXPECT_TRUE(layer->getRoleFigure()->isFrameDisplayed(frames->getSpriteFrameByName("bird_role2_0.png")));
    EXPECT_EQ(layer->getRoleNameFrame(), "bird_role2_en.png");
    layer->rightCB(nullptr);  // role 2
    ASSERT_NE(layer->getRoleFigure(), nullptr);
    EXPECT_TRUE(
        layer->getRoleFigure()->isFrameDisplayed(frames->getSpriteFrameByName("bird_role3_shadow_0.png")));
    EXPECT_EQ(layer->getRoleNameFrame(), "nameunlock.png");
    // Hearts grow with the role: 1 for role 0, 2 for role 1 and 4 for role 2.
    EXPECT_EQ(layer->getHeartCount(), 4);
    // Once bought, role 2 shows itself.
    values()->setSecureData(3, 4);
    // The mask was written directly, without a purchase, so the node is rebuilt by hand to pick up
    // bit 4, which is role 2.
    layer->genStoreNode();
    EXPECT_TRUE(layer->getRoleFigure()->isFrameDisplayed(frames->getSpriteFrameByName("bird_role3_0.png")));
    EXPECT_EQ(layer->getRoleNameFrame(), "bird_role3_en.png");
}

TEST_F(PrepareLayerTest, BackKeyIsChangeGame) {
    open(kGameBird);
    backKey();
    // The count goes up in the callback itself, before the move to the other screen has finished.
    EXPECT_EQ(global()->m_adCountChangeGame, 1);
    advance(0.8f);
    EXPECT_NE(runningLayer<HelloWorld>(), nullptr);
}

TEST_F(PrepareLayerTest, SixthChangeOfGameShowsAnInterstitial) {
    for (int i = 0; i < 6; ++i) {
        // The count of changes lives in Global, not in the layer, so it carries over although each
        // pass builds a new screen. The wait lets one scene change finish before the next open().
        open(kGameBird)->changeGameCB(nullptr);
        advance(0.8f);
    }
    EXPECT_EQ(m_activity.countOf("showInterstitial"), 1);
}

TEST_F(PrepareLayerTest, StartStoresTheRoleAndRunsTheGame) {
    values()->setSecureData(3, 2);  // role 1 owned
    PrepareLayer* layer = open(kGameBird);
    layer->rightCB(nullptr);
    layer->playCB(nullptr);
    // The flag and the chosen role are set within playCB; only the change of scene needs the
    // frames advanced below.
    EXPECT_TRUE(global()->m_bInGame);
    EXPECT_EQ(values()->getSecureData(15), 1);
    advance(0.8f);
    EXPECT_EQ(runningLayer<PrepareLayer>(), nullptr);
    EXPECT_EQ(PrepareLayer::getClassInstance(), nullptr);  // the screen is gone with its scene
}

TEST_F(PrepareLayerTest, BuildingTheScreenClearsInGame) {
    // Set before opening, so a false afterwards shows that opening the screen changed it.
    global()->m_bInGame = true;
    open(kGameBird);
    EXPECT_FALSE(global()->m_bInGame);
    EXPECT_EQ(global()->m_roleName, "bird");
}

TEST_F(PrepareLayerTest, GoldLabelFollowsTheGoldSlot) {
    setGold(42);
    PrepareLayer* layer = open(kGameBird);
    ASSERT_NE(layer->getGoldLabel(), nullptr);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "42");
    // No frame is stepped and nothing is rebuilt: the label must change as soon as the gold does.
    setGold(1234);
    EXPECT_EQ(layer->getGoldLabel()->getString(), "1234");
}

TEST_F(PrepareLayerTest, BackgroundVariantsAreDrawnAtRandom) {
    struct Case {
        int game;
        std::set<std::string> frames;
    };
    const Case cases[] = {
        {kGameBird, {"bird_bg_0.png", "bird_bg_1.png", "bird_bg_2.png"}},
        {kGamePant, {"pant_bg_0.png", "pant_bg_1.png", "pant_bg_2.png"}},
        {kGameNinja, {"ninja_bg_0.png", "ninja_bg_1.png"}},
        {kGameEgg, {"egg_bg.png"}},
    };
    // A fixed seed repeats the same drand48 draws on each run. If three variants are equally
    // likely, 40 draws miss one of them with a chance of about 3 * (2/3)^40, under one in a
    // million.
    srand48(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            Global::GetInstance()->m_curGame = c.game;
            auto* layer = PrepareLayer::create();
            seen.insert(layer->getBackgroundFrame());
            layer->cleanup();  // never shown: stop its figure's animation now
        }
        // Comparing whole sets catches a variant that is not drawn as well as a frame that does
        // not belong to the game.
        EXPECT_EQ(seen, c.frames);
    }
}

TEST_F(PrepareLayerTest, BackgroundLayoutsAndScrolling) {
    struct Case {
        int game;
        bool second;
        pm::Vec2 secondAt;
    };
    const Case cases[] = {
        {kGameBird, true, {kW / 2 + kW - 1, kH / 2}},
        {kGameEgg, true, {kW / 2, kH / 2 + kH - 1}},
        {kGameEscape, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        PrepareLayer* layer = open(c.game);
        // ASSERT, because the lines below use the second copy through its pointer.
        ASSERT_EQ(layer->getBackground2() != nullptr, c.second);
        if (!c.second) {
            continue;
        }
        EXPECT_EQ(layer->getBackground2()->getPosition(), c.secondAt);
        // Well past one wrap (20 points a second) the two copies still meet edge to edge.
        layer->update(40.0f);
        // For the bird, 40 s at 20 points a second is 800 points, more than the 639 between its
        // copies. One more second checks that an ordinary step after the jump keeps the gap.
        layer->update(1.0f);
        const pm::Vec2 a = layer->getBackground1()->getPosition();
        const pm::Vec2 b = layer->getBackground2()->getPosition();
        // The egg background is stacked upwards, so its gap is on y: 1135 points. The bird's is on
        // x: 639.
        if (c.game == kGameEgg) {
            EXPECT_FLOAT_EQ(std::abs(a.y - b.y), kH - 1);
        } else {
            EXPECT_FLOAT_EQ(std::abs(a.x - b.x), kW - 1);
        }
    }
}

TEST_F(PrepareLayerTest, GroundStripsStayEdgeToEdge) {
    PrepareLayer* layer = open(kGamePant);  // fastest ground, 600 points a second
    ASSERT_NE(layer->getGround1(), nullptr);
    // 568 - 400 + 3 = 171.
    EXPECT_FLOAT_EQ(layer->getGround1()->getPositionY(), static_cast<int>(kH / 2 - 400) + 3);
    // 240 frames are 4 s, or 2400 points at this speed, so the strips wrap several times during
    // the loop.
    for (int i = 0; i < 240; ++i) {
        step();
        const float a = layer->getGround1()->getPositionX();
        const float b = layer->getGround2()->getPositionX();
        ASSERT_FLOAT_EQ(std::abs(a - b), kW - 1) << "frame " << i;
        // A strip centred at -320 has just left the window. One frame moves it 10 points, so it
        // may overshoot to about -330 before it is put back; 11 leaves a point for rounding.
        ASSERT_GT(std::min(a, b), -kW / 2 - 11);
    }
}

TEST_F(PrepareLayerTest, ThrowShipsComeBackAfterLeaving) {
    PrepareLayer* layer = open(kGameThrow);
    const auto& ships = layer->getShips();
    ASSERT_EQ(ships.size(), 2u);
    for (pm::Node* group : ships) {
        EXPECT_GE(group->getTag(), 300);
        EXPECT_LE(group->getTag(), 800);
        EXPECT_EQ(group->getChildrenCount(), 6u);
    }
    // The second group starts more than a window width behind the first, so they do not cross
    // together.
    EXPECT_GT(ships.at(1)->getPositionX(), ships.at(0)->getPositionX() + kW);
    int resets = 0;
    float lastX[2] = {ships.at(0)->getPositionX(), ships.at(1)->getPositionX()};
    // 1800 frames, or 30 s at 60 frames a second.
    for (int i = 0; i < 60 * 30; ++i) {
        step();
        for (int g = 0; g < 2; ++g) {
            const float x = ships.at(g)->getPositionX();
            // Ships travel left, so an x that grows can only mean the group was put back on the
            // right.
            if (x > lastX[g]) {
                ++resets;
                EXPECT_GT(x, kW) << "a reset group starts off screen to the right";
            }
            // 800 / 60 is one frame's travel at 800 points a second, the top of the tag range
            // checked above. Two such frames past -128 give a limit of about -154.7.
            ASSERT_GT(x, -128 - 2 * 800.0f / 60);
            lastX[g] = x;
        }
    }
    // At least three resets between two groups means that one of them has come back at least
    // twice, so the reset itself repeats.
    EXPECT_GT(resets, 2);
}

TEST_F(PrepareLayerTest, ScreenBandsPlaceTheRows) {
    struct Case {
        float fw, fh;
        float menuY, startY, roleScale, unlockScale;
    };
    const Case cases[] = {
        {768, 1024, kH / 2 + 190, kH / 2 - 130, 0.8f, 0.8f},  // A: 1.333
        {640, 960, kH / 2 + 240, kH / 2 - 110, 0.9f, 0.8f},   // B: 1.5
        {640, 1136, kH / 2 + 310, kH / 2 - 126, 1.0f, 1.0f},  // C: 1.775
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fh / c.fw);
        // The band follows from the window's height divided by its width, so the new size must be
        // in place before the screen is built. The expected positions stay in design points: in
        // band A the menu is at 568 + 190 = 758.
        restartDirector(c.fw, c.fh);
        PrepareLayer* layer = open(kGameBaseball);
        EXPECT_FLOAT_EQ(layer->getMenuY(), c.menuY);
        EXPECT_FLOAT_EQ(layer->getStartItem()->getPositionY(), c.startY);
        EXPECT_FLOAT_EQ(layer->getRoleNode()->getScale(), c.roleScale);
        EXPECT_FLOAT_EQ(layer->getUnlockGameItem()->getScale(), c.unlockScale);
    }
}

TEST_F(PrepareLayerTest, DamagedRoleSlotShowsTheFirstRole) {
    // Roles run from 0 to 2, so 7 fits none and must not be used as an index.
    values()->setSecureData(15, 7);
    PrepareLayer* layer = open(kGameBird);
    EXPECT_EQ(layer->getRole(), 0);
    EXPECT_EQ(layer->getHeartCount(), 1);
}

TEST_F(PrepareLayerTest, OneLiveScreenAtATime) {
    PrepareLayer* layer = open(kGameBird);
    EXPECT_EQ(PrepareLayer::getClassInstance(), layer);
}

}  // namespace
