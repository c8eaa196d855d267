#pragma once
// The league season as the lobby's two home screens (the league play screen
// and the multi-play lobby) move it on: the entry's report messages with
// the season-end or cup-result request, and the season's replies (the next
// season 120, the season end 121, the cup result 122, the roster notices
// 123 and 124, the roster changes 336). One function each, which both
// screens call with their own host and their own steps in between.
#include <cstdint>
#include <functional>

class CInPacket;
class CPane;

// Roster-update bits of the local user (the connection ORs the byte of
// message 124 into them).
enum : std::uint8_t {
    kRosterTeamDeleted = 0x01,
    kRosterSquadReduced = 0x02,
    kRosterLeagueChanged = 0x10,
};

// The cup-result switch of the league context's FreeData.
constexpr std::int32_t kCupResultShownData = 70;
constexpr int kSeasonReplyTimeoutMs = 600000;

// The winner's prize in LP of the cup kind (1 the cup, 2 the Asian cup).
int CupWinnerPrize(int cupKind);

// What the season steps read of the session and open of other screens. The
// default answers from the client's managers; tests record.
class ILeagueSeasonHost {
public:
    virtual ~ILeagueSeasonHost() = default;
    virtual bool HasLeague();
    virtual bool SeasonOver();
    // Cup kind (1 cup, 2 Asian cup), cup round (1-based) and cup day.
    virtual int CupKind();
    virtual int CupStage();
    virtual int CupState();
    // The first value of the league context's FreeData 70; 0 when absent.
    virtual int CupResultShown();
    virtual int SquadSize();
    // The league context's team and the league the static data puts it in
    // (0 when either is unknown).
    virtual std::int32_t TeamId();
    virtual std::int32_t TeamLeague();
    // The own team plays in the super league (feature 34 on).
    virtual bool SuperLeagueStart();
    virtual int GameType();
    // Resets the game context for the lobby (match settings of game type 0,
    // last byte 2).
    virtual void ResetGameContext();
    // Dialogs and screens of the season flow by name.
    virtual void Open(char const* what);
    // Shows the roster-update records; false when there are none.
    virtual bool ShowRosterRecords();
    // Message 120's league data into the user's state; false when the body
    // is short (the context before kept). A context that fails its check
    // throws the client's fatal error (ZEXC_BAD_DATA) on.
    virtual bool ReadLeagueData(CInPacket& in);
};
// The special match's challenge (team 111205), opened by name while the
// league context's FreeData 10007 holds 1 first; false when none waits.
bool ShowSpecialMatchPopupIfPending(ILeagueSeasonHost& h);
// The league play screen's host (the default when none is installed).
void SetLeagueSeasonHost(ILeagueSeasonHost* host);
ILeagueSeasonHost& LeagueSeasonHost();

// The entry's messages, in order: 95 with the pending report (0 or more;
// then -1), 89 with u8 1, the game context's reset, the season step (105
// through the jump context when the season is over; else 106 when the cup
// final's result is not taken yet, 148 with u8 14 and the super-league
// request flag cleared; nothing without a league), `afterSeason`, 83 with
// the game type, the nation-1 warning on the main bar, 122 with u8 4 under
// feature 11, 178 once per process, `beforeOptions`, `commitOptions`, 296.
struct SLeagueEntrySteps {
    std::int32_t* pendingReport = nullptr;
    bool* sent178 = nullptr;
    std::function<void()> afterReset;
    std::function<void()> afterSeason;
    std::function<void()> beforeOptions;
    std::function<void()> commitOptions;
};
void RunLeagueEntrySteps(CPane& pane, ILeagueSeasonHost& h, SLeagueEntrySteps const& steps);

// The season step alone (105, or 106 and 148).
void SendLeagueSeasonStep(CPane& pane, ILeagueSeasonHost& h);

// The season's replies. `reenter` runs the screen's entry again (120);
// `cupBegin` and `cupVictory` open the cup dialogs with the cup kind and
// the prize (120 with the cup flag, 122 won); `carrySquadText` keeps the
// squad notice of 124 in front of the deleted-team notice (the league play
// screen) instead of showing it alone (the multi-play lobby). Returns 1
// for a season reply (handled), 0 for any other id.
struct SLeagueSeasonReplies {
    std::uint8_t rosterBits = 0;
    bool carrySquadText = false;
    std::function<void()> reenter;
    std::function<void(int kind, int prize)> cupBegin;
    std::function<void(int kind, int prize)> cupVictory;
    // The deleted-team path's move to the make-team map.
    std::function<void()> toMakeTeamMap;
    // The league-changed path sends the league jump (70) itself instead of
    // opening the jump by name.
    bool sendLeagueJump = false;
};
int OnLeagueSeasonReply(CPane& pane, int type, CInPacket& packet, ILeagueSeasonHost& h,
                        SLeagueSeasonReplies const& replies);
