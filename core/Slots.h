// Numbers of the save store's guarded slots. The per-game groups follow the save order
// bird, pants, ninja, escape, egg, baseball, soap, cat, cloud, body, race, throw, which is not
// the catalogue's game order.
#pragma once

#include <cstdint>

constexpr int kSlotScore = 0;
constexpr int kSlotGold = 1;
constexpr int kSlotLives = 2;
constexpr int kSlotRoleMaskFirst = 3;  // 3..14: bit r set = role r bought
constexpr int kSlotRoleFirst = 15;     // 15..26: selected role, 0-based
constexpr int kSlotRateVersion = 27;   // app version the rate reward was paid for
constexpr int kSlotShareVersion = 28;  // app version the share reward was paid for
constexpr int kSlotUnused = 29;
constexpr int kSlotBestFirst = 30;    // 30..41: best score
constexpr int kSlotUnlockFirst = 42;  // 42..46: baseball, cloud, body, race, throw
constexpr int kSlotCount = 47;

constexpr int kSlotGamesPerGroup = 12;
constexpr int kSlotUnlockCount = 5;

// An unlock slot holding this value means the game was bought; anything else is locked.
constexpr int32_t kUnlockMarker = 0x5A17C0DE;

// Posted on every write of the score and the gold slot, with no object.
constexpr const char* kNotificationScore = "Notification_Score";
constexpr const char* kNotificationGold = "Notification_Gold";
