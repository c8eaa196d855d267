#pragma once
// Player marks over the heads of the players on the pitch: which user
// controls each (a control mark that hops for ten frames when control
// changes hands), yellow-card and injury marks, and the name tags of the
// match's name-tag mode. Render thread only.
#include <cstdint>

namespace PlayerMarks {

constexpr std::int32_t kHopFrames = 10;
// The hop's lift at countdown c (1..10); 0 outside.
std::int32_t HopOffset(std::int32_t countdown);

// One player's control state: -1 no user, 0 the local user, 1 a user of
// the local user's side, 2 a user of the other side.
struct ControlSlot {
    std::int32_t state = -1, previous = -1, countdown = 0;
};
// Steps a slot for this frame's controlling user (-1: none) and starts a
// hop when the state changes.
void StepControl(ControlSlot& slot, std::int32_t user, std::int32_t localUser, std::int32_t userSide,
                 std::int32_t localSide);
ControlSlot& Slot(std::int32_t side, std::int32_t player);
void ResetSlots();

// The name-tag mode: 0 none, 1 names and numbers, 2 names and any other
// value, 3 user names, 4 the ball possessor's name. In a match it is the
// match record's (its source below, which the record's hotkey steps);
// without a source the element's own, 4 until set.
void SetNameTagMode(std::int32_t mode);
std::int32_t NameTagMode();
// The hotkey on the element's own mode: one down, from 0 back to 4.
void StepNameTagMode();

// Where mode 3's user names come from: the match record's users and the
// peer session's entries; unset: no user names.
struct UserNameSource {
    std::int32_t (*userCount)() = nullptr;
    const char* (*userName)(std::int32_t user) = nullptr;
    std::int32_t (*sessionEntries)() = nullptr;
    bool (*entryActive)(std::int32_t entry) = nullptr;
    // The record's name-tag mode; null: the element's own.
    std::int32_t (*nameTagMode)() = nullptr;
};
void SetUserNameSource(const UserNameSource& source);
constexpr std::int32_t kUserNames = 4;
constexpr std::int32_t kUserNameChars = 32;
// The user-name table as built (entry i, empty when none).
const char* UserNameEntry(std::int32_t i);

void Load();
void Release();
void Draw();

}  // namespace PlayerMarks
