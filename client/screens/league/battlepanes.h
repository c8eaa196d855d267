#pragma once
// Small helpers of the battle panels: texts, states, bars and visibility
// of layout children that may be missing (a child the layout lacks is
// skipped, never dereferenced).
#include <cstdint>
#include <string>

class CPane;

void BattleSetText(CPane* pane, std::u16string const& text);
void BattleSetColour(CPane* pane, std::uint32_t argb);
void BattleSetState(CPane* pane, int state);
int BattleGetState(CPane* pane);
void BattleShow(CPane* pane, bool shown);
bool BattleShown(CPane* pane);
void BattleSetTooltip(CPane* pane, std::u16string const& text, std::u16string const& desc = {});
// A progress bar ("prg", or the cropping kind): maximum, and position over
// `ms` (the cropping kind jumps).
void BattleSetBarMax(CPane* pane, std::int32_t max);
void BattleSetBar(CPane* pane, std::int32_t pos, int ms);
std::int32_t BattleBarPos(CPane* pane);
std::int32_t BattleBarMax(CPane* pane);
// A number-font control.
void BattleSetNumber(CPane* pane, int value, int imageSet, int alignment);
std::u16string BattleNumberText(CPane* pane);
std::u16string BattleTextOf(CPane* pane);
