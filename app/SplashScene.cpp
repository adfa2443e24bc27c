/*
 * Shows the splash picture and then hands over to the main page with no input from the player.
 * init() builds one action chain whose last step calls over(); that schedules overSch() once, and
 * overSch() creates the next scene and starts the fade. The zoom ends at 0.2 + 0.6 = 0.8 s and the
 * fade begins 0.6 s later, at about 1.4 s.
 */
#include "app/SplashScene.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "screens/HelloWorld.h"

SplashScene* SplashScene::create() {
    return pm::makeAutoreleased<SplashScene>(&SplashScene::init);
}

bool SplashScene::init() {
    if (!pm::Scene::init()) return false;
    const pm::Size win = pm::Director::getInstance()->getWinSize();
    // The action lives on our own child, so it never outlives the scene; a selector call-back
    // would retain the scene from inside it.
    pm::FiniteTimeAction* done = pm::CallFunc::create([this] { over(); });
    pm::Sprite* splash = pm::Sprite::create("Splash.png");
    if (splash) {
        splash->setPosition(pm::Vec2(win.width * 0.5f, win.height * 0.5f));
        addChild(splash, -1);
        // Scale 0 keeps the picture unseen through the delay and is the value the zoom grows from.
        splash->setScale(0);
        pm::Vector<pm::FiniteTimeAction*> steps{pm::DelayTime::create(kZoomDelay),
                                                pm::EaseSineOut::create(pm::ScaleTo::create(kZoomTime, 1.0f)),
                                                done};
        splash->runAction(pm::Sequence::create(steps));
    } else {
        // Without the picture the hand-over keeps its timing.
        runAction(pm::Sequence::createWithTwoActions(pm::DelayTime::create(kZoomDelay + kZoomTime), done));
    }
    return true;
}

void SplashScene::over() {
    scheduleOnce(schedule_selector(SplashScene::overSch), kHoldTime);
}

void SplashScene::overSch(float) {
    pm::Scene* next = HelloWorld::createScene();
    // With no next scene the splash stays up, as overSch() was scheduled for a single call.
    if (!next) return;
    pm::Director::getInstance()->replaceScene(pm::TransitionFade::create(kFadeTime, next));
}
