#pragma once
// Small helpers the HUD elements share: the drawing observer (called with
// every piece an element draws, its name and place on the 1600 x 1200
// screen, for tests and screenshots), the region test and the users behind
// the controller table.
#include <cstdint>
#include <string>

struct Player;
namespace GWLAB {
class TexturedSprite;
}

namespace RMHUD {

using HudDrawObserver = void (*)(const char* what, float x, float y);
void SetHudDrawObserver(HudDrawObserver observer);
void HUD_reportDraw(const char* what, float x, float y);
// Places a sprite, draws it and reports it.
void HUD_drawAt(GWLAB::TexturedSprite& sprite, const char* what, float x, float y);

// The client's sprite groups (the bridge installs the drawing): in group 1
// item 1 is the tutorial panel of `count` middle rows and items from 13 on
// are help pages; in other groups an item is one sprite at (x, y).
using ClientSpriteDraw = void (*)(std::int32_t item, std::int32_t group, float x, float y, float alpha,
                                  std::int32_t count);
void HUD_setClientSpriteDraw(ClientSpriteDraw draw);
void HUD_drawClientSprite(std::int32_t item, std::int32_t group, float x, float y, float alpha, std::int32_t count);

// The language text of an id as UTF-8 (the language database unless a test
// sets a source; null restores it).
using HudTextSource = std::string (*)(std::int32_t id);
void HUD_setLanguageText(HudTextSource source);
std::string HUD_languageText(std::int32_t id);

// The setting "ISO_TYPE" equals the region code.
bool HUD_isoIs(const char* iso);
// The regions the HUD asks for: "chi", "jpn", "kor" and "na".
bool HUD_isChinese();
bool HUD_isJapanese();
bool HUD_isKorean();
bool HUD_isEnglish();
// The user (0..3) driving a controlled player: his controller's place in
// the 24-entry controller table / 6; 0 when it is not there.
std::int32_t HUD_userOfController(const Player* p);
// The side of a user's first controller of its six with a side (0 or 1);
// 2 for none.
std::int32_t HUD_userSide(std::int32_t user);

}  // namespace RMHUD
