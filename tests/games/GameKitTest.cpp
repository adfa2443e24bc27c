// The game kit on a bare game: the pieces of a hit and of the end of a run a game may replace,
// the held finger, physics scenes, the role factory and the named settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/physics/PhysicsScene.h"
#include "games/GameCatalogue.h"
#include "games/HeldFinger.h"
#include "games/MiniGame.h"
#include "tests/games/GameTestSupport.h"

using namespace pm;

namespace {

// A figure and the HUD, with switches for the pieces a game may do its own way.
class KitGame : public MiniGame {
public:
    explicit KitGame(int game = kGameBird) : MiniGame(tFrameSettings(game).icon(40, 56)) {}

    // The role is chosen before the figure is built, and the figure is placed and added before the
    // HUD is set up. If the frame cannot be initialised, init fails before any of that.
    bool init() override {
        if (!initFrame()) return false;
        chooseRole();
        m_pRole = genRoleOrEmpty(0);
        m_pRole->setPosition(200, 500);
        addChild(m_pRole);
        initHud();
        return true;
    }
    // Only the immunity runs down here; nothing in this game hits the figure by itself, so each
    // hit comes from a test.
    void update(float) override { tickInvincible(); }
    void onTouchMoved(Touch*, Event*) override { ++moves; }

    using MiniGame::dieOutright;
    using MiniGame::getPhysicsWorld;

    // With all three switches off the game behaves as the frame does. Tests set them after start()
    // and before the hit, since the hooks below read them at the moment of the hit.
    bool reviveInstead = false;
    bool noShake = false;
    bool handOverAtOnce = false;
    int revives = 0;
    int moves = 0;

protected:
    // Reviving skips the frame's survive() altogether, so no immunity is granted.
    void survive() override {
        if (!reviveInstead) return MiniGame::survive();
        ++revives;
    }
    void shake() override {
        if (!noShake) MiniGame::shake();
    }
    // Calling dieOverCB directly hands the game over inside the call that ended the run, with no
    // flash to wait for.
    void flashAndHandOver() override {
        if (!handOverAtOnce) return MiniGame::flashAndHandOver();
        dieOverCB(nullptr);
    }
};

// A game whose atlas nobody loaded.
class CatKitGame : public KitGame {
public:
    // createSceneOf is given only a type, so the choice of game has to sit in a default
    // constructor.
    CatKitGame() : KitGame(kGameCat) {}
};

class GameKitTest : public gametest::EngineTest {
protected:
    // The role is stored before the scene is created because init() chooses it. The extra step
    // lets the director make the new scene the running one before the game is looked up.
    KitGame* start(int role) {
        ValueSystem::GetInstance()->setSecureData(kSlotRoleFirst, role);
        // Cleared so that a later match with the new game can only come from its own hand-over.
        Global::GetInstance()->m_pGameLayer = nullptr;
        Director::getInstance()->replaceScene(MiniGame::createSceneOf<KitGame>());
        step();
        auto* game = dynamic_cast<KitGame*>(MiniGame::runningGame());
        EXPECT_NE(game, nullptr);
        return game;
    }
};

TEST_F(GameKitTest, EachPieceOfAHitAndOfTheEndCanBeReplaced) {
    struct Case {
        const char* name;
        int role;  // lives 1, 2, 4
        bool revive, noShake, atOnce, outright;
        // 1 is playing and 2 is over, compared directly with getState().
        int state;
        float immunity;
        int revives;
        bool shaken;
        bool handedOverAtOnce;
    };
    const Case cases[] = {
        {"the frame's hit with a life left: immune", 1, false, false, false, false, 1, 1.0f, 0, false, false},
        {"a revive instead of immunity", 1, true, false, false, false, 1, 0.0f, 1, false, false},
        {"the last life: flash and shake", 0, false, false, false, false, 2, 0.0f, 0, true, false},
        {"an end without a shake", 0, false, true, false, false, 2, 0.0f, 0, false, false},
        {"a hand-over without a flash", 0, false, false, true, false, 2, 0.0f, 0, true, true},
        {"a hit that ends the run whatever the lives", 2, false, false, false, true, 2, 0.0f, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitGame* game = start(c.role);
        ASSERT_NE(game, nullptr);
        game->reviveInstead = c.revive;
        game->noShake = c.noShake;
        game->handOverAtOnce = c.atOnce;
        // The first touch only starts the run.
        tap(320, 568);
        step();
        ASSERT_EQ(game->getState(), MiniGame::kStatePlaying);

        if (c.outright) {
            game->dieOutright();
        } else {
            game->die();
        }
        // Checked before another frame runs, so the immunity is still its full second and a
        // hand-over seen here took place within the hit itself.
        EXPECT_EQ(game->getState(), c.state);
        EXPECT_FLOAT_EQ(game->getInvincibleTime(), c.immunity);
        EXPECT_EQ(game->revives, c.revives);
        EXPECT_EQ(Global::GetInstance()->m_pGameLayer == game, c.handedOverAtOnce);
        if (c.state == MiniGame::kStateOver) {
            EXPECT_EQ(MiniGame::lives(), 0);
        }
        // The shake moves the layer itself, so after three frames a position off the origin shows
        // that one is running.
        step(3);
        EXPECT_EQ(game->getPosition() != Vec2(0, 0), c.shaken);
    }
}

TEST_F(GameKitTest, AnOutrightHitEndsTheRunEvenWhileImmuneAndLeavesAnEndedRunAlone) {
    // Role 2 has four lives, so the first hit leaves three and starts the immunity; dieOutright
    // must then pass over both.
    KitGame* game = start(2);
    ASSERT_NE(game, nullptr);
    tap(320, 568);
    step();
    game->die();
    ASSERT_GT(game->getInvincibleTime(), 0);
    game->dieOutright();
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
    EXPECT_EQ(MiniGame::lives(), 0);

    // A bomb whose flash ends after a miss already ended the run gives no life back.
    game->dieOutright();
    EXPECT_EQ(MiniGame::lives(), 0);
}

TEST_F(GameKitTest, ARevivedPlayerCanBeHitAgainAtOnce) {
    KitGame* game = start(1);
    ASSERT_NE(game, nullptr);
    game->reviveInstead = true;
    tap(320, 568);
    step();
    game->die();
    // Role 1 has two lives. The first hit leaves one and revives without immunity, so this second
    // hit in the same frame counts and ends the run; `revives` stays at 1 because the last life
    // does not go through survive().
    game->die();
    EXPECT_EQ(game->revives, 1);
    EXPECT_EQ(game->getState(), MiniGame::kStateOver);
}

TEST_F(GameKitTest, EveryTouchHandlerAGameOverridesIsCalled) {
    KitGame* game = start(0);
    ASSERT_NE(game, nullptr);
    down(320, 568);
    move(330, 560);
    move(340, 550);
    up(340, 550);
    // Only the two moves count; the touch going down and coming up adds nothing.
    EXPECT_EQ(game->moves, 2);
}

TEST_F(GameKitTest, APhysicsGameLivesInAPhysicsScene) {
    // The second template argument picks the scene type; a game in a plain scene, as below, gets
    // null for its physics world.
    run(MiniGame::createSceneOf<KitGame, PhysicsScene>());
    auto* game = dynamic_cast<KitGame*>(MiniGame::runningGame());
    ASSERT_NE(game, nullptr);
    EXPECT_NE(dynamic_cast<PhysicsScene*>(game->getParent()), nullptr);
    EXPECT_NE(game->getPhysicsWorld(), nullptr);

    KitGame* plain = start(0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getPhysicsWorld(), nullptr);
}

TEST_F(GameKitTest, TheRoleFactoryGivesAFigureWithoutItsArt) {
    run(MiniGame::createSceneOf<CatKitGame>());
    auto* game = dynamic_cast<KitGame*>(MiniGame::runningGame());
    ASSERT_NE(game, nullptr);
    // init() positions the figure at once, so the factory has to return a node even when the art
    // is absent; a null would crash there.
    EXPECT_NE(game->getRole(), nullptr);
}

TEST(FrameSettingsTest, KeyAndRoleSlotComeFromTheCatalogue) {
    const MiniGame::tFrameSettings cat(kGameCat);
    EXPECT_STREQ(cat.key, "cat");
    EXPECT_EQ(cat.roleSlot, kGameInfoTable[kGameCat].roleSlot);

    // An index outside the catalogue is the bird's, as the catalogue's own fallback.
    const MiniGame::tFrameSettings lost(kGameCount);
    EXPECT_STREQ(lost.key, kGameInfoTable[kGameBird].key);
    EXPECT_EQ(lost.roleSlot, kGameInfoTable[kGameBird].roleSlot);

    MiniGame::tFrameSettings cloud(kGameCloud);
    // The setters can be chained, each working on the same settings object.
    cloud.icon(40, 56).iconBelowTop(38);
    EXPECT_FLOAT_EQ(cloud.iconDrop, 38);
}

TEST(HeldFingerTest, OnlyTheFirstFingerDownIsHeldAndOnlyItLetsGo) {
    RefPtr<Touch> a(new Touch()), b(new Touch());
    // The RefPtr holds its own reference besides the one from `new`; dropping the latter leaves
    // the RefPtr as sole owner, so the touches are freed at the end of the test.
    a->release();
    b->release();
    struct Step {
        const char* what;
        bool press;
        Touch* touch;
        bool answer;
        Touch* held;
    };
    // The rows share one finger and run in order, each starting from what the previous one left
    // held. Releasing null while none is held must answer false: the empty state is not a touch
    // that can let go.
    const Step steps[] = {
        {"a comes down: held", true, a.get(), true, a.get()},
        {"b comes down: a stays held", true, b.get(), false, a.get()},
        {"b lifts: nothing changes", false, b.get(), false, a.get()},
        {"a lifts: none is held", false, a.get(), true, nullptr},
        {"a lifts again: nothing to let go", false, a.get(), false, nullptr},
        {"no touch lifts: nothing", false, nullptr, false, nullptr},
        {"b comes down: held", true, b.get(), true, b.get()},
    };
    HeldFinger finger;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.press ? finger.press(s.touch) : finger.release(s.touch), s.answer);
        EXPECT_EQ(finger.get(), s.held);
        EXPECT_EQ(finger.isHeld(), s.held != nullptr);
    }
}

TEST(ScoreClockTest, TheFirstPointWaitsItsOwnTimeAndThenOneEveryPeriod) {
    struct Case {
        const char* name;
        float first, period;
        // Two seconds are 120 frames and the point comes in the next one, 121. The clock then
        // restarts from the full period: 121 + 61 = 182 and 182 + 61 = 243 for one second, 121 +
        // 121 = 242 for two.
        std::vector<int> pointFrames;  // frames of play, counted from 1, in the first 300
    };
    const Case cases[] = {
        {"race: two seconds, then one", 2, 1, {121, 182, 243}},
        {"escape: two seconds each", 2, 2, {121, 242}},
        {"at once, then every frame", 0, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniGame::ScoreClock clock(c.first, c.period);
        std::vector<int> frames;
        // Stops once as many points have come as the row lists; the limit of 300 frames ends the
        // loop if a point fails to come.
        for (int frame = 1; frame <= 300 && frames.size() < c.pointFrames.size(); ++frame) {
            if (clock.tick()) frames.push_back(frame);
        }
        EXPECT_EQ(frames, c.pointFrames);
        // After the first point the clock runs on the period and not on the first wait, so no more
        // than one period can be left.
        EXPECT_LE(clock.left(), c.period);
    }
}

}  // namespace
