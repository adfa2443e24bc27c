// The leaderboard file: any bytes read as scores (damaged lines skipped), and a score submitted
// over them leaves a file that reads back whole, best first, ten at most a board.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Utility.h"
#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "platform/desktop/activity/DesktopActivity.h"

namespace {

void expectRanked(const std::vector<DesktopActivity::Score>& scores, size_t most) {
    if (scores.size() > most) __builtin_trap();
    for (size_t i = 1; i < scores.size(); ++i)
        if (scores[i - 1].score < scores[i].score) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::writeScratch("leaderboard.txt", data, size);
    DesktopActivity activity{DesktopActivityOptions()};
    activity.leaderboard(Utility::kDefaultLeaderboardArg);
    activity.leaderboard("com.pellomar.bird");
    JavaResult none;
    activity.callStatic("submitScore", "(Ljava/lang/String;I)V",
                        {JavaArg::String("com.pellomar.bird"), JavaArg::Int(42)}, &none);
    pm::FileUtils::getInstance()->waitForWrites();
    const std::vector<DesktopActivity::Score> bird = activity.leaderboard("com.pellomar.bird");
    expectRanked(bird, 10);
    if (bird.empty()) __builtin_trap();  // the file was written, so at least the new score is there
    for (const DesktopActivity::Score& best : activity.leaderboard(Utility::kDefaultLeaderboardArg))
        expectRanked(activity.leaderboard(best.board), 10);
    return 0;
}
