#pragma once

// Helpers of the game-over flow that the other screens and tests share; the flow itself is on
// Global.
namespace GameOverFlow {

// Screen bands by the frame's height / width: A up to 1.334, B below 1.6, C from 1.6.
enum class ScreenBand { A, B, C };
ScreenBand screenBand();

// Medal letter for a run's score ("f" up to 10 ... "s" above 200).
const char* medalFor(int score);

}  // namespace GameOverFlow
