// The score board, payout, sharing, adverts and delayed gold, on a plain layer standing in for a game.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "core/Wallet.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Scheduler.h"
#include "games/GameCatalogue.h"
#include "screens/GameOverFlow.h"
#include "tests/games/GameTestSupport.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using namespace pm;

namespace {

// Secure-data slot of the bird game's best score: finishRun seeds it, and the badge test reads the
// updated best back from it.
constexpr int kBirdBest = 30;

// Each test ends a run with finishRun, then steps the engine and inspects what appeared on the
// layer. The lookup helpers search the live node tree on every call, so they return null until the
// node they want has been added.
class FlowTest : public gametest::EngineTest {
protected:
    // A running scene whose layer plays the finished game.
    Layer* finishRun(int score, int storedBest) {
        // The score and old best go in before showFinBorder, which pays out and settles the record
        // from them before it returns.
        ValueSystem* store = ValueSystem::GetInstance();
        store->setSecureData(kSlotScore, score);
        store->setSecureData(kBirdBest, storedBest);
        Scene* scene = Scene::create();
        m_layer = Layer::create();
        scene->addChild(m_layer);
        run(scene);
        Global::GetInstance()->showFinBorder(m_layer);
        return m_layer;
    }

    Node* board() const {
        for (Node* child : m_layer->getChildren()) {
            // The board is known only by its z-order of 300, so a change to that order in the flow
            // must be repeated here.
            if (child->getLocalZOrder() == 300) return child;
        }
        return nullptr;
    }

    MenuAdvance* menu() const {
        for (Node* child : m_layer->getChildren()) {
            if (auto* m = dynamic_cast<MenuAdvance*>(child)) return m;
        }
        return nullptr;
    }

    // The board's number label at a point of the board.
    LabelAtlas* boardLabelAt(float x, float y) const {
        // The position is relative to the board, so a label is found even while the board is still
        // moving. The match is exact, which suits labels placed at whole coordinates.
        Node* b = board();
        if (!b) return nullptr;
        for (Node* child : b->getChildren()) {
            auto* label = dynamic_cast<LabelAtlas*>(child);
            if (label && label->getPosition() == Vec2(x, y)) return label;
        }
        return nullptr;
    }

    // The board's button showing the frame, or null.
    Node* button(const std::string& frame) const {
        if (!menu()) return nullptr;
        for (Node* child : menu()->getChildren()) {
            auto* item = dynamic_cast<MenuItemSpritePro*>(child);
            if (item && showsFrame(item->getNormalImage(), frame)) return item;
        }
        return nullptr;
    }

    // The stored balance, which a new fixture starts at 1000. Wallet::shownGold can lag behind it
    // while delayed gold waits.
    int gold() const { return ValueSystem::GetInstance()->getSecureData(kSlotGold); }

    // Set by finishRun and owned by the scene tree. The helpers dereference it unchecked, so call
    // finishRun first and don't use them once that scene has gone.
    Layer* m_layer = nullptr;
};

TEST_F(FlowTest, MedalLetters) {
    struct Case {
        int score;
        const char* medal;
    };
    // The scores sit on both sides of each boundary, and the upper bound belongs to the lower
    // medal: 30 still earns "d", 31 is the first "c".
    const Case cases[] = {{0, "f"},  {10, "f"}, {11, "e"},  {20, "e"},  {21, "d"},  {30, "d"},  {31, "c"},
                          {60, "c"}, {61, "b"}, {100, "b"}, {101, "a"}, {200, "a"}, {201, "s"}, {5000, "s"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GameOverFlow::medalFor(c.score), c.medal) << c.score;
}

TEST_F(FlowTest, BoardShowsMedalBadgeAndBest) {
    struct Case {
        int score, storedBest;
        const char* medal;
        bool badge;
        int best;
    };
    // Equalling the best is no record: 10 against 10 shows no badge, while 11 against 10 shows one
    // and raises the best to 11.
    const Case cases[] = {
        {0, 0, "f.png", false, 0},       {10, 10, "f.png", false, 10}, {11, 10, "e.png", true, 11},
        {200, 500, "a.png", false, 500}, {201, 0, "s.png", true, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        finishRun(c.score, c.storedBest);

        // Paid, recorded and saved at once, before the board arrives.
        EXPECT_EQ(gold(), 1000 + c.score);
        EXPECT_EQ(ValueSystem::GetInstance()->getSecureData(kBirdBest), c.best);
        EXPECT_EQ(Global::GetInstance()->m_bNewRecord, c.badge);
        // The save may still be on its way to disk, so wait for pending writes before looking for
        // the file.
        pm::FileUtils::getInstance()->waitForWrites();
        std::ifstream saved(dir() + "savegame.dat", std::ios::binary);
        EXPECT_TRUE(saved.good());
        ASSERT_EQ(activity.submits.size(), 1u);
        EXPECT_EQ(activity.submits[0].score, c.score);
        EXPECT_EQ(activity.submits[0].board, GameCatalogue::leaderboardId(kGameBird));
        EXPECT_EQ(board(), nullptr);

        step(31);
        Node* b = board();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(showsFrame(b, "board.png"));
        EXPECT_NE(childShowing(b, c.medal), nullptr);
        EXPECT_EQ(childShowing(b, "new.png") != nullptr, c.badge);
        LabelAtlas* best = boardLabelAt(390, 64);
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->getString(), std::to_string(c.best));
        // Rebuilding the fixture gives the next case 1000 gold and an empty submit list; without
        // it the size check would find two submits. The final SetUp leaves a live fixture for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(FlowTest, LeaderboardIdEndsWithTheGamesSuffix) {
    // The game must be chosen before the run ends, because the leaderboard id and best slot are
    // worked out for the current game.
    Global::GetInstance()->m_curGame = kGameCat;
    finishRun(3, 0);
    const std::string id = Global::GetInstance()->m_leaderboardId;
    EXPECT_EQ(id.substr(id.size() - 4), ".cat");
    EXPECT_EQ(Global::GetInstance()->m_bestSlot, 37);
}

TEST_F(FlowTest, ScoreCountsUpInAboutFourTenthsOfASecond) {
    finishRun(25, 0);
    step(31);  // the title and its pause
    LabelAtlas* label = boardLabelAt(390, 146);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0");

    std::vector<int> shown;
    for (int i = 0; i < 90; ++i) {
        step();
        // One sample per step, so an index in the list measures time since the board appeared. At
        // sixty steps a second, 0.9 s is about 54 steps, inside the 50 to 60 allowed below.
        shown.push_back(std::stoi(label->getString()));
    }
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 25);
    const auto firstFull = std::find(shown.begin(), shown.end(), 25) - shown.begin();
    // 0.5 s of board travel, then about 0.4 s of counting.
    EXPECT_GE(firstFull, 50);
    EXPECT_LE(firstFull, 60);
}

TEST_F(FlowTest, ZeroScoreCountsNothingAndSharesOnlyWithAnEarlierBest) {
    struct Case {
        int storedBest;
        size_t buttons;
    };
    // With no earlier best there are just the play and rank buttons; a stored best of 5 adds the
    // share button even though this run scored 0.
    for (const Case c : {Case{0, 2}, Case{5, 3}}) {
        SCOPED_TRACE(c.storedBest);
        finishRun(0, c.storedBest);
        EXPECT_EQ(gold(), 1000);
        ASSERT_EQ(activity.submits.size(), 1u);
        EXPECT_EQ(activity.submits[0].score, 0);
        step(70);
        // A zero score must leave no counting callback scheduled, as there is nothing to count up
        // to.
        EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(
            schedule_selector(Global::scoreFinSch), Global::GetInstance()));
        EXPECT_EQ(boardLabelAt(390, 146)->getString(), "0");
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->getChildrenCount(), c.buttons);
        EXPECT_EQ(button("sharescore_en.png") != nullptr, c.buttons == 3);
        TearDown();
        SetUp();
    }
}

TEST_F(FlowTest, PositionsFollowTheScreenBand) {
    struct Case {
        float frameW, frameH;
        float title, coins, board, buttons, scale, share;
    };
    // Offsets are from the centre height of 568, the same in all three frames. Title, coins and
    // board are added to it; buttons and share are subtracted, so 210 puts the buttons at 358.
    const Case cases[] = {
        {640, 1136, 270, 150, 30, 210, 1.0f, 380},  // C
        {640, 960, 220, 110, 30, 170, 0.9f, 300},   // B
        {768, 1024, 190, 90, 20, 170, 0.8f, 280},   // A
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameH);
        // The frame has to be set before the run ends, since the title and coin plate already have
        // their places when finishRun returns.
        setFrame(c.frameW, c.frameH);
        finishRun(4, 0);
        ASSERT_NE(childShowing(m_layer, "gameover.png"), nullptr);
        EXPECT_EQ(childShowing(m_layer, "gameover.png")->getPositionY(), 568 + c.title);
        EXPECT_EQ(childShowing(m_layer, "coinadd.png")->getPositionY(), 568 + c.coins);
        step(70);
        // The title has moved up 100 to make room for the board. Moved nodes are compared with a
        // tolerance, directly placed ones exactly.
        EXPECT_NEAR(childShowing(m_layer, "gameover.png")->getPositionY(), 568 + c.title + 100, 1e-3);
        EXPECT_NEAR(board()->getPositionY(), 568 + c.board, 1e-3);
        Node* play = button("start.png");
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->getPosition(), Vec2(320 - 130, 568 - c.buttons));
        EXPECT_FLOAT_EQ(play->getScale(), c.scale);
        EXPECT_EQ(button("rank.png")->getPosition(), Vec2(320 + 130, 568 - c.buttons));
        EXPECT_EQ(button("sharescore_en.png")->getPosition(), Vec2(320, 568 - c.share));
        TearDown();
        SetUp();
    }
}

TEST_F(FlowTest, GoldAmountFadesInWithItsPlate) {
    finishRun(4, 0);
    Node* plate = childShowing(m_layer, "coinadd.png");
    ASSERT_NE(plate, nullptr);
    ASSERT_FALSE(plate->getChildren().empty());
    Node* amount = plate->getChildren().at(0);
    EXPECT_EQ(amount->getDisplayedOpacity(), 0);
    step(12);
    EXPECT_GT(amount->getDisplayedOpacity(), 0);
    EXPECT_LT(amount->getDisplayedOpacity(), 255);
    // Equality in mid-fade is the real check: a number at full opacity over a half-faded plate
    // would fail here.
    EXPECT_EQ(amount->getDisplayedOpacity(), plate->getDisplayedOpacity());
    step(30);
    EXPECT_EQ(amount->getDisplayedOpacity(), 255);
}

TEST_F(FlowTest, BoardButtonsPlayRankAndShare) {
    finishRun(7, 0);
    step(70);
    const std::string id = GameCatalogue::leaderboardId(kGameBird);

    // The tap points use the offsets of the 640 by 1136 row in PositionsFollowTheScreenBand, 210
    // for the buttons and 380 for share.
    tap(320 + 130, 568 - 210);
    ASSERT_EQ(activity.leaderboards.size(), 1u);
    EXPECT_EQ(activity.leaderboards[0], id);

    tap(320, 568 - 380);
    std::ifstream shot(dir() + "camera.png", std::ios::binary);
    EXPECT_TRUE(shot.good());
    // The picture is on disk right after the tap, but the share request follows only after more
    // than 100 and at most 110 further steps.
    step(100);
    EXPECT_TRUE(activity.shares.empty());
    step(10);
    ASSERT_EQ(activity.shares.size(), 1u);
    EXPECT_EQ(activity.shares[0], dir() + "camera.png");

    Scene* before = Director::getInstance()->getRunningScene();
    tap(320 - 130, 568 - 210);
    step(50);
    EXPECT_NE(Director::getInstance()->getRunningScene(), before);
}

TEST_F(FlowTest, LeavingDuringTheCountUpForgetsTheBoard) {
    finishRun(150, 0);
    // The board appears by step 31 and travels for about 30 more, so step 65 falls early in the
    // count.
    step(65);  // counting
    Global::GetInstance()->toPrepareSceneCB(nullptr);
    m_layer = nullptr;
    // Long enough for the scene change and any leftover counting to run. Global outlives the
    // scene, so its pointers to the layer and label must be null by then.
    step(120);
    EXPECT_EQ(Global::GetInstance()->m_pGameLayer, nullptr);
    EXPECT_EQ(Global::GetInstance()->m_pBoardScoreLabel, nullptr);
    // A share asked for afterwards finds nothing to draw.
    Global::GetInstance()->takeScreenShotCB(nullptr);
    // Outlasts the share delay of about 110 steps, so a request still pending would show up.
    step(120);
    EXPECT_TRUE(activity.shares.empty());
}

TEST_F(FlowTest, InterstitialsFollowEachReasonsPeriod) {
    struct Case {
        const char* reason;
        int calls;
        int now;
        int later;
    };
    // "die" shows an advert on every fourth call and "changegame" on every sixth. "background"
    // also shows on its sixth, but only some steps later. An unknown reason shows none, even at 24
    // calls, a multiple of both periods.
    const Case cases[] = {
        {"die", 3, 0, 0},        {"die", 4, 1, 1},        {"die", 8, 2, 2},        {"changegame", 5, 0, 0},
        {"changegame", 6, 1, 1}, {"background", 6, 0, 1}, {"elsewhere", 24, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " x" + std::to_string(c.calls));
        run(Scene::create());
        for (int i = 0; i < c.calls; ++i)
            Global::GetInstance()->showFullAds(c.reason);
        EXPECT_EQ(activity.interstitials, c.now);
        step(20);
        EXPECT_EQ(activity.interstitials, c.later);
        TearDown();
        SetUp();
    }

    // A period of 0 turns the reason off: twelve calls would give three adverts at the usual
    // period of four, and here give none.
    Global::GetInstance()->m_adPeriodDie = 0;
    for (int i = 0; i < 12; ++i)
        Global::GetInstance()->showFullAds("die");
    EXPECT_EQ(activity.interstitials, 0);
}

TEST_F(FlowTest, DelayedGoldIsSavedAtOnceAndShownTogetherAfterASecond) {
    run(Scene::create());
    ValueSystem* store = ValueSystem::GetInstance();
    store->m_extra[0] = 1;  // a save past its first run, so a reload keeps its gold
    Global::GetInstance()->addGoldLater(300);
    step(30);
    // The second reward joins the wait already running: 1000 is still shown 50 steps after the
    // first call, and the full 1800 by step 65, not a second after this call.
    Global::GetInstance()->addGoldLater(500);
    EXPECT_EQ(gold(), 1800);
    // Dropping the values in memory and reading them back makes the next check depend on the save
    // alone.
    store->clearData();
    store->read();
    EXPECT_EQ(gold(), 1800) << "in the save from the call on";
    step(20);
    EXPECT_EQ(Wallet::shownGold(), 1000);
    step(15);
    EXPECT_EQ(Wallet::shownGold(), 1800);
    // Revealing the gold must not pay it again, so the balance stays at 1800 well after the wait
    // is over.
    step(120);
    EXPECT_EQ(gold(), 1800);

    // A later reward starts its own second.
    Global::GetInstance()->addGoldLater(200);
    // Brackets the new one-second wait: still 1800 at 55 steps, 2000 by 65.
    step(55);
    EXPECT_EQ(Wallet::shownGold(), 1800);
    step(10);
    EXPECT_EQ(Wallet::shownGold(), 2000);
    EXPECT_EQ(gold(), 2000);
}

}  // namespace
