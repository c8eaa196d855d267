#pragma once
// The knock-out bracket of a bracket room as its control draws it: which
// bracket lines (plain and highlighted) and which score badges show for the
// game context's match records. Server values index the layout here, so
// entrants at or above the room kind's team count are skipped and the
// rounds are limited to the layout's three.
#include "client/core/framework/zlist.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CTxtCtrl;

struct SMatchIncident;

// Child ids of the bracket control.
enum : int {
    kBracketFirstLine = 9,   // 9-16: first-round win of entrant 0-7
    kBracketSecondLine = 17, // 17-20: second-round win of pair 0-3
    kBracketFirstLit = 21,
    kBracketSecondLit = 29,
    kBracketFirstBadge = 33, // 33-39
    kBracketLastBadge = 39,
};
constexpr int kBracketEntrants = 8;
constexpr int kBracketRounds = 3;

struct SBracketBadge {
    int id = 0;
    // The lower-indexed entrant's count first: goals, or the shoot-out's
    // goals after a draw (with the penalty mark).
    int first = 0, second = 0;
    bool penalties = false;
    bool operator==(SBracketBadge const&) const = default;
};

struct SBracketView {
    int rounds = 0;
    std::set<int> lines;
    std::vector<SBracketBadge> badges;
};

// Teams of a room kind 0-7 (2, 4, 8, 2, ...); 2 outside.
int BracketTeamCount(int roomKind);
SBracketView BuildBracketView(ZList<SMatchIncident> const& records, int roomKind);

// ---- the controls

// A score badge: the first score (1), the second (3), the penalty mark (4).
enum : int { kScoreFirst = 1, kScoreSecond = 3, kScorePenaltyMark = 4 };
class PScore : public CInrCtrl {
public:
    // The two numbers in decimal, the mark shown exactly when `mark` is
    // non-zero; a child the layout lacks is passed over.
    void SetScore(int first, int second, int mark);

private:
    // Looked up on first use and kept: the badge's children live as long
    // as the badge.
    CTxtCtrl* m_first = nullptr;
    CTxtCtrl* m_second = nullptr;
    CPane* m_mark = nullptr;
};

// An entrant's slot: closed (0), team (1), empty (2), another user's
// button (3), the local user's own (4), the host mark (5), the ready mark
// (6; state 0 ready, 1 not).
enum : int {
    kSlotClosed = 0,
    kSlotTeam = 1,
    kSlotEmpty = 2,
    kSlotOther = 3,
    kSlotOwn = 4,
    kSlotHost = 5,
    kSlotReady = 6,
};
class PTournamentSlot : public CInrCtrl {
public:
    explicit PTournamentSlot(std::uint8_t slotCode) : m_slot(slotCode) {}
    std::uint8_t SlotCode() const { return m_slot; }
    void OnUpdate() override;
    // The user button opens the room's user menu of the slot, a double
    // click the user's information.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::uint8_t m_slot;
};

// The bracket control of a bracket room: slots 0-7 (slot code 5 x id), the
// lines and badges of the game context's match records.
class CTournamentPane : public CInrCtrl {
public:
    CTournamentPane();
    void OnUpdate() override;

private:
    // What the last refresh drew, logged when it changes.
    std::string m_drawn;
};

constexpr char16_t kTournamentPrizeLayout[] = u"xml\\_tournamentprize.xml";
enum : int { kPrizeTitle = 1, kPrizeBody = 2, kPrizeClose = 3 };
// The congratulation on winning the room's tournament: a popup over the
// room (the room goes on under it), closed by its button.
class CTournamentPrizeDialog : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    CTournamentPrizeDialog();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
