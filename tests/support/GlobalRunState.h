// Global's per-run state, back to what a fresh launch has.
#pragma once

#include "app/GameServices.h"
#include "core/Global.h"
#include "core/PlayerSettings.h"

namespace testsupport {

// The game, role, pending gold and rating, advert counters and periods, the game layer and score
// board, the intro and the network time, and the host's wishes for sound and motion; the strings
// and the save are left alone.
inline void resetGlobalRunState() {
    installGameServices();
    Global* global = Global::GetInstance();
    global->m_curGame = 0;
    global->m_roleIndex = 0;
    global->m_bRatePending = false;
    global->m_goldToAdd = 0;
    global->m_adCountChangeGame = 0;
    global->m_adPeriodChangeGame = 6;
    global->m_adCountDie = 0;
    global->m_adPeriodDie = 4;
    global->m_adCountBackground = 0;
    global->m_adPeriodBackground = 6;
    global->m_bInGame = false;
    global->m_pGameLayer = nullptr;
    global->m_bNewRecord = false;
    global->m_bDemoRun = false;
    global->m_pBoardScoreLabel = nullptr;
    global->m_bIntroDone = false;
    global->m_netSeconds = 0;
    global->m_netElapsed = 0;
    PlayerSettings::forgetRun();
}

}  // namespace testsupport
