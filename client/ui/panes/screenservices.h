#pragma once
// What full screens reach of the client's other subsystems: the lobby's main
// bar and dialogs, the messenger, the user-info popup, the local user's
// session data, the friend list, the squad, tournaments, the shop and the
// channel migration. Each subsystem fills its part in when it lands; until
// then the defaults behave as the screens behave when the facility is absent
// (no main bar, nobody blocked, no friends, an empty shop).
#include <cstdint>
#include <string>

class CInPacket;
class CPane;
struct SUserInfoResult;

// Pane classes looked for in the tree whose subsystems install a test of
// their class (a class that is not built yet is never found).
enum class EPaneClass {
    ChallengeMatchDialog,
    FindMatchDialog,
    CoopMatchDialog,
    NewFindMatchDialog,
    GuideTalk,
    GuideMain,
    ToolTip,
    OptionPane,
    ClubLockerRoomPopup,
    ClubVisitPopup,
    MainBar,
    WorldCupPVPInviteDlg,
    SuperTournamentMatchingPopup,
    ResultClubLeagueTour,
    DailyStamp,
    BigSpeaker,
    BigSpeakerMsg,
    WorldCupPVPMatchNormal,
    LeagueNewsPopup,
    UltimateMatchDialog,
    // The channel selection popup.
    Channel,
    // The lobby's two home screens and the team formation screen: the mode
    // screens below them in the layers ask for them by these.
    LeaguePlay,
    MultiPlay,
    TeamFormation,
    // The screens the lobby's root pane lays its button row out for: the
    // result screen (any, and one opened after a match), the battle
    // simulation and the World Cup single-player team and group choice.
    ResultScreen,
    AfterMatchResultScreen,
    BattleSimulation,
    WorldCupPvESelect,
    // The season schedule pane and the world tour dialog, which a room
    // closes as it opens.
    Schedule,
    WorldTourDialog,
    // The user list popup, which the league play screen closes as it leaves.
    UserListPopup,
    Count
};
// A found pane that the connection's handlers mark before they refresh it,
// when the server has sent its record again while it is open.
class IUpdatedMark {
public:
    virtual void MarkUpdated() = 0;

protected:
    ~IUpdatedMark() = default;
};

using PaneClassTest = bool (*)(CPane const* pane);
void SetPaneClassTest(EPaneClass kind, PaneClassTest test);
bool IsPaneOfClass(CPane const* pane, EPaneClass kind);

class IScreenServices {
public:
    virtual ~IScreenServices() = default;

    // ---- lobby main bar and its new-team variant
    virtual bool HasMainBar() { return false; }
    virtual bool IsMainBarVisible() { return false; }
    virtual void ShowMainBar(bool show) { (void)show; }
    virtual void SetMainBarAction(int mode, int style) { (void)mode, (void)style; }
    virtual void SlideOutMainBar() {}
    virtual void RefillMainBarItems() {}
    // Until the next refill the main bar ignores the user items' message
    // for its list.
    virtual void ClearMainBarItemRefresh() {}
    // From now on the main bar refills its list on the user items' message.
    virtual void SetMainBarItemRefresh() {}
    // Clears the main bar's refresh mark (a reward dialog sets it as it
    // goes); the bingo card's completion clears it before asking.
    virtual void ClearMainBarRefreshMark() {}
    virtual void ShowNewTeamBar(bool show) { (void)show; }

    // ---- the root pane's announcement bar: (text, passes, pause ms)
    virtual void PostAnnouncement(std::u16string const& text, int passes, int pauseMs)
    {
        (void)text, (void)passes, (void)pauseMs;
    }

    // ---- login and system screens
    virtual void RequestExit(CPane* screen) { (void)screen; }
    // Creates and opens the options pane (its class is EPaneClass::OptionPane).
    virtual void CreateOptionPane() {}
    // A new guide talk balloon, not yet opened; null when there is none.
    virtual CPane* NewGuideTalk() { return nullptr; }

    // ---- the connection's event-record list
    virtual std::uint32_t EventRecordCount() { return 0; }

    // ---- the local user (session data)
    virtual std::u16string MyNickname() { return {}; }
    virtual std::uint32_t MyUserNumber() { return 0; }
    virtual std::u16string PortalTag() { return {}; }
    virtual std::u16string PortalTs() { return {}; }
    virtual std::uint32_t CurrentServer() { return 0; }
    virtual std::uint16_t CurrentServerCompanion() { return 0; }
    virtual std::uint32_t LoginToken() { return 0; }
    virtual bool InvitationsBlocked() { return false; }
    virtual bool IsFriend(std::uint32_t key, std::uint32_t keyPart) { (void)key, (void)keyPart; return false; }

    // ---- instant messenger
    virtual void SetMessengerVisible(bool visible) { (void)visible; }
    virtual void AddChatWindow(std::uint32_t sender) { (void)sender; }
    virtual void AcceptChatWindows(std::uint32_t sender) { (void)sender; }
    virtual void CloseChatWindows(std::uint32_t sender) { (void)sender; }
    virtual bool IsBlocked(std::uint32_t key) { (void)key; return false; }
    virtual void Block(std::uint32_t key) { (void)key; }
    virtual void OnGMMessage(std::uint32_t b, std::uint32_t a, std::uint32_t c, std::u16string const& text)
    {
        (void)b, (void)a, (void)c, (void)text;
    }

    // ---- user information
    // Reads the user record of message 41 (the packet readers throw on short
    // data); present and whether it holds a team.
    virtual void ReadUserInfo(CInPacket& packet, bool& present, bool& hasTeam)
    {
        (void)packet;
        present = hasTeam = false;
    }
    virtual void OpenUserInfo() {}
    // The user information popup of another user's record.
    virtual void OpenUserInfoOf(const SUserInfoResult& record) { (void)record; }
    virtual void ShowFriendLoginNotice() {}
    virtual void EndInvitationSentBox(int result) { (void)result; }

    // ---- lobby dialogs and the room
    virtual void OpenMatchInvite(std::uint32_t number, std::uint32_t key, std::u16string const& name, std::uint32_t p1,
                                 std::uint32_t p2, std::uint32_t p3, std::uint8_t q1, std::uint8_t q2, std::uint8_t q3,
                                 int kind)
    {
        (void)number, (void)key, (void)name, (void)p1, (void)p2, (void)p3, (void)q1, (void)q2, (void)q3, (void)kind;
    }
    virtual void OpenHelperFindMatch(std::uint32_t inviter, std::uint32_t region) { (void)inviter, (void)region; }
    // ValidateTeamLineup of the room's own side record; -1 without one.
    virtual int ValidateOwnLineup() { return -1; }
    // The two numbers of the room's own side record; false without one.
    virtual bool OwnSideNumbers(std::uint32_t& first, std::uint32_t& second)
    {
        first = second = 0;
        return false;
    }
    virtual void SetRoomEventFlag() {}
    // The club league ended: a club-league wait anywhere under the root
    // closes without withdrawing; false when none is open.
    virtual bool EndClubLeagueWait() { return false; }
    virtual std::u16string FellowshipRegionName(std::uint32_t region) { (void)region; return {}; }
    virtual void ChangeFellowshipRegion(std::uint32_t region) { (void)region; }
    virtual int CheckExpiringContracts(CPane* screen) { (void)screen; return 1; }

    // ---- tournaments, quick start, shop
    virtual bool HasSuperTournamentHistories() { return false; }
    virtual void OnSuperTournamentFailed() {}
    virtual void OnSpecialEventFailed() {}
    virtual void ResetQuickStart() {}
    // Whether the shop sells the item; the repurchase pane for it.
    virtual bool IsItemSold(std::uint32_t item) { (void)item; return false; }
    virtual void OpenRepurchase(std::uint32_t firstItem, std::u16string const& message, std::u16string const& buy,
                                std::u16string const& cancel)
    {
        (void)firstItem, (void)message, (void)buy, (void)cancel;
    }
    virtual void AddRepurchaseItem(std::uint32_t item) { (void)item; }

    // ---- channel migration
    virtual void ClearMigrationToken() {}
    virtual void SetReturnTarget(CPane* screen, std::uint32_t server, std::uint32_t token, int a, int b)
    {
        (void)screen, (void)server, (void)token, (void)a, (void)b;
    }
};

// The installed services; the defaults when none (or null) is installed.
void SetScreenServices(IScreenServices* services);
IScreenServices& ScreenServices();
