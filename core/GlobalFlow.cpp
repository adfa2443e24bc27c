// Global's game-over and overlay calls, as the screens, games and hosts name them; the work is
// done by the services screens/ and overlays/ install (core/FlowServices.h).

#include "core/Global.h"

// Replaces whatever was set before, null included. The game-over calls below test the pointer each
// time, so until a service is installed they return without effect.
void Global::setGameOverService(GameOverService* service) {
    m_pGameOverService = service;
}
// Kept apart from the game-over service, so either can be installed without the other.
void Global::setOverlayService(OverlayService* service) {
    m_pOverlayService = service;
}

void Global::showFinBorder(pm::Node* node) {
    if (m_pGameOverService) m_pGameOverService->showFinBorder(node);
}
// With no service the run is dropped silently: nothing is recorded and the caller gets no sign of
// it.
void Global::recordRun() {
    if (m_pGameOverService) m_pGameOverService->recordRun();
}
void Global::gameOverFin() {
    if (m_pGameOverService) m_pGameOverService->gameOverFin();
}
void Global::boardOverFin() {
    if (m_pGameOverService) m_pGameOverService->boardOverFin();
}
void Global::scoreFinSch(float dt) {
    if (m_pGameOverService) m_pGameOverService->scoreFinSch(dt);
}
// The sender is ignored, so a caller without one can pass null.
void Global::toPrepareSceneCB(pm::Ref*) {
    if (m_pGameOverService) m_pGameOverService->toPrepareScene();
}
void Global::enterChangeGame() {
    if (m_pGameOverService) m_pGameOverService->enterChangeGame();
}
void Global::leaderboardCB(pm::Ref*) {
    if (m_pGameOverService) m_pGameOverService->showLeaderboard();
}
void Global::takeScreenShotCB(pm::Ref*) {
    if (m_pGameOverService) m_pGameOverService->takeScreenShot();
}
// The elapsed time is dropped here, while scoreFinSch passes its own on.
void Global::shareSSSch(float) {
    if (m_pGameOverService) m_pGameOverService->shareScreenShot();
}

void Global::showLayer_store() {
    if (m_pOverlayService) m_pOverlayService->openStore();
}
void Global::showLayer_wheel() {
    if (m_pOverlayService) m_pOverlayService->openWheel();
}
void Global::showLayer_story() {
    if (m_pOverlayService) m_pOverlayService->openStory();
}
// The page is passed on unchecked.
void Global::showLayer_promote(int page) {
    if (m_pOverlayService) m_pOverlayService->openPromote(page);
}
