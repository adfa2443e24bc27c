// The dump's world object: names, positions in the game layer's space, floats that read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "games/WorldDump.h"
#include "tests/games/GameTestSupport.h"

using namespace pm;

namespace {

using WorldDumpTest = gametest::EngineTest;

// The check is a round trip: the written text is parsed with strtof and must equal the starting
// float exactly. That makes the number of digits matter, while the spelling of the text is left
// free.
TEST_F(WorldDumpTest, FloatsReadBackToTheSameSinglePrecisionValue) {
    // Six digits would lose the last three of these.
    const float cases[] = {1.0f / 3, 0.1f, 16777215.0f, -123.456789f, 1e-7f, 0.0f};
    for (float value : cases) {
        const std::string text = WorldWriter::floatText(value);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    }
    // Dividing by zero gives infinity, for which JSON has no number, so the writer puts null and
    // the dump still parses.
    EXPECT_EQ(WorldWriter::floatText(1.0f / 0.0f), "null");
}

TEST_F(WorldDumpTest, PositionsAreInTheGameLayersSpace) {
    Node* game = Node::create();
    game->setPosition(Vec2(100, 50));
    Node* lamp = Node::create();
    lamp->setPosition(Vec2(30, 400));
    game->addChild(lamp);
    Node* figure = Node::create();
    figure->setPosition(Vec2(5, -20));
    lamp->addChild(figure);

    WorldWriter world(game);
    world.node("lamp", lamp);
    world.node("figure", figure);
    world.node("box", nullptr);
    // The figure is at 30 + 5 = 35 and 400 - 20 = 380: the lamp's offset is added, but the game
    // layer's own (100, 50) is not. A null node keeps its key with a null value.
    EXPECT_EQ(world.json(), "{\"lamp\":{\"x\":30,\"y\":400},\"figure\":{\"x\":35,\"y\":380},\"box\":null}");
}

TEST_F(WorldDumpTest, ListsKeepTheirOrderAndRecordsNameTheirFields) {
    struct tRecord {
        float x;
        bool bOn;
    };
    const std::vector<tRecord> records = {{1.5f, true}, {-2, false}};
    const std::vector<int> lanes = {2, 0, 1};
    // A null game layer is enough here, because no node position is written.
    WorldWriter world(nullptr);
    world.integer("count", 3);
    world.flag("bJump", false);
    world.numbers("lanes", lanes);
    world.list("lights", records, [](WorldWriter& w, const tRecord& r) {
        w.number("x", r.x);
        w.flag("bOn", r.bOn);
    });
    world.object("box", [](WorldWriter& w) { w.number("speedY", 0.5f); });
    EXPECT_EQ(world.json(),
              "{\"count\":3,\"bJump\":false,\"lanes\":[2,0,1],"
              "\"lights\":[{\"x\":1.5,\"bOn\":true},{\"x\":-2,\"bOn\":false}],"
              "\"box\":{\"speedY\":0.5}}");
}

}  // namespace
