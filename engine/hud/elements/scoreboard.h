#pragma once
// The scoreboard: the box at the top centre with the match clock, the
// score, the team names, a substitution-pending mark and a momentum icon per
// team, the sponsor logo under the clock, and the added-time box. Its texts
// come from the stadium clock's texts and the team names the HUD sets each
// frame; one static group of sprites, loaded and released with the HUD.
// Render thread only.
#include "engine/hud/overlay/anim2d.h"
#include "engine/render/textures/sprites.h"

#include <cstdint>
#include <string>

namespace Scoreboard {

// Everything one draw reads, gathered from the match and the renderer.
struct Frame {
    float centreX = 800.0f, midTop = 0.0f;
    std::int32_t clockSeconds = 0;      // the match clock
    std::int32_t regulationMinutes = 0; // nominal minutes up to the running period
    std::string minutes, seconds;       // the clock texts
    std::string homeScore, awayScore;
    std::string homeName, awayName;
    std::int32_t momentum[2] = {1, 1};
    bool replay = false;  // a saved highlight plays: momentum icons at level 2
    std::uint32_t timerCount = 0;  // the tick timer, for the marks' animations
};

struct SubstitutionMark {
    GWLAB::ImageSprite image;
    float x = 0, y = 0;
    std::int32_t lastSecond = -1;
    std::int32_t remaining = 0;
    std::int32_t blinkCountdown = 5;
    bool pending = false, justStarted = false, unfoldDue = false;
    std::uint32_t animStart = 0;
    RenderManager::Anim2D::ScaleAnimation unfold, fold;
    RenderManager::Anim2D::ScaleAnimation* current = &fold;

    void Reset();
    void SetPending(bool on);
    bool IsPending() const { return pending; }
    // The per-frame step; true when the mark draws.
    bool Update(std::int32_t clockSecond, std::uint32_t timerCount);
};

struct AddedTimeBox {
    RenderManager::Anim2D::SeqAnimation sequence;
    RenderManager::Anim2D::ScaleAnimation grow, settle;
    RenderManager::Anim2D::EaseCurve curves[2];
    GWLAB::ImageSprite image;
    GWLAB::StringSprite text;
    std::string label;
    float frameCounter = 0;
    RenderManager::Anim2D::AnimValue value;
    bool shown = false;

    void Load(std::int32_t videoMode);
    // True when the box drew (its pop-up has run its length).
    bool Draw();
};

void Load();
void Release();
void Draw();
void DrawFrame(const Frame& frame);
// Called each frame with the HUD's added-time flag.
void UpdateAddedTime(bool show);
// Event 42: the pending substitutions of home and away.
void OnSubstitutionCount(std::int32_t id, const void* payload);
Frame GatherFrame();
void SetTeamNames(const char* home, const char* away);

SubstitutionMark& Mark(std::int32_t side);
// A team name's point size (30 from a load; Chinese names are fitted).
std::int32_t NameSize(std::int32_t side);
AddedTimeBox& AddedTime();
// The clock digits' colour: dark in added time.
bool DigitsDark();
// The added-time test of a draw.
bool InAddedTime(std::int32_t clockSeconds, std::int32_t regulationMinutes);
// Added minutes as the box shows them: seconds / 60, at most 4.
std::int32_t AddedMinutes(std::int32_t addedSeconds);
// Nominal minutes from the first period up to the running one.
std::int32_t RegulationMinutes();

// Called with every piece drawn: its name and place (tests, screenshots).
using DrawObserver = void (*)(const char* what, float x, float y);
void SetDrawObserver(DrawObserver observer);

}  // namespace Scoreboard
