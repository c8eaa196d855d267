#pragma once
// The lobby's drop-down menus: small self-closing popups under a button
// (play modes, shop, cards, team, the room and league actions). Each holds
// an image (child 0) and a list container (child 1) whose buttons are its
// entries; an entry's click runs its checks and its action, then closes
// the menu unless it "stays".
#include "client/ui/common/itemuse.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

// Messages the entries send.
constexpr std::uint16_t kQuickJoinMessage = 53;
constexpr std::uint16_t kQuickJoinReply = 46;
constexpr std::uint16_t kCreateRoomMessage = 52;
constexpr std::uint16_t kStartLeagueMatchMessage = 84;
constexpr std::uint16_t kStartLeagueMatchReply = 78;
constexpr std::uint16_t kWorldTourMessage = 218;
constexpr int kMenuReplyTimeoutMs = 600000;
// A World Tour request goes out at most once in this time, unless the
// server set the request flag again.
constexpr DWORD kWorldTourThrottleMs = 30000;
constexpr std::uint32_t kLeagueSimulationItem = 280100;
constexpr std::uint32_t kCupSimulationItem = 280200;
constexpr std::int32_t kPlaymodeAnimTimer = 0x74636E70;  // 'tcnp'
constexpr int kPlaymodeAnimMs = 1500;
// Shown when the team has no goalkeeper, by the play menu and the main pane.
constexpr char16_t kGoalkeeperWarning[] =
    u"정상적인 게임 진행을 위해선\n<font color='green'>골키퍼</font>를 영입해야 합니다.\n<font "
    u"color='green'>이적 시장</font>을 통해서 선수를 영입하거나\n원하는 선수의  <font color='green'>유니폼 "
    u"카드</font>를 구입해서\n선수로 전환하시기 바랍니다.";

class CLobbyMenu : public CRolloutSuicidePane {
public:
    CLobbyMenu(std::u16string layout, int depth, int entries);
    void SetOpenerRect(int left, int top, int right, int bottom, int flag);
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The entry's button {1, i}; null when missing.
    CPane* Entry(int i);
    int Entries() const { return m_entries; }
    // Hides the menu (with notification), so a screen switch does not show it.
    void HideForSwitch() { Show(0, 1); }

protected:
    // The entry's action; 1 when handled (the menu then closes unless the
    // entry stays, which it tells through stays).
    virtual int OnEntry(int entry, bool& stays) = 0;
    int m_entries;
};

// The shared entries of the play-mode menus.
class CPlaymodeMenu : public CLobbyMenu {
public:
    using CLobbyMenu::CLobbyMenu;

protected:
    // Entries 0 to 4 of CPlaymodeChange and CPlaymodeChange3.
    int CommonEntry(int entry, bool& stays);
    int LeaguePlayEntry();
    int MultiPlayEntry();
    int WorldTourEntry();
    int WorldCupEntry(bool& stays);
    int FellowshipEntry(bool& stays);
    int SuperTournamentEntry(bool& stays);
};

class CPlaymodeChange : public CPlaymodeMenu {
public:
    CPlaymodeChange();

protected:
    int OnEntry(int entry, bool& stays) override;
};

class CPlaymodeChange3 : public CPlaymodeMenu {
public:
    CPlaymodeChange3();

protected:
    int OnEntry(int entry, bool& stays) override;
};

class CPlaymodeChange4 : public CPlaymodeMenu {
public:
    explicit CPlaymodeChange4(std::int32_t eventFlag);
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    std::int32_t EventFlag() const { return m_eventFlag; }

protected:
    int OnEntry(int entry, bool& stays) override;
    int CoopEntry();

private:
    std::int32_t m_eventFlag;
};

class CShopmodeChange : public CLobbyMenu {
public:
    CShopmodeChange();

protected:
    int OnEntry(int entry, bool& stays) override;
};

class CCardMgmtChange : public CLobbyMenu {
public:
    CCardMgmtChange();

protected:
    int OnEntry(int entry, bool& stays) override;
};

class CTeamMgmtChange : public CLobbyMenu {
public:
    CTeamMgmtChange();
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    void RefreshTraineeBadge();

protected:
    int OnEntry(int entry, bool& stays) override;
};

class CMultiPlaymatch : public CLobbyMenu {
public:
    CMultiPlaymatch();
    // A left click outside does not close this one.
    int OnLButtonDown(SInputEvent& e) override;

protected:
    int OnEntry(int entry, bool& stays) override;
};

class CMultiPlaymatch2 : public CLobbyMenu {
public:
    CMultiPlaymatch2();

protected:
    int OnEntry(int entry, bool& stays) override;
};

class CLeaguePlaymatch : public CLobbyMenu {
public:
    CLeaguePlaymatch();

protected:
    CLeaguePlaymatch(std::u16string layout, int entries) : CLobbyMenu(std::move(layout), 6, entries) {}
    int OnEntry(int entry, bool& stays) override;
    // What the next-match entry answers when an invitation must be answered
    // first.
    virtual int RefusedStartResult() const { return 0; }
};

// The league menu's first three entries; its next-match entry answers a
// refused invitation check with 1.
class CMainPlaymatchOld : public CLeaguePlaymatch {
public:
    CMainPlaymatchOld();

protected:
    int RefusedStartResult() const override { return 1; }
};

// The menus' entry lists (child 1 of each menu): they create their
// buttons, and three of them set labels when they open; the menus handle
// the clicks.
class PMultiPlaymatchList : public CInrCtrl {
public:
    PMultiPlaymatchList();
};
// Entry 0 names the mode of the channel: "e-Sports 대회" on a tournament
// channel (kind 1 to 9), else "월드투어".
class PMultiPlaymatchList2 : public CInrCtrl {
public:
    PMultiPlaymatchList2();
    int OnInitialUpdate() override;
};
// Entry 1 shows the simulation label, entries 5 and 4 tick by the live
// options "AutoCureInjury" and "AutoFullCondition"; with nation code 1 the
// simulation entry is hidden and the next one moves up into its place.
class PLeaguePlaymatchList : public CInrCtrl {
public:
    PLeaguePlaymatchList();
    int OnInitialUpdate() override;
};
class PMainPlaymatchListOld : public CInrCtrl {
public:
    PMainPlaymatchListOld();
    int OnInitialUpdate() override;
};
class PMainPlaymodeList : public CInrCtrl {
public:
    PMainPlaymodeList();
};
class PMainShopmodeList : public CInrCtrl {
public:
    PMainShopmodeList();
};
// The simulation entry moves this far up when it is hidden.
constexpr int kHiddenSimulationShift = 22;
// The daily free league simulations of account kind 0 (other kinds: none).
constexpr int kFreeLeagueSimulations = 5;

// What the simulation label counts.
struct SSimulationFacts {
    bool cupDay = false;      // today's schedule entry is a cup match
    int cupItems = 0;         // owned cup-simulation items (280200)
    int leagueItems = 0;      // owned league-simulation items (280100)
    int accountKind = 0;
    int freeSimulations = 0;  // the user's state allows free ones from 1 on
    int freeUsesToday = 0;    // free uses of 280100 counted today
};
// "컵 시뮬레이션 (n개 남음)" on a cup day, else "리그 시뮬레이션 (n개 남음)"
// with the free ones left and the owned items.
std::u16string SimulationLabel(SSimulationFacts const& facts);
// The session's facts: the schedule source, the owned items, the daily use
// table and the user's state.
SSimulationFacts CurrentSimulationFacts();

// The quick-join request (message 53) through the pane: room number 0 for
// the quick join, the chosen number for the join by number.
void SendQuickJoin(CPane* via, std::uint32_t room, std::uint8_t matchSize);
// The same request for a room of the list: key 0, the room's number, its
// password (empty when none) and the match-kind choice.
void SendRoomJoin(CPane* via, std::uint32_t key, std::uint16_t number, std::u16string const& password,
                  std::uint8_t choice);
// The start-match request (message 84) from the user's schedule entry;
// false when nothing was sent.
bool SendStartLeagueMatch(CPane* via);
// The league simulation steps; false when they stopped before sending.
bool RunLeagueSimulation(CPane* via);
// The World Tour request (message 218) unless the 30 s throttle holds.
bool RequestWorldTour(CPane* via);

// The user's current schedule entry as the start-match request reads it.
struct SScheduleEntry {
    std::uint8_t first = 0;
    std::int16_t second = -1, third = 0, fourth = 0;
};
// Installed by the league screens; none by default.
using ScheduleEntrySource = bool (*)(SScheduleEntry& out);
void SetScheduleEntrySource(ScheduleEntrySource source);
