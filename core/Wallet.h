// The one place where the player's gold, bought roles, chosen roles, unlocked games, reward markers
// and wheel spins change. Each call changes its slots and saves them in the same write, so a crash
// keeps a change whole or not at all: never a reward marked paid without its gold, a role without
// its price taken, a spin stamped without its prize, nor a prize without its stamp.
//
// Gold of a reward or a spin is in the save from its call on; the player sees it arrive a second
// later (Global::addGoldLater's count), which is only the view.
#pragma once

#include <string>

namespace Wallet {

// The gold in the save.
int gold();
// The gold the player is shown: the save's, less what is still on its way into view.
int shownGold();

// Adds gold (negative takes it, never below 0) and saves; shown at once. A run's score and the
// offer wall's credit.
void addGold(int amount);
// Pays gold that the player sees arrive a second later (Global::addGoldLater); saved at once.
void addGoldShownLater(int amount);
// Takes `price` for `role` and marks it bought and chosen; false, with nothing changed, when it
// is owned already or the gold is short.
bool buyRole(int roleMaskSlot, int roleSlot, int role, int price);
// Takes `price` and marks the game bought; false, with nothing changed, when it is bought already
// or the gold is short. A game whose unlock slot is not one of the five is only charged.
bool unlockGame(int unlockSlot, int price);
// Stores the chosen role.
void chooseRole(int roleSlot, int role);
// A finished run: its score as the game's best when higher (true then) and as gold.
bool recordRun(int bestSlot, int score);

// Whether the one-time reward behind `markerSlot` (rate or share) is still to be paid this version.
bool rewardOpen(int markerSlot);
// Pays the reward: marker and gold in one save, the gold shown a second later; false when it was
// paid already for this version.
bool payReward(int markerSlot, int gold);

// A wheel spin, at its start: the prize and the spin time in one save. The prize is kept out of
// view until showSpinPrizeLater (the wheel's stop) or showHeldGold.
void paySpin(int gold, const std::string& spinTime);
// Counts the held prize into view a second from now.
void showSpinPrizeLater();
// Rewrites the stored spin time (one later than the network time counts as a spin made now).
void restampSpin(const std::string& spinTime);

// Gold held out of view is shown at once (the app leaving, a purchase that needs the truth).
void showHeldGold();

}  // namespace Wallet
