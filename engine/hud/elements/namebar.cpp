// The player name bars.
#include "engine/hud/elements/namebar.h"

#include "engine/hud/elements/hudformat.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/playertexts.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/elements/smallboxes.h"
#include "engine/hud/overlay/textshapes.h"
#include "engine/render/textures/sprites.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/setpieces/indicators.h"

#include <cstdio>

namespace NameBar {

namespace {

// Keeps two static bars, one for each side of the screen, and fills, places and draws them piece
// by piece. Load comes first, since it records which side a bar belongs to and loads its fixed
// textures. SetPlayer then copies an indicator's player into the parts, and Draw works from that
// stored data, so a Draw without a new SetPlayer shows the last player again. Release drops the
// textures and forgets the crest id, which makes the next SetPlayer load the crest anew.
constexpr std::uint32_t kNameGrey = 0x00ddddddu;   // RGB (221, 221, 221)
constexpr std::uint32_t kPartWhite = 0x00ffffffu;

struct CrestPart {
    GWLAB::ImageSprite sprite;
    float x = 0, y = 0;
    // Team id of the loaded emblem, -1 for none; CrestSet compares against it to skip reloading.
    std::int32_t id = -1;
};

struct PowerPart {
    GWLAB::ImageSprite background, bar;
    float x = 0, y = 0;
    // Index of the gauge to read. It follows the shown player's team, not the side of the screen.
    std::int32_t team = 0;
    float lastPower = 0;
};

struct NamePart {
    float x = 0, y = 0;
    bool showLabels = false;
    GWLAB::StringSprite name, label1, label2;
    float value = 0;
};

struct BadgePart {
    GWLAB::ImageSprite sprite;
    float x = 0, y = 0;
    bool visible = false;
    RenderManager::StringShape* nameHandle = nullptr;
};

// The order is shared: the file table in Load, the flags in SetPlayer, the names in Draw and the
// bits in State are all indexed by it. kBadgeKinds is the count and must stay last.
enum BadgeKind { kLegendary, kWorldCup, kWorldEleven, kSeason2010, kSeason2011, kBadgeKinds };

// The fatigue bar and the world-eleven badge are the small boxes' own; the
// world-eleven entry of `badges` stays unused.
struct Bar {
    // Side of the screen, 0 left and 1 right, set by Load; BarPlace picks its offsets by it.
    std::int32_t team = 0;
    GWLAB::ImageSprite background;
    float x = 0, y = 0;
    CrestPart crest;
    SmallBoxes::FatigueBar fatigue;
    PowerPart power;
    NamePart name;
    BadgePart badges[kBadgeKinds];
    SmallBoxes::WorldXIPlayer worldEleven;
};

// Index 1 gives the right bar and any other value the left one, so a bad index cannot leave the
// array.
Bar& Bars(std::int32_t i)
{
    static Bar bars[2];
    return bars[i == 1 ? 1 : 0];
}

void BarLoadImage(GWLAB::ImageSprite& s, const char* file, const char* tag = nullptr)
{
    s.ReleaseTexture();
    s.SetImage(file, tag);
}

// Every piece's place from the bar's corner, which follows the screen box.
void BarPlace(Bar& b)
{
    const HudScreenBox& box = HUD_screenBox();
    const bool left = b.team == 0;
    // On the right the plate's own width is taken off too: with rightEdge2 at 1000 the corner is
    // 1000 - 19 - 454 = 527.
    b.x = left ? box.leftEdge2 + 19.0f : box.rightEdge2 - 19.0f - kBarWidth;
    b.y = box.bottom - 111.0f;
    b.crest.x = b.x + (left ? 33.0f : 366.0f), b.crest.y = b.y + 7.0f;
    b.fatigue.x = b.x + (left ? 137.0f : 28.0f), b.fatigue.y = b.y + 55.0f;
    b.power.x = b.x + (left ? 7.0f : 8.0f), b.power.y = b.y - 8.0f;
    b.name.x = b.x + (left ? 146.0f : 37.0f), b.name.y = b.y + 25.0f;
    // All badges share one place, and the world-eleven box below copies it from the first.
    for (BadgePart& badge : b.badges) badge.x = b.x + (left ? 406.0f : 297.0f), badge.y = b.y + 24.0f;
    b.worldEleven.x = b.badges[0].x, b.worldEleven.y = b.badges[0].y;
}

void CrestSet(CrestPart& c, std::int32_t id)
{
    // SetPlayer may run each frame, so an unchanged id returns before the file is loaded again.
    if (id == c.id) return;
    char file[257];
    HUD_format(file, "data2/teams/emblems/t122__%d.fsh", id);
    BarLoadImage(c.sprite, file, "logo");
    c.sprite.SetScale(kCrestScale, kCrestScale);
    c.sprite.SetAlpha(kCrestAlpha);
    c.id = id;
}

// Reads the gauge at draw time, so the bar moves without a new SetPlayer. Draws nothing while the
// team has no gauge record or the gauge is not shown.
void PowerDraw(PowerPart& p)
{
    const PowerGauge* g = GAUGE_record(p.team);
    if (!g || !g->shown) return;
    const float power = g->displayValue < 0.0f ? 0.0f : g->displayValue > 1.0f ? 1.0f : g->displayValue;
    p.lastPower = power;
    p.background.SetAlpha(1.0f);
    RMHUD::HUD_drawAt(p.background, "powerBackground", p.x, p.y);
    // The texture range and the width shrink by the same fraction, so the bar is cropped rather
    // than squeezed: at 0.25 the left quarter of the image is drawn at a quarter of the width.
    p.bar.SetTexCoords(0.0f, 0.0f, power, 1.0f);
    p.bar.SetScale(power, 1.0f);
    p.bar.SetAlpha(1.0f);
    RMHUD::HUD_drawAt(p.bar, "powerBar", p.x + 1.0f, p.y + 1.0f);
}

// The name sprites take the player texts' shapes: the display name, or
// the two parts of a name written in two parts.
void NameSet(NamePart& n, std::int32_t team, std::int32_t index, float value)
{
    const RenderManager::StringShape* shape = RMHUD::HudText_nameText(team, index);
    // A missing shape, as when the text pool ran out, gives an empty text at size 16 in place of a
    // null access.
    n.name.SetNarrow(shape ? shape->text.c_str() : "", 1, kNameGrey, shape ? shape->pointSize : 16, false, 0, 0, 0, 0, 0);
    // The badge table is indexed by pitch slot, so team 1, index 3 reads entry 14.
    const RMHUD::PlayerBadge& badge = RMHUD::PlayerBadges(team * 11 + index);
    n.showLabels = badge.twoLine != 0;
    if (n.showLabels) {
        GWLAB::StringSprite* labels[2] = {&n.label1, &n.label2};
        for (int k = 0; k < 2; ++k) {
            const RenderManager::StringShape* part = badge.nameParts[k];
            labels[k]->SetNarrow(part ? part->text.c_str() : "", 1, kPartWhite, part ? part->pointSize : 18, false, 0, 0,
                                 0, 0, 0);
        }
    }
    n.value = value;
}

void NameDraw(NamePart& n)
{
    if (n.showLabels) {
        RMHUD::HUD_drawAt(n.label1, "namePart1", n.x, n.y);
        // The second part starts where the first ends: a first part 40 wide puts it at n.x + 45.
        RMHUD::HUD_drawAt(n.label2, "namePart2", n.x + n.label1.GetWidth() + kNamePartGap, n.y);
    } else {
        RMHUD::HUD_drawAt(n.name, "playerName", n.x, n.y);
    }
}

}  // namespace

void Load(std::int32_t team)
{
    Bar& b = Bars(team);
    b.team = team == 1 ? 1 : 0;
    BarLoadImage(b.background, b.team == 0 ? "data2/gui/hud/namebar/bg_left.fsh" : "data2/gui/hud/namebar/bg_right.fsh");
    b.crest.sprite.SetAlpha(kCrestAlpha);
    b.crest.sprite.SetScale(kCrestScale, kCrestScale);
    // Needs the side set above, and must precede the fatigue and world-eleven loads, which are
    // given the places it computes.
    BarPlace(b);
    b.fatigue.Load(b.fatigue.x, b.fatigue.y);
    BarLoadImage(b.power.background, "data2/gui/hud/namebar/power_bar_bg.fsh");
    BarLoadImage(b.power.bar, "data2/gui/hud/namebar/power_bar.fsh");
    static const char* const kBadgeFiles[kBadgeKinds] = {
        "data2/gui/hud/namebar/star.fsh", "data2/gui/hud/namebar/wcup.fsh", nullptr,
        "data2/gui/hud/namebar/season_2010.fsh", "data2/gui/hud/namebar/season_2011.fsh"};
    for (int k = 0; k < kBadgeKinds; ++k) {
        b.badges[k].visible = false;
        // The world-eleven entry has no file here; its box loads itself below.
        if (!kBadgeFiles[k]) continue;
        char file[257];
        HUD_format(file, "%s", kBadgeFiles[k]);
        BarLoadImage(b.badges[k].sprite, file);
    }
    b.worldEleven.Load(b.worldEleven.x, b.worldEleven.y);
    b.worldEleven.visible = false;
}

void SetPlayer(const Indicator& indicator, std::int32_t bar)
{
    Bar& b = Bars(bar);
    const std::int32_t slot = indicator.slot;
    // A slot off the pitch changes nothing, so the bar keeps its previous player.
    if (slot < 0 || slot >= RMHUD::kPitchSlots) return;
    // Slots 0 to 10 are team 0 and 11 to 21 team 1: slot 14 gives team 1, index 3. Crest, gauge
    // and name follow this team, while the plate stays on the side chosen by `bar`.
    const std::int32_t t = slot / 11 == 1 ? 1 : 0;
    // A team's emblem is numbered by its team id.
    CrestSet(b.crest, TEAM_getData(t).teamId);
    b.fatigue.SetValue(indicator.values[0] < 0.0f ? 0.0f : indicator.values[0] > 1.0f ? 1.0f : indicator.values[0]);
    b.power.team = t;
    NameSet(b.name, t, slot - t * 11, indicator.values[1]);
    const RMHUD::PlayerBadge& badge = RMHUD::PlayerBadges(slot);
    const bool shown[kBadgeKinds] = {badge.legendary != 0, badge.worldCup != 0, badge.worldEleven != 0,
                                     badge.season2010 != 0, badge.season2011 != 0};
    for (int k = 0; k < kBadgeKinds; ++k) {
        b.badges[k].visible = k != kWorldEleven && shown[k];
        b.badges[k].nameHandle = RMHUD::HudText_nameText(t, slot - t * 11);
    }
    b.worldEleven.SetPlayer(t, slot - t * 11);
}

void Draw(std::int32_t bar)
{
    Bar& b = Bars(bar);
    // Placed again for each draw, so a changed screen box moves the bar without a reload.
    BarPlace(b);
    // The plate goes first because the other pieces are laid over it.
    RMHUD::HUD_drawAt(b.background, b.team == 0 ? "nameBar0" : "nameBar1", b.x, b.y);
    b.crest.sprite.SetAlpha(kCrestAlpha);
    RMHUD::HUD_drawAt(b.crest.sprite, "crest", b.crest.x, b.crest.y);
    b.fatigue.Draw();
    PowerDraw(b.power);
    NameDraw(b.name);
    static const char* const kBadgeNames[kBadgeKinds] = {"legendary", "worldCup", "worldEleven", "season2010",
                                                         "season2011"};
    for (int k = 0; k < kBadgeKinds; ++k) {
        // Drawn inside the loop to keep its turn in the badge order; its own entry in `badges` is
        // kept invisible by SetPlayer.
        if (k == kWorldEleven) b.worldEleven.Draw();
        if (b.badges[k].visible) RMHUD::HUD_drawAt(b.badges[k].sprite, kBadgeNames[k], b.badges[k].x, b.badges[k].y);
    }
}

void Release(std::int32_t bar)
{
    Bar& b = Bars(bar);
    b.background.ReleaseTexture();
    b.crest.sprite.ReleaseTexture();
    // Without this, CrestSet would take the released emblem for loaded when the same team returns,
    // and draw no crest texture.
    b.crest.id = -1;
    b.fatigue.Release();
    b.worldEleven.Release();
    b.worldEleven.visible = false;
    b.power.background.ReleaseTexture();
    b.power.bar.ReleaseTexture();
    b.name.name.ReleaseTexture();
    b.name.label1.ReleaseTexture();
    b.name.label2.ReleaseTexture();
    for (BadgePart& badge : b.badges) {
        badge.sprite.ReleaseTexture();
        badge.visible = false;
        badge.nameHandle = nullptr;
    }
}

float Width() { return kBarWidth; }

bool Anchor(std::int32_t right, std::int32_t* x, std::int32_t* y)
{
    const HudScreenBox& box = HUD_screenBox();
    if (right == 0) {
        *x = static_cast<std::int32_t>(box.leftEdge2);
    } else if (right == 1) {
        *x = static_cast<std::int32_t>(box.rightEdge2 - 473.0f);
    } else {
        // Neither output is written on this path, so the caller must check the result before using
        // them.
        return false;
    }
    *y = static_cast<std::int32_t>(box.bottom - 111.0f);
    return true;
}

Shown State(std::int32_t bar)
{
    const Bar& b = Bars(bar);
    Shown s{b.crest.id, b.fatigue.value, b.power.team, b.name.showLabels, 0u, b.x, b.y};
    // Bit k stands for badge kind k: legendary and season 2010 together give 1 + 8 = 9. The
    // world-eleven flag lives in its own box, hence the extra test.
    for (int k = 0; k < kBadgeKinds; ++k)
        if (b.badges[k].visible || (k == kWorldEleven && b.worldEleven.visible)) s.badges |= 1u << k;
    return s;
}

}  // namespace NameBar
