#pragma once
// What the lobby's root pane, drop-down menus, main bar, memo box and guide
// reach of the client's other subsystems. The default reads the landed
// records (feature switches, nation, league context, item pool, shop, game
// context, server clock) and answers as the client does when a subsystem is
// absent (no club, no pending invitation, no squad problem). Tests install
// their own.
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CPane;
class CSendPacket;

class ILobbyHost {
public:
    virtual ~ILobbyHost() = default;

    // ---- switches and region
    virtual int FeatureValue(int feature);
    bool IsFeatureOn(int feature) { return FeatureValue(feature) != 0; }
    virtual int Nation();
    // The string-table translation of a source text.
    virtual std::u16string Localize(std::u16string const& source);

    // ---- clocks (a SYSTEMTIME each; the default reads the system and the
    // server clock) and the millisecond timer
    virtual SYSTEMTIME LocalTime();
    virtual SYSTEMTIME ServerTime();
    virtual DWORD Milliseconds();

    // ---- the local user
    virtual bool InLobby();
    virtual SYSTEMTIME LoginTime();
    virtual bool HasLeague();
    virtual std::int32_t TeamId();
    virtual std::uint32_t LP();
    virtual std::uint16_t StarPointsHalf();
    virtual std::uint32_t GP();
    virtual int ReturnedTrainees();
    virtual std::int32_t ManagerExperience();
    virtual int ManagerLevel();
    // The experience a level needs (the static manager table).
    virtual std::int32_t LevelExperience(int level);
    virtual std::u16string ManagerName();
    // The name as markup in the colour of the name-colour item that runs
    // out last (black without one).
    virtual std::u16string ManagerNameMarkup();
    virtual std::uint32_t MyUserNumber();
    // The count of the user's active entry of the code; -1 when not owned.
    virtual std::int64_t OwnedItemCount(std::uint32_t code);
    // The shop catalogue's new-items date (year 0: none).
    virtual SYSTEMTIME ShopNewItemsDate();
    // A full member (grade 1-4, state 2) of the club the club model holds.
    virtual bool HasOwnClub();
    // The club model is there (the user need not be a member), and its
    // locker room's new-post flag.
    virtual bool ClubModelLoaded();
    virtual bool ClubLockerNotice();
    virtual bool IsPCRoom();
    // The event-page address and the event-menu text of the user data.
    virtual std::u16string EventPageAddress();
    virtual std::u16string EventMenuText();
    // The time-based reward event runs and the day's rewards are not all taken.
    virtual bool TimeRewardRunning();
    // The registry's "Version" value (Japan); false when unreadable.
    virtual bool ReadVersionValue(std::uint32_t& value);

    // ---- the room and match context
    virtual int GameType();
    virtual bool IsWorldCupSingle();
    virtual bool HasRoomFlagsAB();
    // The local user's room slot code ('M' when none).
    virtual int MySlot();
    // Whether the game context's team has a player whose first position
    // code is 0; true without a team (nothing to warn about).
    virtual bool TeamHasGoalkeeper();
    // The two 32-bit values of the game context's team (later first);
    // false without a team.
    virtual bool TeamValues(std::uint32_t& later, std::uint32_t& earlier);

    // ---- the running-event list (message 151)
    virtual bool HasRunningEvent(int id);

    // ---- checks owned by other subsystems
    virtual int CheckPendingInvites(int kind);
    // The pre-match contract check (0 to 4) and the squad check of the
    // current mode; the quick-start popup that fixes a failing squad, its
    // result (0 to team management, 1 the squad may play, 4 it still
    // cannot).
    virtual int CheckExpiringContracts(CPane* screen);
    virtual bool SquadPassesForMatch();
    // The same check by the world tour's cautions (a world-tour rematch).
    virtual bool WorldTourSquadPasses();
    // The players of the own squad the quick-start check warns about (a
    // contract of 1 to 5 matches left, not locked, no special card).
    virtual int CountQuickStartWarnings();
    // The game context holds the own team record (made from the league
    // team when it held none).
    virtual bool HasOwnTeamRecord();
    virtual int RunQuickStartPopup(int mode);
    // The same popup shown without a modal run (it closes itself).
    virtual void ShowQuickStartPopup(int mode);
    virtual bool CoopPenaltyCheck();
    virtual bool SuperTournamentJoined();
    // The user's grade is 5 or 6 and its home-and-away permission is set;
    // the default is false: no session record holds either yet.
    virtual bool HomeAndAwayAllowed();
    // The league context's team points, and its list of the special-team
    // league with its completion flag.
    virtual std::uint32_t TeamPoints();
    // The names of the account's managers, in the login reply's order.
    virtual std::vector<std::u16string> AccountManagers();
    virtual void SpecialTeamList(std::vector<std::uint32_t>& values, std::uint8_t& complete);
    virtual int ServerKind();
    // The level-range index of the user's channel (levelrange.h); -1 when the
    // channel names none, so every level is in range.
    virtual int ChannelLevelRange() { return -1; }
    virtual int ChannelKind();
    // The channel's e-Sports grade and room flag (the lobby entry's).
    virtual int ESportsGrade();
    virtual int ChannelRoomFlag();
    // The World Tour request flag and the last request time.
    bool worldTourRequestFlag = true;
    DWORD worldTourLastRequest = 0;

    // ---- effects
    // A message box of the kind (1 OK, 3 OK and Cancel); true for OK.
    virtual bool ShowMessage(std::u16string const& text, int kind);
    virtual void ShowModelessMessage(std::u16string const& text);
    // Straight to the connection.
    virtual void Send(CSendPacket const& packet);
    // The channel migration's return target (the fellowship move).
    virtual void SetReturnTarget(CPane* screen, int server, std::uint32_t token, int a, int b);
    // What other subsystems open; the default logs.
    virtual void OpenScreen(char const* what);
};

// The user's star points with the owned star-point items (code 610100).
int AvailableStarPoints();

// The installed host; the default when none is installed (null restores it).
void SetLobbyHost(ILobbyHost* host);
ILobbyHost& LobbyHost();

// A room's leave with a channel move pending (PendingChannelMove): on the
// channel the user is on, the move is dropped (false); on another one the
// move back starts, to return to `screen`'s kind (true).
bool MoveBackToPendingChannel(CPane* screen);

// The lobby-entered flag: set when the lobby entry (message 11) is read,
// cleared by the re-login answer (message 5).
void SetLobbyEntered(bool entered);
bool IsLobbyEntered();

// "%d" style formatting of a source text through the string table (the
// translation is checked against the arguments).
std::u16string LobbyText(char16_t const* source);
template <class... A>
std::u16string LobbyFormat(char16_t const* source, A const&... args);

// A text control's text or a button's caption; other panes are left alone.
void SetPaneText(CPane* pane, std::u16string const& text);

// The lobbies' user panel (the channel's users, friends, fellowship and
// club): the user lists stand above the lobbies, so they install its
// creator; without one the panel is a plain container.
void SetLobbyUserPanelCreator(CPane* (*creator)());
CPane* NewLobbyUserPanel();

// Seconds from a to b (b later: positive).
double SecondsBetween(SYSTEMTIME const& a, SYSTEMTIME const& b);

#include "client/core/app/localizedtext.h"
template <class... A>
std::u16string LobbyFormat(char16_t const* source, A const&... args)
{
    ZXString<char16_t> s = FormatLocalized(source, args...);
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}
