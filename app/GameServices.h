#pragma once

// Installs the game-over flow (screens/) and the overlay openers (overlays/) behind Global's calls.
// The launch does it; so do hosts and tests that drive screens and games without it. Idempotent.
void installGameServices();
