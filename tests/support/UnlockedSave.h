// A save with every game unlocked, written where a run of the program will read it.
#pragma once

#include <string>

#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "engine/base/FileUtils.h"
#include "platform/desktop/activity/DesktopActivity.h"

namespace testsupport {

// Rewrites the save in `dataDir` (which a first run of the program has made, with its device
// identifier) with every locked game open; true once the file is on disk.
inline bool unlockEveryGameIn(const std::string& dataDir) {
    pm::FileUtils::getInstance()->setWritablePath(dataDir + "/");
    DesktopActivityOptions options;
    options.openUrls = false;
    installDesktopActivity(options);
    ValueSystem* store = ValueSystem::GetInstance();
    store->clearData();
    store->read();
    for (int i = 0; i < kSlotUnlockCount; ++i)
        store->unlock(kSlotUnlockFirst + i);
    // The program reads the file: it must be on disk before the run starts.
    const bool written = store->write() && pm::FileUtils::getInstance()->waitForWrites();
    uninstallDesktopActivity();
    return written;
}

}  // namespace testsupport
