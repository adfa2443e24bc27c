// What the layers above core/ do behind Global's game-over and overlay calls: the game-over flow
// lives in screens/, the overlays in overlays/. app/ installs both at launch (installGameServices),
// so core/ never reaches up to them; until then the calls do nothing.
#pragma once

namespace pm {
class Node;
class Ref;
}  // namespace pm

// The game-over flow: the board over a finished game's layer and the scene changes that leave it.
class GameOverService {
public:
    virtual ~GameOverService() = default;
    // Title, gold and board over the game layer; records the run.
    virtual void showFinBorder(pm::Node* gameLayer) = 0;
    // Best score, leaderboard, the score paid as gold, saved.
    virtual void recordRun() = 0;
    // The steps of the board's appearance and its buttons, as the flow schedules them.
    virtual void gameOverFin() = 0;
    virtual void boardOverFin() = 0;
    virtual void scoreFinSch(float dt) = 0;
    virtual void toPrepareScene() = 0;
    virtual void enterChangeGame() = 0;
    virtual void showLeaderboard() = 0;
    virtual void takeScreenShot() = 0;
    virtual void shareScreenShot() = 0;
};

// Opens an overlay on the running scene, one of each kind at a time.
class OverlayService {
public:
    virtual ~OverlayService() = default;
    virtual void openStore() = 0;
    virtual void openWheel() = 0;
    virtual void openStory() = 0;
    // The sibling app's card `page`.
    virtual void openPromote(int page) = 0;
};
