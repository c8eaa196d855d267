#pragma once
// The two tournament rooms (the super tournament's and the special event's)
// on one layout: the banner of both teams (0), the game information with
// the bracket/team toggle and the kit combo (1), the room chat (2), the
// bracket (3), the two sides' team panels (4). Both wait for the opponent,
// start the match bridge once two users with teams are in, count down to
// the ready mark and move to their own team management screen when the
// server starts the match. What differs between them (the request, the
// countdown, the texts, the flags of a forfeit) is the room kind's.
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/tournaments/specialeventbracket.h"
#include "client/screens/tournaments/tournamentroom.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/worldcup/worldcuppvproom.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

constexpr char16_t kTournamentRoomLayout[] = u"xml\\_supertournamentroom.xml";
constexpr std::uint16_t kSuperRoomRequest = 175, kSpecialRoomRequest = 299;
constexpr std::uint16_t kLeaveForfeitMessage = 80;
// The forfeit's kind byte: a special room's, any other room's.
constexpr std::uint8_t kForfeitSpecialRoom = 14, kForfeitOtherRoom = 1;
constexpr char16_t kSuperRoomBackground[] = u"supertournament\\super_tournament_bg1.tga";
constexpr char16_t kSpecialRoomBackground[] = u"special_event\\specialevent_tournament_bg.tga";
constexpr char16_t kSuperRoomLeaveQuestion[] = u"지금 나가시면 0:3 패배 처리됩니다.\n그래도 나가시겠습니까?";
constexpr char16_t kSpecialRoomLeaveQuestion[] = u"지금 나가시면 패배 처리됩니다.\n그래도 나가시겠습니까?";
constexpr char16_t kLostCannotGoOn[] = u"경기에 지셨기 때문에 더 이상 진행할수 없습니다.";
// The game data team kind ('N') the special room's users play.
constexpr std::uint32_t kNationalTeamKind = 78;

// The matching-popup flag the rooms share with the lobby: 1 while no
// matching popup is due; a room user update clears it, and a tournament
// room that is not full then opens the kind-3 popup once.
int& TournamentMatchingPopupFlag();

// ---- the banner: home and away crests or flags (1, 2), names (3, 4),
// ratings (7, 8)
class CSuperTournamentRoomInfo : public CInrCtrl {
public:
    enum : int { kHomeImage = 1, kAwayImage = 2, kHomeName = 3, kAwayName = 4, kHomeRating = 7, kAwayRating = 8 };
    void OnUpdate() override;
};

// ---- a super bracket entry: crest (0), ready mark (1), name (2), team (3),
// value (4), empty-slot mark (5)
struct SSuperRoomItemData {
    std::u16string name;
    std::uint32_t teamId = 0, value = 0;
    std::uint8_t slot = kNoSlot;
    std::uint32_t ready = 0;
};
class CSuperTournamentRoomMatchItem : public CInrCtrl {
public:
    enum : int { kCrest = 0, kReady = 1, kName = 2, kTeam = 3, kValue = 4, kEmpty = 5 };
    void SetData(SSuperRoomItemData const& d, bool occupied);
    SSuperRoomItemData const& Data() const { return m_data; }
    bool Occupied() const { return m_occupied; }
    void OnUpdate() override;
    // On the name: the user information request of another user's entry.
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;

private:
    SSuperRoomItemData m_data;
    bool m_occupied = false;
};

// ---- the super room's bracket view: the World Cup room's bracket whose
// cells show their super-tournament entries.
class PSuperTournamentRoomMatch : public PWorldCupPVPRoomMatch {
public:
    PSuperTournamentRoomMatch();
    void OnUpdate() override;
    CSuperTournamentRoomMatchItem* Item(int cell);
};

// ---- the special room's bracket of sixteen cells
class PSpecialEventPVPRoomMatch : public PWorldCupPVPRoomMatch {
public:
    void OnUpdate() override;
};

// ---- the rooms

struct STournamentRoomKind {
    bool special = false;
    std::uint16_t request = kSuperRoomRequest;
    int countdownSeconds = kSuperRoomCountdownSeconds;
    int countdownPeriodMs = kSuperRoomCountdownMs;
    char16_t const* background = kSuperRoomBackground;
    char16_t const* leaveQuestion = kSuperRoomLeaveQuestion;
    int modeOption = kSuperTournamentOption;
};

class CTournamentRoomPane : public CPvpRoomPane {
public:
    enum : int { kBanner = 0, kBracket = 3, kRight = 4, kImage = 5 };
    enum : int { kKitCombo = kSideCombo };
    explicit CTournamentRoomPane(STournamentRoomKind const& kind);
    ~CTournamentRoomPane() override;

    void OnUpdate() override;
    // The main bar's back: the forfeit question in a full room, then 54.
    int OnAppEvent2049(std::uint32_t value) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    bool IsSpecial() const { return m_kind.special; }
    // The room's mode byte of the room information is set.
    bool InMode() const;
    void ShowBracket(bool show);
    void ToggleBracketView() override;
    void SetReady(bool ready) override;
    // Message 63: to the room's team management screen.
    virtual void MoveToTeamManagement() = 0;
    CTournamentRoomCountdown const& Countdown() const { return m_countdown; }
    // The special-event histories of the room's users (message 48).
    Euro2012::OBTournamentHistories const* EventHistory(long usn) const;
    // The room that is open; null without one.
    static CTournamentRoomPane* Current();

protected:
    // The entry's part common to both rooms, after the kind's own.
    void EnterCommon();
    virtual void OpenMatchingPopup() = 0;
    virtual void SetLeaveForfeit() = 0;
    // What the leave reply does once the lobby shows (this room may be
    // closed by then).
    virtual std::function<void()> AfterLeaving() { return {}; }
    void StartCountdown();
    // Stopped until a room information starts it again.
    void StopCountdown();
    void OnLeaveClicked() override;
    void OnRoomUserUpdate(CInPacket& in) override;
    void OnRoomSettings(CInPacket& in) override;
    void OnLeaveAnswer() override;
    void RefreshPanels() override;
    bool Passes63() const override { return m_kind.special; }

private:
    STournamentRoomKind m_kind;
    // The back command started the move back to the channel left.
    bool m_movingBack = false;
    CTournamentRoomCountdown m_countdown;
    std::map<long, Euro2012::OBTournamentHistories> m_eventHistories;
};

class CSuperTournamentRoomPane : public CTournamentRoomPane {
public:
    CSuperTournamentRoomPane();
    int OnInitialUpdate() override;
    void MoveToTeamManagement() override;

protected:
    void OpenMatchingPopup() override;
    void SetLeaveForfeit() override;
    std::function<void()> AfterLeaving() override;
};

class CSpecialEventTournamentRoomPane : public CTournamentRoomPane {
public:
    CSpecialEventTournamentRoomPane();
    int OnInitialUpdate() override;
    void MoveToTeamManagement() override { GoToTeamManagement(); }
    void GoToTeamManagement();
    std::uint32_t EventTeamId() const { return m_eventTeamId; }

protected:
    void OpenMatchingPopup() override;
    void SetLeaveForfeit() override;

private:
    std::uint32_t m_eventTeamId = 0;
};

template <> struct SRoomScreenOf<CSuperTournamentRoomPane> {
    static constexpr EMainScreen value = EMainScreen::SuperTournamentRoom;
};
template <> struct SRoomScreenOf<CSpecialEventTournamentRoomPane> {
    static constexpr EMainScreen value = EMainScreen::SpecialEventRoom;
};

CPane* SwitchToSuperTournamentRoom();
CPane* SwitchToSuperTournamentTeamMgmt();
CPane* SwitchToSpecialEventRoom();

// The rooms' and their team management screens' switches, the bracket
// cells' super-tournament entry, the matching popups' way into the rooms,
// and the input-script finders.
void RegisterTournamentRooms();
