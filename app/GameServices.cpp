/*
 * Joins core to the screens and overlays by handing Global a pointer to each one's service.
 */
#include "app/GameServices.h"

#include "core/Global.h"
#include "overlays/OverlayOpeners.h"
#include "screens/GameOverFlow.h"

void installGameServices() {
    Global* global = Global::GetInstance();
    global->setGameOverService(&GameOverFlow::service());
    global->setOverlayService(&OverlayOpeners::service());
}
