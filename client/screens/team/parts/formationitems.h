#pragma once
// The checks and results of player items used on the formation screen
// that need no dialog: each check gives the refusal text, empty when the
// use may go ahead.
#include "client/screens/squad/playermenu.h"

#include <cstdint>
#include <string>

// Item codes the screen handles.
enum : std::uint32_t {
    kItemStatKeep = 1100,
    kItemRename = 88000,
    kItemLocker = kItemPlayerStorage,
    kItemJersey = 120100,
    kItemPreferredPosition = 190100,
    kItemDifficultyDown = 270100,
    kItemUniformCard = kItemReleaseToCard,
    kItemStaminaAll = 610500,
    kItemConditionAll = kItemConditionRecovery,
};

// Jersey number text from the edit dialog: 1 to 99, else the refusal.
std::u16string CheckJerseyNumber(std::u16string const& text, std::uint16_t* number);
// Locker: the squad's players already in the locker and its goalkeepers.
std::u16string CheckLocker(int capacity, int inLocker, bool alreadyInLocker, bool goalkeeper, int squadGoalkeepers);
int LockerCapacity(bool membershipActive, int membershipKind);
// Preferred-position change.
std::u16string CheckPreferredPosition(bool startingGoalkeeper, int current, int wanted, int squadGoalkeepers,
                                      bool* cancelSilently);
// AI difficulty down: true when the grade allows no lower difficulty.
bool IsDifficultyAtGradeFloor(int grade, int difficulty);
// The uniform card's grade from the stored level.
std::uint32_t UniformCardGrade(std::uint32_t storedLevel);
// A rename: Hangul syllables only.
bool IsHangulOnly(std::u16string const& name);
