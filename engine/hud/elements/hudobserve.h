#pragma once
// The HUD elements' drawing observer: called with every piece an element
// draws, its name and place on the 1600 x 1200 screen (tests, screenshots).
namespace RMHUD {

using HudDrawObserver = void (*)(const char* what, float x, float y);
void SetHudDrawObserver(HudDrawObserver observer);
void HUD_reportDraw(const char* what, float x, float y);

}  // namespace RMHUD
