// The match menus' script functions and the set-piece taker choice.
#include "engine/hud/elements/matchmenu.h"

#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/onpitch/player.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

// Parses the menu functions' text arguments before touching any team data, and runs the taker
// choice as a small state machine fed by events. An open event fills the choice and the window,
// next and previous move the browsed index and refresh the window, and confirm sends the chosen
// player before closing. The choice and window states are shared globals that the chooser's
// drawing reads. The holder must exist before TakerChoice_init, which registers the listeners that
// make the events arrive.
constexpr std::int32_t kTakerOpen = 202, kTakerClose = 203, kTakerNext = 204, kTakerPrevious = 205,
                       kTakerConfirm = 206, kTakerChosen = 207;
constexpr std::int32_t kLitArrowFrames = 5;

TakerChoiceState g_takerChoice;
KickTakerWindow g_kickTakerWindow;
// Only its presence counts: TakerChoice_init does nothing without it, and the byte inside is not
// read.
std::unique_ptr<std::uint8_t> g_takerHolder;

// A whole decimal number, nothing else; false otherwise.
bool MenuParseInt(const std::string& text, std::int32_t* out)
{
    // Needed because strtol on an empty text stops at the terminator and would pass as 0.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would refuse
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // "3x" stops at the x and is refused; the range test matters where long is wider than 32 bits.
    if (errno != 0 || *end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    *out = std::int32_t(v);
    return true;
}

// A number outside 0..1 is still written to team, so callers use it only after true.
bool MenuParseTeam(const std::string& text, std::int32_t* team)
{
    return MenuParseInt(text, team) && *team >= 0 && *team <= 1;
}

void ShowBrowsed(std::int32_t direction)
{
    KickTakerWindow& w = g_kickTakerWindow;
    if (!w.visible) return;
    w.direction = direction;
    w.browsedIndex = g_takerChoice.browsed;
    // A step while an arrow is still lit starts the five frames again.
    w.flashCount = kLitArrowFrames;
    w.shown = TakerChoice_candidate(g_takerChoice.team, g_takerChoice.browsed);
}

// Clears just the two flags; the team and indices stay, and listenersRegistered must stay so that
// the listeners are not added twice.
void CloseChoice()
{
    g_kickTakerWindow.visible = false;
    g_takerChoice.active = false;
}

}  // namespace

bool GuiCancelSub(const std::string& sideText)
{
    std::int32_t side = 0;
    if (!MenuParseTeam(sideText, &side)) return false;
    SubsState& s = SUBS_state();
    // Walks from the back so that the later entry wins: with entries 2 and 5 pending for the side,
    // 5 is cancelled.
    for (int i = kSubsQueueSize - 1; i >= 0; --i) {
        const SubsQueueEntry& e = s.pending[i];
        if (e.active && e.team == side) {
            SUBS_cancel(side, e.keyOff);
            return true;
        }
    }
    return false;
}

std::int32_t GuiGetTeamSide(const std::string& teamText)
{
    std::int32_t team = 0;
    if (!MenuParseTeam(teamText, &team)) return 0;
    return TEAM_getRecord(team).end;
}

PLAYER_DATA_T* GuiSetMarkingAssignment(const std::string& teamText, const std::string& keyText,
                                       const std::string& valueText)
{
    std::int32_t team = 0, key = 0, value = 0;
    if (!MenuParseTeam(teamText, &team) || !MenuParseInt(keyText, &key) || !MenuParseInt(valueText, &value))
        return nullptr;
    TEAM_DATA_T& data = TEAM_getData(team);
    PLAYER_DATA_T* p = TEAM_findPlayerDataOrNull(&data, key);
    if (!p) p = &data.players[0];
    p->assignedOpponentKey = value;
    return p;
}

bool GuiSetPKShootoutKickers(const std::string& teamText, const std::vector<std::string>& kickers)
{
    std::int32_t team = 0;
    if (!MenuParseTeam(teamText, &team) || kickers.size() > std::size_t(kShootoutSlots)) return false;
    // Parsed in full before the order is written, so a bad item late in the list changes nothing.
    // The size check above keeps the list within this array.
    std::int32_t values[kShootoutSlots];
    for (std::size_t i = 0; i < kickers.size(); ++i)
        if (!MenuParseInt(kickers[i], &values[i])) return false;
    TEAM_DATA_T& data = TEAM_getData(team);
    for (std::size_t i = 0; i < kickers.size(); ++i) data.shootoutOrder[i] = values[i];
    return true;
}

// --- Taker choice -----------------------------------------------------------------

TakerChoiceState& TakerChoice_state() { return g_takerChoice; }
KickTakerWindow& KickTaker_window() { return g_kickTakerWindow; }

// The count includes index 0, which is never a candidate: a count of 4 offers 1, 2 and 3. Clamped
// to 0..11.
std::int32_t TakerChoice_candidateCount(std::int32_t team)
{
    if (team < 0 || team > 1) return 0;
    const std::int32_t n = TEAM_getRecord(team).playerCount;
    return n < 0 ? 0 : n > 11 ? 11 : n;
}

Player* TakerChoice_candidate(std::int32_t team, std::int32_t index)
{
    if (index < 1 || index >= TakerChoice_candidateCount(team)) return nullptr;
    return TEAM_getRecord(team).players[index];
}

void TakerChoice_onEvent(std::int32_t id, const void* payload)
{
    TakerChoiceState& c = g_takerChoice;
    switch (id) {
    case kTakerOpen: {
        if (c.active || !payload) return;
        // The payload is the address of a Player pointer, not of the player himself.
        const Player* taker = *static_cast<const Player* const*>(payload);
        if (!taker || !taker->team) return;
        const std::int32_t team = taker->team->index;
        // The taker's place is the candidate index: refused unless it is one.
        if (!TakerChoice_candidate(team, taker->index)) return;
        c.team = team;
        c.currentTaker = c.browsed = taker->index;
        // A fresh window has no direction and no lit frames, so both arrows start plain.
        g_kickTakerWindow = KickTakerWindow{};
        g_kickTakerWindow.visible = true;
        g_kickTakerWindow.browsedIndex = c.browsed;
        g_kickTakerWindow.shown = TakerChoice_candidate(team, c.browsed);
        c.active = true;
        return;
    }
    case kTakerClose:
        if (c.active) CloseChoice();
        return;
    case kTakerNext:
        if (!c.active) return;
        c.browsed += 1;
        // With a count of 4, a step on from 3 reaches 4 and wraps to 1; the previous step from 1
        // reaches 0 and wraps to 3.
        if (c.browsed >= TakerChoice_candidateCount(c.team)) c.browsed = 1;
        ShowBrowsed(0);
        return;
    case kTakerPrevious:
        if (!c.active) return;
        c.browsed -= 1;
        if (c.browsed < 1) c.browsed = TakerChoice_candidateCount(c.team) - 1;
        ShowBrowsed(1);
        return;
    case kTakerConfirm: {
        if (!c.active) return;
        const Player* chosen = TakerChoice_candidate(c.team, c.browsed);
        // Sent while the choice is still active, with the same pointer-to-pointer payload as the
        // open event.
        EVENTBUS_send(kTakerChosen, &chosen, sizeof chosen);
        CloseChoice();
        return;
    }
    default:
        return;
    }
}

void TakerChoice_register()
{
    EVENTBUS_register(kTakerOpen, kEventPayloadBytes[kTakerOpen], &TakerChoice_onEvent);
    for (std::int32_t id : {kTakerNext, kTakerPrevious, kTakerConfirm, kTakerClose})
        EVENTBUS_register(id, 0, &TakerChoice_onEvent);
}

void TakerChoice_init()
{
    // Deleting the holder does not clear listenersRegistered, so a new holder alone does not
    // register again.
    if (!g_takerHolder || g_takerChoice.listenersRegistered) return;
    TakerChoice_register();
    g_takerChoice = TakerChoiceState{};
    // Set after the reset, which would otherwise wipe it.
    g_takerChoice.listenersRegistered = true;
}

void TakerChoice_createHolder()
{
    if (!g_takerHolder) g_takerHolder = std::make_unique<std::uint8_t>(0);
}

void TakerChoice_deleteHolder() { g_takerHolder.reset(); }

void TakerChoice_step(std::int32_t how)
{
    if (how == 0) TakerChoice_onEvent(kTakerNext, nullptr);
    if (how == 1) TakerChoice_onEvent(kTakerPrevious, nullptr);
}

// Gives false whether or not a choice was open.
bool TakerChoice_cancel()
{
    TakerChoice_onEvent(kTakerClose, nullptr);
    return false;
}

std::int32_t POPUP_positionCategory(std::int32_t slot)
{
    if (slot <= 0) return 0;
    if (slot <= 8) return 1;
    if (slot <= 25) return 2;
    if (slot <= 31) return 3;
    return 4;
}
