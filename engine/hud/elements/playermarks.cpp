// Player marks and name tags.
#include "engine/hud/elements/playermarks.h"

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/onfield.h"
#include "engine/hud/elements/radar.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/platform/util/engmath.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

#include <cstdio>
#include <cstring>

namespace PlayerMarks {

namespace {

// Draws the marks and name tags over the players' heads from one shared state that lasts for the
// whole program. Each frame Draw first puts up the name tags, then steps every fielded player's
// control slot, finds the place over his head and draws control, pressing, card and injury marks
// there. Load fills the images and the user-name table; Release drops the textures but leaves the
// slots, the mode and the user names as they are. The order of the images matters: control states
// 0 to 2 are added to the first one, and the file list in Load follows the same order.
enum MarkImage { kControl1, kControl2, kControl3, kInjury, kYellow, kPressL, kPressR, kBallAim, kGloveAim, kMarkImages };

// The arrays of 22 are indexed by side * 11 + player, so side 1 takes 11 to 21. A name sprite
// serves either the player's name or his user's name, as mode 3 replaces the ordinary tags.
struct MarksState {
    GWLAB::ImageSprite images[kMarkImages];
    GWLAB::StringSprite names[22];
    GWLAB::StringSprite numbers[22];
    ControlSlot slots[22];
    std::int32_t mode = 4;
    UserNameSource users;
    char userNames[kUserNames][kUserNameChars + 1] = {};
    // -1 matches no count of active entries, so without a Load the first frame in mode 3 still
    // builds the table.
    std::int32_t builtFor = -1;  // the session-entry count the table was built for
};

MarksState& Marks()
{
    static MarksState state;
    return state;
}

// The hop table: truncate(float(sin(i / 10 * pi) * 1.5) * 10).
struct HopTable {
    // One more than the hop's length, because the countdown itself, up to and including 10, is the
    // index.
    std::int32_t v[kHopFrames + 1];
    HopTable()
    {
        for (int i = 0; i <= kHopFrames; ++i) {
            // For i = 1 the sine is about 0.309, giving 4.6 and a lift of 4; for i = 5 it is 1,
            // giving 15. At i = 10 the result is a tiny fraction, cut to 0.
            const float s = MATH_sinf(float(i) / 10.0f * 3.14159f) * 1.5f;
            v[i] = static_cast<std::int32_t>(s * 10.0f);
        }
    }
};

const HopTable& Hops()
{
    static const HopTable table;
    return table;
}

// Null for a missing player or an index outside the squad; callers then show no tag and treat him
// as neither booked nor injured.
const PLAYER_DATA_T* MarksData(const Player* p, std::int32_t side)
{
    if (!p || p->dataIndex < 0 || p->dataIndex >= kMaxSquad) return nullptr;
    return TEAM_getPlayerData(&TEAM_getData(side), p->dataIndex);
}

// The actor is used unchecked, so callers test it first. On false no place was found and the
// player is skipped; the angle is not used.
bool MarksAnchor(const Player* p, float* sx, float* sy)
{
    float angle = 0.0f;
    return HUD_placeAnchor(p->actor->RootPosition(), sx, sy, &angle, 0.0f, p->heightScale);
}

void MarksNameTag(MarksState& m, const Player* p, std::int32_t side, std::int32_t index, float sx, float sy,
                  std::int32_t mode)
{
    const PLAYER_DATA_T* d = MarksData(p, side);
    if (!d) return;
    GWLAB::StringSprite& s = m.names[side * 11 + index];
    s.SetNarrow(d->names[0].c_str(), 1, side == 0 ? 0x00ffffffu : 0x00ffff00u, 20, false, 0, 0, 0, 0, 0);
    // The first control mark's height is the gap for tags whichever mark is shown, so a tag keeps
    // its height when control changes hands.
    const float markHeight = m.images[kControl1].GetHeight();
    if (mode != 1) {
        // Only the offsets are cut to whole numbers here: a width of 45 moves the tag 22 left, and
        // a fraction in the anchor remains. Mode 1 below cuts the finished coordinates instead.
        RMHUD::HUD_drawAt(s, side == 0 ? "name0" : "name1", sx - float(static_cast<std::int32_t>(s.GetWidth() * 0.5f)),
                          sy - markHeight - float(static_cast<std::int32_t>(s.GetHeight())));
        return;
    }
    // Mode 1: the name and " %d" of the shirt number after it, centred
    // together.
    GWLAB::StringSprite& n = m.numbers[side * 11 + index];
    char number[16];
    std::snprintf(number, sizeof number, " %d", WV_world().player[side * 11 + index].jerseyNumber);
    n.SetNarrow(number, 1, 0x00ff820au, 20, false, 0, 0, 0, 0, 0);
    // With sx 400, a name 60 wide and a number 21 wide, this is 400 - 40.5 = 359.5, cut to 359;
    // the number then starts at 419.
    const float x = float(static_cast<std::int32_t>(sx - (s.GetWidth() + n.GetWidth()) * 0.5f));
    const float y = float(static_cast<std::int32_t>(sy - markHeight - s.GetHeight()));
    RMHUD::HUD_drawAt(s, side == 0 ? "name0" : "name1", x, y);
    RMHUD::HUD_drawAt(n, side == 0 ? "number0" : "number1", x + s.GetWidth(), y);
}

void MarksCopyUserName(MarksState& m, std::int32_t slot, std::int32_t user)
{
    const char* name = m.users.userName ? m.users.userName(user) : nullptr;
    std::strncpy(m.userNames[slot], name ? name : "", kUserNameChars);
    // strncpy writes no terminator when the name fills all 32 characters, so the extra last
    // element is set by hand.
    m.userNames[slot][kUserNameChars] = 0;
}

std::int32_t MarksActiveEntries(const MarksState& m)
{
    const std::int32_t entries = m.users.sessionEntries ? m.users.sessionEntries() : 0;
    std::int32_t active = 0;
    // Each active entry adds 1. Without an entryActive source the count stays 0.
    for (std::int32_t e = 0; e < entries; ++e) active += m.users.entryActive && m.users.entryActive(e);
    return active;
}

// Mode 3: the controlling users' names, the table rebuilt from the active
// session entries when their number changed.
void MarksUserTags(MarksState& m)
{
    const std::int32_t userCount = m.users.userCount ? m.users.userCount() : 0;
    const std::int32_t active = MarksActiveEntries(m);
    if (active != m.builtFor) {
        // Cleared first, so that slots beyond the new number of names read as empty instead of
        // showing someone who left.
        std::memset(m.userNames, 0, sizeof m.userNames);
        const std::int32_t entries = m.users.sessionEntries ? m.users.sessionEntries() : 0;
        std::int32_t slot = 0;
        for (std::int32_t e = 0; e < entries && slot < kUserNames; ++e)
            if (m.users.entryActive && m.users.entryActive(e) && e < userCount) MarksCopyUserName(m, slot++, e);
        m.builtFor = active;
    }
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 11; ++i) {
            const Player* p = TEAM_getRecord(side).players[i];
            if (!p || !p->actor || !p->controller) continue;
            const std::int32_t id = RMHUD::HUD_userOfController(p);
            if (id >= userCount || id >= kUserNames) continue;
            float sx = 0, sy = 0;
            if (!MarksAnchor(p, &sx, &sy)) continue;
            GWLAB::StringSprite& s = m.names[side * 11 + i];
            s.SetNarrow(m.userNames[id], 1, side == 0 ? 0x00ffffffu : 0x00ffff00u, 20, false, 0, 0, 0, 0, 0);
            RMHUD::HUD_drawAt(s, side == 0 ? "user0" : "user1", sx - float(static_cast<std::int32_t>(s.GetWidth() * 0.5f)),
                              sy - m.images[kControl1].GetHeight() - float(static_cast<std::int32_t>(s.GetHeight())));
        }
}

void MarksNameTags(MarksState& m)
{
    // Read once, so that one frame's tags all follow the same mode even if the source changes.
    const std::int32_t mode = NameTagMode();
    if (mode == 0) return;
    if (mode == 3) {
        MarksUserTags(m);
        return;
    }
    const Player* possessor = BALL_state().possessor;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 11; ++i) {
            const Player* p = TEAM_getRecord(side).players[i];
            if (!p || !p->actor || p->unavailable || !WV_world().player[side * 11 + i].bVisible) continue;
            // With nobody on the ball the possessor is null and no player matches, so mode 4 draws
            // nothing.
            if (mode == 4 && p != possessor) continue;
            float sx = 0, sy = 0;
            if (MarksAnchor(p, &sx, &sy)) MarksNameTag(m, p, side, i, sx, sy, mode);
        }
}

}  // namespace

std::int32_t HopOffset(std::int32_t countdown)
{
    // A countdown of 10 is accepted but lifts by 0, so the hop starts from rest, rises to 15 at 5
    // and comes down to 4 at 1.
    return countdown > 0 && countdown <= kHopFrames ? Hops().v[countdown] : 0;
}

// previous holds the state the last hop was started for. A hop begins only when the new state
// differs from it, so calling this each frame with the same user lets the countdown run out.
void StepControl(ControlSlot& s, std::int32_t user, std::int32_t localUser, std::int32_t userSide,
                 std::int32_t localSide)
{
    if (user < 0) {
        // Losing the user ends a running hop at once, and previous = -1 makes the next user start
        // a new one, even if it is the same user.
        s.state = s.previous = -1;
        s.countdown = 0;
        return;
    }
    if (user == localUser) {
        s.state = 0;
        if (s.previous != 0) {
            s.countdown = kHopFrames;
            s.previous = 0;
        }
        return;
    }
    s.state = userSide == localSide ? 1 : 2;
    if (s.state != s.previous) {
        s.countdown = kHopFrames;
        s.previous = s.state;
    }
}

ControlSlot& Slot(std::int32_t side, std::int32_t player)
{
    // Bad arguments fall back to a valid slot: (1, 3) gives 14, while (5, 20) gives 0.
    const std::int32_t i = (side == 1 ? 11 : 0) + (player >= 0 && player < 11 ? player : 0);
    return Marks().slots[i];
}

void ResetSlots()
{
    for (ControlSlot& s : Marks().slots) s = ControlSlot{};
}

// Only stores the callbacks, any of which may be null. The name table changes later, in Load or in
// a mode 3 frame that finds another number of active entries.
void SetUserNameSource(const UserNameSource& source) { Marks().users = source; }
const char* UserNameEntry(std::int32_t i) { return i >= 0 && i < kUserNames ? Marks().userNames[i] : ""; }

void SetNameTagMode(std::int32_t mode) { Marks().mode = mode; }
std::int32_t NameTagMode()
{
    const MarksState& m = Marks();
    return m.users.nameTagMode ? m.users.nameTagMode() : m.mode;
}
void StepNameTagMode()
{
    MarksState& m = Marks();
    // Steps the element's own mode, which has no effect on the tags while a source supplies one. A
    // negative mode also goes to 4.
    m.mode = m.mode <= 0 ? 4 : m.mode - 1;
}

void Load()
{
    static const char* const kFiles[kMarkImages] = {
        "data2/gui/hud/Indicator/control_mark01.fsh",   "data2/gui/hud/Indicator/control_mark02.fsh",
        "data2/gui/hud/Indicator/control_mark03.fsh",   "data2/gui/hud/Indicator/injury_mark.fsh",
        "data2/gui/hud/Indicator/yellow_card_mark.fsh", "data2/gui/hud/Indicator/pressingL_mark.fsh",
        "data2/gui/hud/Indicator/pressingR_mark.fsh",   "data2/gui/hud/Indicator/soccer_ball.fsh",
        "data2/gui/hud/Indicator/goalkeeper_glove.fsh"};
    MarksState& m = Marks();
    for (int i = 0; i < kMarkImages; ++i) {
        // Lets Load run again without a Release in between.
        m.images[i].ReleaseTexture();
        m.images[i].SetImage(kFiles[i], nullptr);
    }
    const std::int32_t count = m.users.sessionEntries ? m.users.sessionEntries() : 0;
    std::memset(m.userNames, 0, sizeof m.userNames);
    for (std::int32_t u = 0; u < count && u < kUserNames; ++u) MarksCopyUserName(m, u, u);
    m.builtFor = count;
}

void Release()
{
    MarksState& m = Marks();
    for (auto& s : m.images) s.ReleaseTexture();
    for (auto& s : m.names) s.ReleaseTexture();
    for (auto& s : m.numbers) s.ReleaseTexture();
}

void Draw()
{
    MarksState& m = Marks();
    // The slots are not stepped in this state either, so an unfinished hop goes on from where it
    // stopped.
    if (GAME_flow().gameState == 10) return;
    MarksNameTags(m);
    const std::int32_t state = GAME_flow().gameState;
    if (HUD_mouseAims() && (state == 4 || state == 6)) HUD_drawPenaltyAimCursor(m.images[kBallAim], m.images[kGloveAim]);
    const std::int32_t localUser = Radar::LocalController();
    const std::int32_t localSide = Radar::LocalUserSide();
    const BALL_STATE_DEF& ball = BALL_state();
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 11; ++i) {
            const Player* p = TEAM_getRecord(side).players[i];
            if (!p || !p->actor) continue;
            ControlSlot& s = m.slots[side * 11 + i];
            std::int32_t user = -1;
            if (p->controller) user = RMHUD::HUD_userOfController(p);
            // The 2 is a filler: with no user StepControl returns before it looks at the sides.
            // Stepping comes before the anchor test, so a change of control is noted even while
            // the player has no place on screen.
            StepControl(s, user, localUser, user >= 0 ? RMHUD::HUD_userSide(user) : 2, localSide);
            const PLAYER_DATA_T* d = MarksData(p, side);
            const bool injured = d && d->injuryValue != 0, yellow = d && d->booked != 0;
            if (s.state == -1 && !injured && !yellow) continue;
            float sx = 0, sy = 0;
            if (!MarksAnchor(p, &sx, &sy)) continue;
            // The count goes down only when the mark can be placed. The lifted sy is also used
            // below, so card, injury and pressing marks hop along, while the name tags, placed
            // separately, do not.
            if (s.countdown > 0 && HUD_anchorSlotsEnabled()) sy -= float(HopOffset(s.countdown--));
            if (s.state != -1) {
                GWLAB::ImageSprite& mark = m.images[kControl1 + s.state];
                mark.SetAlpha(p == ball.possessor || p == ball.lastPossessor ? 1.0f : 0.5f);
                const float scale = s.state == 0 ? 1.0f : 0.8f;
                mark.SetScale(scale, scale);
                RMHUD::HUD_drawAt(mark, "controlMark", sx - mark.GetWidth() * 0.5f, sy - mark.GetHeight());
                // The image is shared by both teams and measured again below and by the name tags,
                // so the reduced scale must not stay on it.
                mark.SetScale(1.0f, 1.0f);
            }
            // Team-mates of the local user's player pressing the opponent
            // on the ball: the two pressing marks in place of the card and
            // injury marks.
            const Player* mine = HUD_localUserPlayer();
            if (mine && HUD_mouseAims() && GAME_flow().gameState == 9 && HUD_action7Active(p) && ball.possessor &&
                ball.possessor != p && mine->team != ball.possessor->team && p->team == mine->team &&
                p != ball.lastPossessor) {
                // A player without a user has state -1, which would point before the first image,
                // so the first mark is measured instead. With w 20 and sx 100 the pressing marks
                // start at 70 and 110, leaving 90 to 110 for the control mark.
                GWLAB::ImageSprite& mark = m.images[kControl1 + (s.state >= 0 ? s.state : 0)];
                const float w = mark.GetWidth(), h = mark.GetHeight();
                m.images[kPressL].SetScale(1.0f, 1.0f);
                m.images[kPressR].SetScale(1.0f, 1.0f);
                RMHUD::HUD_drawAt(m.images[kPressL], "pressLeft", sx - 1.5f * w, sy - h);
                RMHUD::HUD_drawAt(m.images[kPressR], "pressRight", sx + 0.5f * w, sy - h);
                continue;
            }
            GWLAB::ImageSprite& first = m.images[kControl1];
            // The first mark is the measure for every state. With w 20, sx 100 and a card 12 wide,
            // the card spans 73 to 85 and the injury mark starts at 115, both 5 clear of the
            // middle.
            const float w = first.GetWidth(), h = first.GetHeight();
            if (yellow)
                RMHUD::HUD_drawAt(m.images[kYellow], "yellowMark", sx - 0.5f * w - m.images[kYellow].GetWidth() - 5.0f, sy - h);
            if (injured) RMHUD::HUD_drawAt(m.images[kInjury], "injuryMark", sx + 0.5f * w + 5.0f, sy - h);
        }
}

}  // namespace PlayerMarks
