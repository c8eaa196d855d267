#pragma once
// The battle player rows: the one display of a player (position, name,
// condition, stamina, uniform card, injury, stat total, points, background)
// that the line-up, bench, starter and simulation rows share, each row
// kind with the child indexes of its layout.
#include "client/screens/league/battlerules.h"
#include "client/ui/controls/inrctrl.h"

// Child indexes of a row kind; -1 where the row has no such child.
struct SBattleRowLayout {
    int posIcon, posName, name, stamina, stat, points, condition, injury, uniformIcon, uniformText, marker;
};
SBattleRowLayout const& BattleRowLayout(EBattleRowKind kind);

// Draws `p` on `row`; the player's static kind decides the legendary
// background.
void ShowBattlePlayerRow(CPane* row, INSTANTPLAYER const& p, EBattleRowKind kind);
