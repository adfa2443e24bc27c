#pragma once

#include "core/FlowServices.h"

// The game-over flow that Global's calls forward to, and its helpers that the other screens and
// tests share.
namespace GameOverFlow {

// The flow, installed into Global at launch (installGameServices); lives as long as the program.
GameOverService& service();

// Screen bands by the frame's height / width: A up to 1.334, B below 1.6, C from 1.6.
enum class ScreenBand { A, B, C };
ScreenBand screenBand();

// Medal letter for a run's score ("f" up to 10 ... "s" above 200).
const char* medalFor(int score);

}  // namespace GameOverFlow
