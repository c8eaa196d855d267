#pragma once
// The special event: a knock-out tournament of national teams for one user
// at a time (last sixteen to the final). CEuro2012ClientMgr keeps the
// user's current tournament, the rows of past tournaments and the matching
// state, reads message 351 and sends the mode's requests (298, 78, 54). It
// also holds the mode's small vocabularies: stage names, achievements and
// the event's national teams.
//
// Main thread only. Message 351 can arrive while a matching popup runs its
// modal loop, so ShowMatchingPopup can be entered again from inside one.
#include "client/core/framework/zlist.h"
#include "client/data/managers/serverdata.h"
#include "client/core/framework/zsingleton.h"

#include <cstdint>
#include <map>
#include <string>

class CInPacket;
class CSendPacket;
class CClientSocket;

constexpr std::uint16_t kSpecialEventRequest = 298;
constexpr std::uint16_t kSpecialEventSearch = 78;
constexpr std::uint16_t kSpecialEventLeaveRoom = 54;
constexpr std::uint16_t kSpecialEventMessage = 351;
// The server-set feature switch under which the state block carries data.
constexpr int kSpecialEventFeature = 49;
// Message 78's first byte for this mode's opponent search.
constexpr std::uint8_t kSpecialEventSearchKind = 4;
// Past tournaments asked for at a time.
constexpr std::uint32_t kSpecialEventHistoryRows = 10;
constexpr int kSpecialEventNoOldestKey = 268435455;

namespace Euro2012 {

enum EStage { STAGE_16 = 1, STAGE_8 = 2, STAGE_SEMI = 3, STAGE_FINAL = 4 };

// One row of a past tournament.
struct OBOldTournamentHistory {
    virtual ~OBOldTournamentHistory() = default;
    std::uint32_t Value1 = 0;
    // 0 heading; 6, 7, 8 reward; any other value a match row of that stage.
    std::uint8_t RowType = 1;
    ShortNameField Title = {};
    ShortNameField OpponentName = {};
    std::uint32_t TeamId = 0;
    std::uint32_t OpponentTeamId = 0;
    std::uint32_t Score = 0;
    std::uint32_t OpponentScore = 0;
    void Read(CInPacket& in);
    void CopyFrom(OBOldTournamentHistory const& o);
};
struct OBOldTournamentHistories : ZList<OBOldTournamentHistory> {
    void Read(CInPacket& in);
};

// The user's current special-event state (message 351's state block).
class CEuro2012 {
public:
    virtual ~CEuro2012() = default;
    std::uint32_t m_nTournamentNo = 0;
    std::uint32_t m_nTeamId = 0;
    int m_nStage = STAGE_16;
    bool m_bEntered = false;
    OBTournamentHistories m_Histories;
    bool IsInProgress() const { return m_bEntered && m_nStage >= STAGE_16 && m_nStage <= STAGE_FINAL; }
    // u32 tournament number, u32 team id, u8 stage, u8 entered, the
    // opponents. A short block throws and leaves this state as it was.
    void Read(CInPacket& in);
};

// An achievement's reward row: three product ids (0: none) and its text.
struct SREWARD {
    std::int32_t products[3] = {};
    std::u16string text;
};

std::u16string StageName(int stage);
// Achievements 1 to 6; the empty text for other ids.
std::u16string GetAchievementName(int id);
std::u16string GetMissionText(int id);

} // namespace Euro2012

// The event's national teams and their countries.
class CNationalTeamTable : public TAutoSingleton<CNationalTeamTable> {
public:
    CNationalTeamTable() { Fill(); }
    void Fill();
    // The country of a team; 0 for a team not in the table.
    long TeamCountry(long teamId) const;
    std::map<long, long> const& CountryTeams() const { return m_countryToTeam; }

private:
    std::map<long, long> m_teamToCountry, m_countryToTeam;
};

class CEuro2012ClientMgr;

// What the manager reaches of screens built apart. The defaults send
// through the connection, show message boxes and redraw the main bar; the
// mode's own screens and popups (main screen, matching popup, result
// popups, tournament room) only log.
class ISpecialEventUi {
public:
    virtual ~ISpecialEventUi() = default;
    virtual void Send(CSendPacket const& packet);
    // Message 54 through the current main screen, as its last request.
    virtual void LeaveRoom();
    virtual void ShowMessage(std::u16string const& text);
    virtual void RedrawMainBar();
    virtual bool MainScreenOpen();
    virtual void OpenMainScreen();
    virtual void CloseMainScreen();
    virtual void RedrawMainScreen();
    // The kind of the open matching popup (visible panes only); 0 none.
    virtual int OpenMatchingPopup();
    // Ends the open popup with -1 (an offer) or closes it.
    virtual void EndMatchingPopup(bool withResult);
    // Shows a matching popup modally; the result it ended with.
    virtual int RunMatchingPopup(int kind, std::uint32_t teamId);
    // 1: reward popup, 3: winner's, 4: runner-up's.
    virtual void ShowResultPopup(int resultKind, Euro2012::SREWARD const& reward);
    virtual void EnterRoom();
    virtual bool TeamScreenUp();
    virtual void SwitchToMultiPlay();
    virtual std::uint32_t LocalIPv4();
    virtual bool StateBlockEnabled();
    // The achievement's row of the static table; false without one.
    virtual bool FindReward(int achievement, Euro2012::SREWARD& out);
};
// Null restores the default.
void SetSpecialEventUi(ISpecialEventUi* ui);

class CEuro2012ClientMgr : public TAutoSingleton<CEuro2012ClientMgr> {
public:
    enum EState { STATE_IDLE = 0, STATE_CHOOSING = 1, STATE_SEARCHING = 2, STATE_ROOM = 3 };
    enum EPopupKind { POPUP_APPLYING = 1, POPUP_FOUND = 2, POPUP_GONE = 3 };
    // The matching popup's buttons: right-hand and left-hand.
    static constexpr int kPopupRight = 8, kPopupLeft = 7;
    // Result kind 7: lost in the last sixteen.
    static constexpr int kResultLostFirst = 7;

    CEuro2012ClientMgr() = default;

    // Message 351, read position after the id.
    void OnSpecialEventPacket(CInPacket& in);

    void RequestState();
    void RequestHistories();
    void SelectTeam(std::uint32_t teamId);
    void StartSearch();
    void CancelSearch();
    void DeclineMatch();
    void SetState(int state);
    void ShowMatchingPopup(int kind, std::uint32_t teamId);
    void ShowResultPopup();
    // The main screen over the lobby (the banner, the menu).
    void OpenMainScreen();
    // After a special-event match: idle again, and the lobby banner opens
    // the main screen once while the tournament goes on.
    void AfterMatch();
    // The "finished" check of the result screen's leave button.
    void TakeTournamentCheck() { m_bAutoOpen = m_Euro.IsInProgress() ? 1 : 0; }
    std::u16string GetCurrentStageName() const { return Euro2012::StageName(m_Euro.m_nStage); }

    Euro2012::CEuro2012 m_Euro;
    int m_nState = STATE_IDLE;
    int m_bLeaveForfeit = 0;
    std::map<long, Euro2012::OBOldTournamentHistories> m_OldHistories;
    int m_nOldestKey = kSpecialEventNoOldestKey;
    int m_nLastResult = 0;
    bool m_bOfferReplaced = false;
    int m_bAutoOpen = 1;

private:
    // The u8 present flag, then the state block when the switch is on.
    void ReadStateBlock(CInPacket& in);
};

// Message 351 to the manager before the panes see it.
void RegisterSpecialEventHandler(CClientSocket& socket);
