// The launch's seed, kept apart from the option parser, which the manual page's tool builds
// without the engine.
#include "engine/base/RandomSeed.h"
#include "platform/desktop/DesktopOptions.h"

long long launchSeed(const DesktopOptions& options) {
    switch (options.seedKind) {
        case DesktopOptions::Seed::Given:
            return options.seed;
        case DesktopOptions::Seed::Random:
            return pm::systemRandomSeed();
        case DesktopOptions::Seed::Default:
            break;
    }
    // Scripts and tests rely on a headless run repeating itself; a player's launches should not.
    return options.headless ? 0 : pm::systemRandomSeed();
}
