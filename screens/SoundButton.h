// The sound switch on the main page and the prepare screen: one small button that shows the kept
// switch (PlayerSettings) and turns it, on whichever screen holds it.
#pragma once

#include <string>

#include "widgets/MenuItemSpritePro.h"

class SoundButton : public MenuItemSpritePro {
public:
    // Null when the button cannot be made.
    static SoundButton* create();
    SoundButton();
    ~SoundButton() override;
    bool init() override;

    // Shows the switch as it is now; observer of the switch's notification.
    void refresh(pm::Ref* sender);
    // The button of the running screen (or of the one a fade leads to), or null.
    static SoundButton* onRunningScreen();
    // The dump's "sound": the switch and where the running screen's button is, in design points.
    static std::string dumpJson();
};
