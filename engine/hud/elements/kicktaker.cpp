// The set-piece taker chooser's window.
#include "engine/hud/elements/kicktaker.h"

#include "engine/data/db/langdb.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/matchmenu.h"
#include "engine/hud/elements/playertexts.h"
#include "engine/hud/overlay/textshapes.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/onpitch/player.h"

#include <cstdio>

namespace KickTaker {

namespace {

// Draws the set-piece taker chooser from two states that the match menu owns: the window's (shown
// player, stepped direction, lit frames) and the choice's (team, current taker, browsed index).
// The sprites live in one static set that Load fills and Release empties, so Load has to come
// before Draw. A Draw lays out the frame, the arrows, the labels and texts and then up to two
// charts, rebuilding the texts only when the shown player has changed. Draw also counts the lit
// arrow down, so the light lasts a number of draws, not a length of time.
constexpr std::uint32_t kChooserWhite = 0x00ffffffu;

struct ChooserSprites {
    GWLAB::ImageSprite window[6];
    GWLAB::ImageSprite upArrow, upArrowLit, downArrow, downArrowLit, spareIcon, cornerIcon, cornerIconLit;
    GWLAB::StringSprite labels[4];  // top, left, right, bottom
    GWLAB::StringSprite numberText, nameText, footText;
    GWLAB::GouraudGeometry fillRight, fillLeft;
    GWLAB::GouraudLine edges[4];
    // The player the three texts were built for, null for none; Draw compares it with the window's
    // shown player to decide whether to rebuild them.
    const Player* textsFor = nullptr;
};

ChooserSprites& Chooser()
{
    static ChooserSprites chooser;
    return chooser;
}

void ChooserLoadImage(GWLAB::ImageSprite& s, const char* file)
{
    // The sprites are static and outlive one Load, so a texture held from before is released ahead
    // of the new file.
    s.ReleaseTexture();
    s.SetImage(file, nullptr);
}

// The candidate's texts are his match slot's HUD texts (shirt number and
// display name): the slot holding his player id among the team's eleven,
// slot 0 when he is not among them; then his stronger foot.
void ChooserShowCandidate(ChooserSprites& c, const Player* p)
{
    // Noted before the null check: with no player the old texts stay in the sprites, and Draw
    // skips them because shown is null too.
    c.textsFor = p;
    if (!p) return;
    // A player without a team reads the slots of team 0.
    const std::int32_t team = p->team && p->team->index == 1 ? 1 : 0;
    const PLAYER_DATA_T* data = p->Data();
    std::int32_t slot = 0;
    for (std::int32_t i = 0; data && i < 11; ++i)
        if (const PLAYER_DATA_T* q = RMHUD::HUD_pitchPlayer(team, i))
            if (q->key == data->key) {
                slot = i;
                break;
            }
    const RenderManager::StringShape* number = RMHUD::HudText_numberText(team, slot);
    const RenderManager::StringShape* name = RMHUD::HudText_nameText(team, slot);
    c.numberText.SetNarrow(number ? number->text.c_str() : "", 0, kChooserWhite, 20, false, 35, 0, 0, 0, 0);
    c.numberText.SetAlignX(2);
    c.nameText.SetNarrow(name ? name->text.c_str() : "", 1, kChooserWhite, 18, false, 0, 0, 0, 0, 0);
    c.footText.SetNarrow(p->GetFootFlag() ? "L" : "R", 0, kChooserWhite, 20, false, 0, 0, 0, 0, 0);
}

// The filled shape is a right and a left half that share the top, the centre and the bottom, with
// four lines around it and an icon on each corner. The dim colours need both flags, so the browsed
// candidate's chart stays bright while the current taker's fades.
void ChooserChart(ChooserSprites& c, const Player& p, float cx, float cy, bool current, bool browsedAway)
{
    const ChartCorners k = Corners(p, cx, cy);
    const bool dim = current && browsedAway;
    const std::uint32_t fill = dim ? 0x33679a1eu : 0x33d0ff00u;
    const std::uint32_t outline = dim ? 0xff5a7d28u : 0xffffffffu;
    const GWLAB::SpritePoint top{k.x[0], k.y[0]}, right{k.x[1], k.y[1]}, bottom{k.x[2], k.y[2]}, left{k.x[3], k.y[3]};
    const GWLAB::SpritePoint centre{cx, cy};
    c.fillRight.SetColour(fill);
    c.fillRight.SetPoints(top, right, centre, bottom);
    c.fillRight.Draw();
    c.fillLeft.SetColour(fill);
    c.fillLeft.SetPoints(top, left, centre, bottom);
    c.fillLeft.Draw();
    const GWLAB::SpritePoint ends[4][2] = {{top, right}, {right, bottom}, {bottom, left}, {left, top}};
    for (int i = 0; i < 4; ++i) {
        c.edges[i].SetColour(outline);
        c.edges[i].SetThickness(3.0f);
        c.edges[i].SetEnds(ends[i][0], ends[i][1]);
        c.edges[i].Draw();
    }
    RMHUD::HUD_reportDraw(dim ? "chartDim" : "chart", cx, cy);
    GWLAB::ImageSprite& icon = current ? c.cornerIconLit : c.cornerIcon;
    // Later icons cover earlier ones where short axes bring the corners together, so the bottom
    // one ends up on top.
    const int order[4] = {0, 1, 3, 2};  // top, right, left, bottom
    for (int i : order) {
        // Centres the icon on the corner and drops the fraction to land on a whole unit: a corner
        // at 257.5 with an icon 16 wide gives 249.5, drawn at 249.
        const float x = float(static_cast<std::int32_t>(k.x[i] - icon.GetWidth() * 0.5f));
        const float y = float(static_cast<std::int32_t>(k.y[i] - icon.GetHeight() * 0.5f));
        RMHUD::HUD_drawAt(icon, current ? "cornerLit" : "corner", x, y);
    }
}

}  // namespace

ChartCorners Corners(const Player& p, float cx, float cy)
{
    ChartCorners k{};
    const float a4 = p.GetAttributeFraction(4, false), a6 = p.GetAttributeFraction(6, false);
    const float a7 = p.GetAttributeFraction(7, false), a8 = p.GetAttributeFraction(8, false);
    // Each corner lies its attribute fraction times the radius away from the centre, with y
    // growing downwards. Around 257, 160 a fraction of 0.5 for attribute 6 puts the top corner at
    // y 160 - 60 = 100, and 0.75 for attribute 7 puts the right one at x 257 + 90 = 347. A
    // fraction of 0 leaves the corner on the centre.
    k.x[0] = cx, k.y[0] = cy - a6 * kChartRadius;
    k.x[1] = cx + a7 * kChartRadius, k.y[1] = cy;
    k.x[2] = cx, k.y[2] = cy + a8 * kChartRadius;
    k.x[3] = cx - a4 * kChartRadius, k.y[3] = cy;
    return k;
}

// Both texts are those of the last Draw: a step changes the window's shown player at once, but the
// sprites follow at the next Draw.
const char16_t* ShownNumber() { return Chooser().numberText.Text().c_str(); }
const char16_t* ShownName() { return Chooser().nameText.Text().c_str(); }

void Load()
{
    ChooserSprites& c = Chooser();
    for (int i = 0; i < 6; ++i) {
        char file[96];
        // The files count from 1 and the array from 0, so window[5] holds freekick_window_6.
        std::snprintf(file, sizeof file, "data2/gui/hud/KickTakerChooser/freekick_window_%d.fsh", i + 1);
        ChooserLoadImage(c.window[i], file);
    }
    ChooserLoadImage(c.upArrow, "data2/gui/hud/KickTakerChooser/team_uparrow.fsh");
    ChooserLoadImage(c.upArrowLit, "data2/gui/hud/KickTakerChooser/team_uparrow02.fsh");
    ChooserLoadImage(c.downArrow, "data2/gui/hud/KickTakerChooser/team_downarrow.fsh");
    ChooserLoadImage(c.downArrowLit, "data2/gui/hud/KickTakerChooser/team_downarrow02.fsh");
    ChooserLoadImage(c.spareIcon, "data2/gui/hud/KickTakerChooser/ability_icon.fsh");
    ChooserLoadImage(c.cornerIcon, "data2/gui/hud/KickTakerChooser/ability_icon.fsh");
    ChooserLoadImage(c.cornerIconLit, "data2/gui/hud/KickTakerChooser/ability_icon02.fsh");
    // In the order of the labels array (top, left, right, bottom), which is why 5000033 comes
    // before 5000032.
    static const std::int32_t kLabelTexts[4] = {5000030, 5000031, 5000033, 5000032};
    for (int i = 0; i < 4; ++i) {
        const InlineString text = Tabrin::Database::LangDB::Instance().GetString(kLabelTexts[i]);
        c.labels[i].SetNarrow(text.c_str(), 1, kChooserWhite, 14, false, 11, 0, 0, 0, 0);
        c.labels[i].SetAlignX(2);
    }
    // Makes the next Draw build the texts again for whichever player is shown then.
    c.textsFor = nullptr;
}

void Release()
{
    ChooserSprites& c = Chooser();
    for (auto& s : c.window) s.ReleaseTexture();
    for (GWLAB::ImageSprite* s : {&c.upArrow, &c.upArrowLit, &c.downArrow, &c.downArrowLit, &c.spareIcon, &c.cornerIcon,
                                  &c.cornerIconLit})
        s->ReleaseTexture();
    for (auto& s : c.labels) s.ReleaseTexture();
    c.numberText.ReleaseTexture();
    c.nameText.ReleaseTexture();
    c.footText.ReleaseTexture();
    c.textsFor = nullptr;
}

void Draw()
{
    ChooserSprites& c = Chooser();
    KickTakerWindow& w = KickTaker_window();
    const TakerChoiceState& t = TakerChoice_state();
    const HudScreenBox& box = HUD_screenBox();
    // Everything below is placed from this corner, 559 units left of the box's right edge: with
    // that edge at 640, x0 is 81.
    const float x0 = box.rightEdge - 40.0f - 519.0f, y0 = box.topEdge + 13.0f;
    // The first piece's size is the step of the whole grid, three pieces to a row. The offsets
    // lose their fraction, so a width of 173.5 puts the columns at 0, 173 and 347.
    const float pw = c.window[0].GetImageWidth(), ph = c.window[0].GetImageHeight();
    static const char* const kPieces[6] = {"window0", "window1", "window2", "window3", "window4", "window5"};
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col)
            RMHUD::HUD_drawAt(c.window[r * 3 + col], kPieces[r * 3 + col], x0 + float(static_cast<std::int32_t>(float(col) * pw)),
                        y0 + float(static_cast<std::int32_t>(float(r) * ph)));
    if (w.flashCount < 1) {
        RMHUD::HUD_drawAt(c.upArrow, "up", x0 + 35.0f, y0 + 338.0f);
        RMHUD::HUD_drawAt(c.downArrow, "down", x0 + 35.0f, y0 + 354.0f);
    } else {
        // Counted down before drawing, yet this draw is still lit: a count of 5 lights the draws
        // that find 5, 4, 3, 2 and 1, and the sixth finds 0 and shows both arrows plain.
        --w.flashCount;
        if (w.direction == 0)
            RMHUD::HUD_drawAt(c.upArrowLit, "upLit", x0 + 32.0f, y0 + 335.0f);
        else
            RMHUD::HUD_drawAt(c.upArrow, "up", x0 + 35.0f, y0 + 338.0f);
        if (w.direction == 1)
            RMHUD::HUD_drawAt(c.downArrowLit, "downLit", x0 + 32.0f, y0 + 350.0f);
        else
            RMHUD::HUD_drawAt(c.downArrow, "down", x0 + 35.0f, y0 + 354.0f);
    }
    if (c.textsFor != w.shown) ChooserShowCandidate(c, w.shown);
    RMHUD::HUD_drawAt(c.labels[0], "labelTop", x0 + 201.0f, y0 + 16.0f);
    RMHUD::HUD_drawAt(c.labels[1], "labelLeft", x0 + 18.0f, y0 + 140.0f);
    RMHUD::HUD_drawAt(c.labels[3], "labelBottom", x0 + 201.0f, y0 + 293.0f);
    RMHUD::HUD_drawAt(c.labels[2], "labelRight", x0 + 386.0f, y0 + 140.0f);
    if (w.shown) {
        RMHUD::HUD_drawAt(c.numberText, "number", x0 + 80.0f, y0 + 341.0f);
        RMHUD::HUD_drawAt(c.nameText, "name", x0 + 121.0f, y0 + 341.0f);
        RMHUD::HUD_drawAt(c.footText, "foot", x0 + 59.0f, y0 + 342.0f);
    }
    const bool away = t.browsed != t.currentTaker;
    // The taker's chart goes first so that the browsed one lies over it. An index that is no
    // longer a candidate gives null and draws no chart.
    if (const Player* current = TakerChoice_candidate(t.team, t.currentTaker))
        ChooserChart(c, *current, x0 + 257.0f, y0 + 160.0f, true, away);
    if (away)
        if (const Player* browsed = TakerChoice_candidate(t.team, t.browsed))
            ChooserChart(c, *browsed, x0 + 257.0f, y0 + 160.0f, false, away);
}

}  // namespace KickTaker
