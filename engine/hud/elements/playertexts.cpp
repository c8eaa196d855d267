// The HUD's player texts, draw queues and player badge table.
#include "engine/hud/elements/playertexts.h"

#include "engine/hud/elements/hudformat.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/overlay/textshapes.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/game/teamdata.h"

#include <cstring>
#include <memory>
#include <vector>

namespace RMHUD {

namespace {

using RenderManager::StringShape;
using RenderManager::TextShapePool;

// Keeps the text shapes for the names and numbers of the 22 pitch slots, two short-lived draw
// queues and the badge table. HudText_init has to come first: it makes the pool and opens the
// queues, after which HudText_buildPlayerTexts can fill the shapes. Queued lines and boxes wait
// for HudText_drawQueued, which draws and forgets them. The badges take their shapes from the
// general pool and are set up, refreshed and released by separate calls. The stored shape pointers
// are borrowed from the pools.
struct PlayerTextsState {
    std::unique_ptr<TextShapePool> pool;  // the HUD text pool
    std::vector<HudTextLine> lines;       // capacity kHudTextLines while created
    std::vector<HudTextBox> boxes;        // capacity kHudTextBoxes while created
    bool queuesMade = false;
    StringShape* nameText[kPitchSlots] = {};
    StringShape* numberText[kPitchSlots] = {};
    StringShape* scoreboardNames[2] = {};
    RenderManager::TextTextureCache cache;
    GWLAB::StringSprite queuedSprite;  // draws the queued lines and boxes
};

PlayerTextsState& Texts()
{
    static PlayerTextsState state;
    return state;
}

// blank is handed out for slots outside the table, so callers get a usable reference in every
// case.
struct BadgeTableState {
    PlayerBadge entries[kPitchSlots];
    PlayerBadge blank;
    StringShape* teamNames[2] = {};
};

BadgeTableState& Badges()
{
    static BadgeTableState state;
    return state;
}

bool PitchSlotValid(std::int32_t team, std::int32_t index) { return team >= 0 && team < 2 && index >= 0 && index < 11; }

// Team and index are not checked here; the callers pass values already known to be in range. A
// null shape, as when the texts were not built, is skipped.
void TextsSetNumber(StringShape* shape, std::int32_t team, std::int32_t index)
{
    if (!shape) return;
    // Room for three digits and the terminator.
    char number[4];
    HUD_format4(number, "%d", WV_world().player[team * 11 + index].jerseyNumber);
    shape->SetText(number);
}

// The five card flags of a card kind; other kinds set none.
void BadgeSetCard(PlayerBadge& b, const PLAYER_DATA_T& p)
{
    // The flags are assigned, not merely switched on, so a refresh also clears those left by the
    // player who had this slot before.
    b.worldEleven = p.cardKind == 4;
    b.season2011 = p.cardKind == 11;
    b.season2010 = p.cardKind == 10;
    b.worldCup = p.cardKind == 2;
    b.legendary = p.cardKind == 3;
    b.twoLine = p.twoLineName ? 1 : 0;
}

std::int32_t BadgePartSize() { return HUD_isChinese() ? 16 : 18; }

}  // namespace

// The third name wins when it is not empty, otherwise the first is used. The text belongs to p and
// must not outlive it.
const char* HUD_displayName(const PLAYER_DATA_T& p) { return p.names[2].size() > 0 ? p.names[2].c_str() : p.names[0].c_str(); }

// The index counts non-substitutes in squad order and is not a slot number. If the second squad
// entry is a substitute, index 1 gives the third entry, so a substitution can change whom an index
// means.
PLAYER_DATA_T* HUD_pitchPlayer(std::int32_t team, std::int32_t index)
{
    if (!PitchSlotValid(team, index)) return nullptr;
    TEAM_DATA_T& data = TEAM_getData(team);
    // Limits the search to the array even if the stored count is larger.
    const std::int32_t count = data.playerCount < kMaxSquad ? data.playerCount : kMaxSquad;
    std::int32_t c = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        PLAYER_DATA_T& p = data.players[i];
        if (p.slot >= kSlotSubstitute) continue;
        if (c++ == index) return &p;
    }
    return nullptr;
}

void HudText_init()
{
    PlayerTextsState& t = Texts();
    t.lines.clear();
    t.lines.reserve(kHudTextLines);
    t.boxes.clear();
    t.boxes.reserve(kHudTextBoxes);
    t.queuesMade = true;
    // A pool that already exists is kept, whereas the queues are emptied and the cache is made
    // anew.
    if (!t.pool) t.pool = std::make_unique<TextShapePool>();
    t.cache.ReleaseIfPresent();
    t.cache.Create();
}

void HudText_buildPlayerTexts()
{
    PlayerTextsState& t = Texts();
    // Old pointers are dropped before the pool is reset, and they stay null if there is no pool to
    // build from.
    for (auto& s : t.nameText) s = nullptr;
    for (auto& s : t.numberText) s = nullptr;
    t.scoreboardNames[0] = t.scoreboardNames[1] = nullptr;
    if (!t.pool) return;
    t.pool->Reset(kHudTextPoolShapes);
    for (auto& s : t.scoreboardNames) s = t.pool->AcquireText(18, "000");
    TextShapePool& general = RenderManager::TextShapes_generalPool();
    for (std::int32_t team = 0; team < 2; ++team)
        for (std::int32_t c = 0; c < 11; ++c) {
            const PLAYER_DATA_T* p = HUD_pitchPlayer(team, c);
            // Players are counted without gaps, so once one index finds nobody the higher ones
            // cannot either.
            if (!p) break;
            if (StringShape* name = general.Acquire(160, 32)) {
                name->SetPointSize(16);
                name->ClearOptionA();
                name->SetText(HUD_displayName(*p));
                t.nameText[team * 11 + c] = name;
            }
            // The starting text is replaced by the real shirt number on the next line.
            StringShape* number = t.pool->AcquireText(16, "000");
            TextsSetNumber(number, team, c);
            t.numberText[team * 11 + c] = number;
        }
    HudText_setScoreboardNames();
}

void HudText_setScoreboardNames()
{
    PlayerTextsState& t = Texts();
    // Shapes that were not built or not obtained are skipped, so a call before the build does
    // nothing.
    for (std::int32_t side = 0; side < 2; ++side)
        if (t.scoreboardNames[side]) t.scoreboardNames[side]->SetText(TEAM_getData(side).teamName);
}

StringShape* HudText_nameText(std::int32_t team, std::int32_t index)
{
    return PitchSlotValid(team, index) ? Texts().nameText[team * 11 + index] : nullptr;
}

StringShape* HudText_numberText(std::int32_t team, std::int32_t index)
{
    return PitchSlotValid(team, index) ? Texts().numberText[team * 11 + index] : nullptr;
}

StringShape* HudText_scoreboardName(std::int32_t side) { return side == 0 || side == 1 ? Texts().scoreboardNames[side] : nullptr; }
TextShapePool* HudText_pool() { return Texts().pool.get(); }

// False means the line was dropped, because the queue is full or not open. The line holds a
// pointer to its shape, whose text is read at drawing time, so the shape must live until then.
bool HudText_queueLine(const HudTextLine& line)
{
    PlayerTextsState& t = Texts();
    if (!t.queuesMade || std::int32_t(t.lines.size()) >= kHudTextLines) return false;
    t.lines.push_back(line);
    return true;
}

bool HudText_queueBox(const HudTextBox& box)
{
    PlayerTextsState& t = Texts();
    if (!t.queuesMade || std::int32_t(t.boxes.size()) >= kHudTextBoxes) return false;
    t.boxes.push_back(box);
    HudTextBox& kept = t.boxes.back();
    // Text of 64 characters or more is cut to 63. It is taken again from the caller's box, so the
    // entry is not read while being overwritten.
    if (kept.text.size() > 63) kept.text = InlineString(box.text.c_str(), 63);
    return true;
}

std::int32_t HudText_queuedLines() { return std::int32_t(Texts().lines.size()); }
std::int32_t HudText_queuedBoxes() { return std::int32_t(Texts().boxes.size()); }

void HudText_drawQueued()
{
    PlayerTextsState& t = Texts();
    if (t.lines.empty() && t.boxes.empty()) return;
    GWLAB::StringSprite& s = t.queuedSprite;
    for (const HudTextLine& line : t.lines) {
        if (!line.shape) continue;
        s.SetNarrow(line.shape->text.c_str(), 1, line.colour, line.shape->pointSize, false, 0, 0, 0, 0, 0);
        // The sprite is shared with the boxes, whose last alignment would otherwise carry over to
        // the lines.
        s.SetAlignX(0);
        HUD_drawAt(s, "queuedLine", line.x, line.y);
    }
    for (const HudTextBox& box : t.boxes) {
        s.SetNarrow(box.text.c_str(), 1, box.colour, 16, false, box.width, box.height, 0, 0, 0);
        s.SetAlignX(box.align);
        HUD_drawAt(s, "queuedBox", box.x, box.y);
    }
    // What was queued shows for one draw and must be queued again for the next. Clearing keeps the
    // reserved capacity.
    t.lines.clear();
    t.boxes.clear();
}

void HudText_release()
{
    PlayerTextsState& t = Texts();
    t.cache.ReleaseIfPresent();
    // The shapes are freed while the pool still exists; the pointers into it are set to null below
    // so that the getters return nothing stale.
    if (t.pool) t.pool->Free();
    t.pool.reset();
    t.lines.clear();
    t.boxes.clear();
    t.queuesMade = false;
    for (auto& s : t.nameText) s = nullptr;
    for (auto& s : t.numberText) s = nullptr;
    t.scoreboardNames[0] = t.scoreboardNames[1] = nullptr;
    t.queuedSprite.ReleaseTexture();
}

// --- Player badge table --------------------------------------------------------

PlayerBadge& PlayerBadges(std::int32_t pitchSlot)
{
    BadgeTableState& b = Badges();
    if (pitchSlot < 0 || pitchSlot >= kPitchSlots) {
        // Reset on each such call, so whatever a caller wrote to it earlier is gone.
        b.blank = PlayerBadge{};
        return b.blank;
    }
    return b.entries[pitchSlot];
}

StringShape* PlayerBadges_teamName(std::int32_t team) { return team == 0 || team == 1 ? Badges().teamNames[team] : nullptr; }

void InitPlayerBadges()
{
    BadgeTableState& b = Badges();
    TextShapePool& pool = RenderManager::TextShapes_generalPool();
    for (std::int32_t team = 0; team < 2; ++team) b.teamNames[team] = pool.AcquireText(14, TEAM_getData(team).teamName.c_str());
    const std::int32_t size = BadgePartSize();
    for (std::int32_t team = 0; team < 2; ++team)
        for (std::int32_t c = 0; c < 11; ++c) {
            PlayerBadge& e = b.entries[team * 11 + c];
            // Cleared before the player is looked up, so a slot without one ends up blank.
            e = PlayerBadge{};
            const PLAYER_DATA_T* p = HUD_pitchPlayer(team, c);
            if (!p) continue;
            BadgeSetCard(e, *p);
            for (std::int32_t k = 0; k < 2; ++k) {
                StringShape* part = pool.Acquire(160, 32);
                if (!part) continue;
                part->SetPointSize(size);
                part->ClearOptionA();
                // A one-line name gets both shapes too, with empty text, so that a later refresh
                // to a two-line player has something to write into.
                part->SetText(e.twoLine ? p->nameParts[k].c_str() : "");
                e.nameParts[k] = part;
            }
        }
}

// Changes texts in place and acquires no shapes, so it can follow a substitution without using up
// the pool. If the slot has no player, everything stays as it was.
void RefreshPlayerBadges(std::int32_t pitchSlot)
{
    if (pitchSlot < 0 || pitchSlot >= kPitchSlots) return;
    // Slot 14, for example, is team 1, index 3.
    const std::int32_t team = pitchSlot / 11, index = pitchSlot % 11;
    const PLAYER_DATA_T* p = HUD_pitchPlayer(team, index);
    if (!p) return;
    if (StringShape* name = HudText_nameText(team, index)) name->SetText(HUD_displayName(*p));
    PlayerBadge& e = Badges().entries[pitchSlot];
    BadgeSetCard(e, *p);
    if (e.twoLine)
        for (std::int32_t k = 0; k < 2; ++k)
            if (e.nameParts[k]) e.nameParts[k]->SetText(p->nameParts[k]);
    TextsSetNumber(HudText_numberText(team, index), team, index);
}

// Only forgets the pointers; the shapes themselves stay with the general pool.
void ReleasePlayerBadges()
{
    BadgeTableState& b = Badges();
    for (PlayerBadge& e : b.entries) e = PlayerBadge{};
    b.teamNames[0] = b.teamNames[1] = nullptr;
}

}  // namespace RMHUD
