#pragma once

#include "core/FlowServices.h"

namespace OverlayOpeners {

// Opens the overlays on the running scene, one of each kind; installed into Global at launch
// (installGameServices). Lives as long as the program.
OverlayService& service();

}  // namespace OverlayOpeners
