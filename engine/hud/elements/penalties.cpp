// The penalty shoot-out board.
#include "engine/hud/elements/penalties.h"

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/platform/settings/settings.h"
#include "engine/render/textures/sprites.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/rules/rules.h"

#include <cstdio>
#include <cstring>

namespace Penalties {

namespace {

// Draws the penalty shoot-out board: a five-piece footer, a logo, and for each team a name, a box
// of up to five kick marks and a score. Load picks the footer and fills one shared set of sprites,
// which the drawing code reuses until Release lets their textures go. Each Draw turns the rules
// state into a Display, and DrawDisplay paints it, counting the goals from the marks as it goes.
// Load has to run before drawing, since it sets the pictures, the team names and the footer choice
// that the layout depends on.
constexpr std::uint32_t kBoardWhite = 0x00ffffffu;

struct BoardSprites {
    GWLAB::ImageSprite footer[5];
    GWLAB::ImageSprite resultBox, logo, goalMark, missMark;
    GWLAB::StringSprite homeName, awayName, homeScore, awayScore;
    bool shortFooter = false;
    // Goals counted by the last DrawDisplay, home then away; Load puts them back to 0.
    std::int32_t shownGoals[2] = {0, 0};
};

BoardSprites& PkBoard()
{
    static BoardSprites board;
    return board;
}

void PkSetScore(GWLAB::StringSprite& s, std::int32_t goals)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 is
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", goals);
    s.SetNarrow(text, 0, kBoardWhite, 32, false, 39, 0, 0, 0, 0);
    s.SetAlignX(2);
}

// One team's marks left to right (step 41) or right to left (step -41).
std::int32_t PkDrawMarks(BoardSprites& b, const std::int32_t* kicks, float x, float y, float step)
{
    // The score is the number of goal marks drawn, so the figure and the marks can't disagree. A
    // kick that is neither 1 nor 2 leaves its place empty but still moves x on.
    std::int32_t goals = 0;
    for (int k = 0; k < 5; ++k, x += step) {
        if (kicks[k] == 1) {
            RMHUD::HUD_drawAt(b.goalMark, "goalMark", x, y);
            ++goals;
        } else if (kicks[k] == 2) {
            RMHUD::HUD_drawAt(b.missMark, "missMark", x, y);
        }
    }
    return goals;
}

}  // namespace

Display GatherDisplay()
{
    Display d;
    const RulesState& r = RULES_state();
    d.phase = RULES_shootoutBoardShown() ? 1 : 0;
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 5; ++k) {
            // The rules' codes and the board's run the other way round: slot 2 becomes kick 1
            // (goal), slot 1 becomes kick 2 (miss), and anything else becomes 0, no mark.
            const std::int32_t slot = r.shootout.slots[t][k];
            d.kicks[t][k] = slot == 2 ? 1 : slot == 1 ? 2 : 0;
        }
    return d;
}

void Load()
{
    BoardSprites& b = PkBoard();
    b.shortFooter = RMHUD::HUD_isKorean();
    const char* footer = b.shortFooter ? "data2/gui/hud/PK/footer.fsh" : "data2/gui/hud/PK/footer_long.fsh";
    static const char* const kPieces[5] = {"0000", "0001", "0002", "0003", "0004"};
    for (int i = 0; i < 5; ++i) {
        b.footer[i].ReleaseTexture();
        b.footer[i].SetImage(footer, kPieces[i]);
    }
    b.resultBox.ReleaseTexture();
    b.resultBox.SetImage("data2/gui/hud/PK/result_box.fsh", nullptr);
    b.logo.ReleaseTexture();
    b.logo.SetImage("data2/gui/hud/PK/logo_gw106.fsh", nullptr);
    b.goalMark.ReleaseTexture();
    b.goalMark.SetImage("data2/gui/hud/PK/ox_icon01.fsh", nullptr);
    b.missMark.ReleaseTexture();
    b.missMark.SetImage("data2/gui/hud/PK/ox_icon02.fsh", nullptr);
    const std::int32_t nameFont = RMHUD::HUD_isChinese() || RMHUD::HUD_isJapanese() ? 1 : 0;
    // The names are taken here and not in DrawDisplay, so a later change of team name shows only
    // after another Load.
    b.homeName.SetNarrow(TEAM_getData(0).teamName.c_str(), nameFont, kBoardWhite, 30, false, 76, 0, 0, 1, 1);
    b.awayName.SetNarrow(TEAM_getData(1).teamName.c_str(), nameFont, kBoardWhite, 30, false, 76, 0, 0, 1, 1);
    b.homeName.SetAlignX(2);
    b.awayName.SetAlignX(2);
    PkSetScore(b.homeScore, 0);
    PkSetScore(b.awayScore, 0);
    b.shownGoals[0] = b.shownGoals[1] = 0;
}

void Release()
{
    BoardSprites& b = PkBoard();
    for (auto& f : b.footer) f.ReleaseTexture();
    b.resultBox.ReleaseTexture();
    b.logo.ReleaseTexture();
    b.goalMark.ReleaseTexture();
    b.missMark.ReleaseTexture();
    b.homeName.ReleaseTexture();
    b.awayName.ReleaseTexture();
    b.homeScore.ReleaseTexture();
    b.awayScore.ReleaseTexture();
}

void Draw() { DrawDisplay(GatherDisplay()); }

void DrawDisplay(const Display& d)
{
    BoardSprites& b = PkBoard();
    const HudScreenBox& box = HUD_screenBox();
    // The long footer starts 80 units further left. The shift below takes that back, so x0 ends at
    // centreX - 519 with either footer and the later offsets serve both.
    float x0 = box.centreX - (b.shortFooter ? 519.0f : 599.0f);
    const float y0 = box.midTop + 29.0f;
    const float w = b.footer[0].GetImageWidth();
    static const char* const kFooterNames[5] = {"footer0", "footer1", "footer2", "footer3", "footer4"};
    for (int i = 0; i < 5; ++i) RMHUD::HUD_drawAt(b.footer[i], kFooterNames[i], x0 + float(i) * w, y0);
    // Taken before the shift, so the home name stays 27 units from the footer's own left edge.
    const float homeNameX = x0 + 27.0f;
    if (!b.shortFooter) x0 += 80.0f;
    RMHUD::HUD_drawAt(b.logo, "logo", x0 + 472.0f, y0 + 17.0f);
    RMHUD::HUD_drawAt(b.resultBox, "homeBox", x0 + 114.0f, y0 + 10.0f);
    RMHUD::HUD_drawAt(b.homeName, "homeName", homeNameX, y0 + 15.0f);
    b.shownGoals[0] = PkDrawMarks(b, d.kicks[0], x0 + 119.0f, y0 + 14.0f, 41.0f);
    PkSetScore(b.homeScore, b.shownGoals[0]);
    RMHUD::HUD_drawAt(b.homeScore, "homeScore", x0 + 317.0f, y0 + 14.0f);
    RMHUD::HUD_drawAt(b.resultBox, "awayBox", x0 + 718.0f, y0 + 10.0f);
    RMHUD::HUD_drawAt(b.awayName, "awayName", x0 + 925.0f, y0 + 15.0f);
    // The away marks mirror the home ones: the first kick sits at 887 and the fifth at 887 - 4 *
    // 41 = 723, 5 units inside the box at 718.
    b.shownGoals[1] = PkDrawMarks(b, d.kicks[1], x0 + 887.0f, y0 + 14.0f, -41.0f);
    PkSetScore(b.awayScore, b.shownGoals[1]);
    RMHUD::HUD_drawAt(b.awayScore, "awayScore", x0 + 674.0f, y0 + 14.0f);
}

bool ShortFooter() { return PkBoard().shortFooter; }
// Any team number other than 1 gives the home count.
std::int32_t ShownGoals(std::int32_t team) { return PkBoard().shownGoals[team == 1 ? 1 : 0]; }

}  // namespace Penalties
