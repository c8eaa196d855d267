#pragma once
// The formation screen's rules that need no pane: the row record of its
// three lists, where a row stands on the pitch, the display-mode wheel,
// which swaps and marker moves are allowed, and the bodies of the
// team-edit requests (message 68) the field sends. The screen's panes call
// these; tests drive them over a small store.
#include "client/data/managers/instantplayer.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/requestsender.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameContext;
class COBLeagueContext;
class COBPermanentData;
class CSendPacket;
class INSTANTTEAM;
struct SFormationSlots;

constexpr std::uint16_t kFormationEditMessage = 68;
constexpr std::uint16_t kFormationEditReply = 64;
constexpr int kFormationReplyTimeoutMs = 600000;
// Team-edit sub-codes the formation screen writes.
enum : std::uint8_t {
    kTmSetPosition = 1,
    kTmSwap = 2,
    kTmSetFormation = 3,
    kTmKickTakers = 4,
    kTmSaveTeam = 9,
    kTmCondition = 11,
    kTmCopyTactic = 17,
    kTmSlotOffset = 22,
    kTmSlotInstruction = 23,
    kTmSwapTactics = 24,
    kTmDeleteTactic = 25,
    kTmStoreSet = 26,
    kTmLoadSet = 27,
};
// "All slots" in the slot-offset and slot-instruction requests; also the
// slot index of a row whose code the formation does not list.
constexpr std::uint8_t kAllSlots = 11;

// The deck slot of a row while no deck is chosen.
constexpr std::uint8_t kNoFormationDeck = 2;

// Display modes of the screen and its lists.
enum : int { kFormationModeBasic = 0, kFormationModeTactics = 1, kFormationModeManage = 2 };

// One row of the field, substitute or reserve list.
struct STeamFormationInfo : INSTANTPLAYER {
    STeamFormationInfo() = default;
    explicit STeamFormationInfo(INSTANTPLAYER const& p) : INSTANTPLAYER(p) {}
    std::uint8_t slotIndex = kAllSlots;
    std::int32_t displayMode = 0;
    std::int32_t detailToggle = 0;
    std::int32_t listTag = 0;
    // The player's current training record (players in training only) and
    // its timing: remaining matches, timed flag, end in server time.
    OBTrainingRecord training;
    std::int32_t trainingMatches = 0, trainingTimed = 0;
    SYSTEMTIME trainingEnd {};
    std::uint8_t deckSlot = kNoFormationDeck;
    // The display mode and the toggle take no part.
    bool operator==(STeamFormationInfo const& o) const
    {
        return IsSame(o) && slotIndex == o.slotIndex && listTag == o.listTag && deckSlot == o.deckSlot;
    }
};

// Every player's effective values as the squad screens compute them (his
// base attributes with his accessories and bonus block, the best of the
// team's own cards, the training bonus), written back into the team: the
// effective block, the uniform-card state, the training bonus and the
// rating.
void RecomputeFormationStats(INSTANTTEAM& team);

// The field's rows for a tactic set: the starters (code below 32 in
// `listSet`) in team order, each with the index of his code in `set` among
// the formation's first eleven codes (his team-order index when the code is
// not among them, as the field has always done; kAllSlots past eleven).
std::vector<STeamFormationInfo> BuildFieldRows(INSTANTTEAM const& team, int set, int listSet, int mode, int toggle,
                                               std::uint8_t deck, COBPermanentData const* data = nullptr);
// The substitute list (code 32) or the reserve list (33-35 and 37).
std::vector<STeamFormationInfo> BuildSideRows(INSTANTTEAM const& team, int set, bool reserve, int mode, int toggle,
                                              std::uint8_t deck);

// A card's place inside its row (width w, height h): the slot's marker
// offset from the tactic block added to the row's centre less the card's
// half size; a slot without an entry (11 and above) keeps (0, 0). The
// offsets come from the server as 32-bit words: each is held to
// +-kCardSlotOffsetMax (far off any screen) before it is added, so that the
// place and the distances between places stay inside int.
constexpr int kCardSlotOffsetMax = 0x7FFF;
struct SFieldPoint {
    int x = 0, y = 0;
    bool operator==(SFieldPoint const&) const = default;
};
SFieldPoint CardPlaceInRow(SFormationSlots const& block, int slotIndex, int w, int h);
// The row's top-left on the field for a position code (the goalkeeper's
// row may start left of the field); (-1, -1) off the pitch (codes 32 and
// above) or a code the formation lacks.
SFieldPoint RowPlaceOnField(int formationId, int code, int w, int h, COBPermanentData const* data = nullptr);

// The wheel on the field: a negative delta the next mode, a positive one
// the previous, held to 0..2.
int WheelDisplayMode(int mode, int delta);
bool PointInRect(int x, int y, int left, int top, int right, int bottom);

// Refusals show a modal box of kind 1; tests replace it.
using FFormationRefusal = std::function<void(std::u16string const&)>;
void SetFormationRefusalSink(FFormationRefusal sink);
void ShowFormationRefusal(std::u16string const& text);

// Whether the dragged player a may trade places with b in tactic set t;
// the first failing rule shows its text. worldTour selects the world-tour
// warnings.
bool CanSwapPlayers(int set, INSTANTPLAYER const* a, INSTANTPLAYER const* b, bool worldTour);

// A marker move of (dx, dy): the new offset stays within the position's
// range less 16 pixels on each side. False without the player's records or
// the league context.
bool IsMarkerOffsetInRange(COBLeagueContext const* league, INSTANTTEAM const* team, int set, std::uint32_t playerId,
                           int dx, int dy, COBPermanentData const* data = nullptr);
// The drop area's test as a whole: not too close (40 pixels) to a field
// teammate and within the range.
bool CanMoveMarker(COBLeagueContext const* league, INSTANTTEAM const* team, int set, std::uint32_t playerId, int dx,
                   int dy, COBPermanentData const* data = nullptr);

// Message 68 bodies (header: game kind, apply 1, sub-code).
void WriteDelayedSwap(CSendPacket& out, std::uint8_t gameKind, std::uint32_t source, std::uint32_t target,
                      std::uint8_t set);
void WriteTargetFirstSwap(CSendPacket& out, std::uint8_t gameKind, std::uint32_t source, std::uint32_t target,
                          std::uint8_t set);
void WriteMarkerMove(CSendPacket& out, std::uint8_t gameKind, std::uint8_t set, std::uint8_t slot,
                     std::uint32_t player, std::int32_t dx, std::int32_t dy);
void WriteEditHeader(CSendPacket& out, std::uint8_t gameKind, std::uint8_t apply, std::uint8_t subCode);
// The players with their set-0 code's low byte and their four codes, then
// set 0's block: the team save's body and the team re-send's.
void WriteTeamList(CSendPacket& out, INSTANTTEAM const& team, std::vector<INSTANTPLAYER const*> const& players);

// Where the formation screen's requests go: awaited ones (replyId not 0)
// through the pane, the others straight to the connection. Tests record.
void SetFormationSendSink(FRequestSink sink);
void FormationSend(CPane* pane, CSendPacket const& packet, int replyId = 0, int timeoutMs = 0);
