// Tab and Enter over a screen's buttons: the focus starts on the first that can be pressed, Tab
// passes over disabled and hidden ones and wraps, and the highlight waits for the first Tab.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "tests/games/GameTestSupport.h"
#include "widgets/KeyFocus.h"
#include "widgets/MenuAdvance.h"
#include "widgets/MenuItemSpritePro.h"

using namespace pm;

namespace {

class KeyFocusTest : public gametest::EngineTest {
protected:
    MenuItemSpritePro* button(const std::string& name) {
        auto* item =
            MenuItemSpritePro::create(spriteOrEmpty("start.png"), [this, name](Ref*) { pressed += name; });
        return item;
    }
    std::string pressed;
};

TEST_F(KeyFocusTest, TabPassesOverWhatCannotBePressedAndEnterPressesTheFocus) {
    MenuItemSpritePro* first = button("a");
    MenuItemSpritePro* disabled = button("b");
    MenuItemSpritePro* hidden = button("c");
    MenuItemSpritePro* last = button("d");
    disabled->setEnabled(false);
    MenuAdvance* menu = MenuAdvance::create();
    MenuAdvance* hiddenMenu = MenuAdvance::create();
    hiddenMenu->setVisible(false);
    menu->addChild(first);
    menu->addChild(disabled);
    hiddenMenu->addChild(hidden);
    menu->addChild(last);
    KeyFocus* focus = KeyFocus::create([=] { return std::vector<MenuItem*>{first, disabled, hidden, last}; });
    ASSERT_NE(focus, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(menu);
    scene->addChild(hiddenMenu);
    scene->addChild(focus);
    run(scene);

    // Enter works before any Tab, on the first button, with nothing highlighted.
    EXPECT_TRUE(focus->press());
    EXPECT_EQ(pressed, "a");
    EXPECT_FALSE(focus->isHighlightShown());
    EXPECT_EQ(focus->getChildrenCount(), 0u);

    // The first Tab shows where the focus is; the next passes the disabled and the hidden one.
    focus->next();
    EXPECT_TRUE(focus->isHighlightShown());
    EXPECT_EQ(focus->focused(), first);
    EXPECT_EQ(focus->getChildrenCount(), 1u);
    focus->next();
    EXPECT_EQ(focus->focused(), last);
    focus->next();
    EXPECT_EQ(focus->focused(), first);

    // A button that becomes pressable joins the round.
    disabled->setEnabled(true);
    focus->next();
    EXPECT_EQ(focus->focused(), disabled);
    EXPECT_TRUE(focus->press());
    EXPECT_EQ(pressed, "ab");
}

TEST_F(KeyFocusTest, NothingToPressLeavesEnterUnanswered) {
    MenuItemSpritePro* only = button("a");
    only->setEnabled(false);
    MenuAdvance* menu = MenuAdvance::create();
    menu->addChild(only);
    KeyFocus* focus = KeyFocus::create([=] { return std::vector<MenuItem*>{only, nullptr}; });
    Scene* scene = Scene::create();
    scene->addChild(menu);
    scene->addChild(focus);
    run(scene);
    focus->next();
    EXPECT_EQ(focus->focused(), nullptr);
    EXPECT_FALSE(focus->press());
    EXPECT_EQ(pressed, "");
}

}  // namespace
