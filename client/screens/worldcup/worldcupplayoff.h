#pragma once
// The final tournament's play-off panels, children 5 to 7 of the PVP
// lobby's final-tournament panel: the browser of the running rooms (one
// room at a time with its knockout matches, stepping through the rooms, a
// way to watch the room shown), the waiting notice naming the national team
// in play, and the victory panel with one match row. The final panel hides
// all three; they are built for when the final tournament opens.
#include "client/data/managers/worldcup.h"
#include "client/data/static/ctrldata.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CInPacket;
class CWorldCupPVPViewPane;

constexpr std::uint16_t kPlayOffRoomListRequest = 51, kPlayOffRoomListReply = 45;
// Rooms read from one reply, rows of the match list, and the refresh period.
constexpr int kPlayOffRooms = 4, kPlayOffRows = 4;
constexpr int kPlayOffRefreshMs = 180000;
constexpr std::int32_t kPlayOffRefreshTimer = 0x746D7370; // 'tmsp'

// One knockout match of a room, as the browser's list holds it.
struct SWorldCupPlayOffRoomInfo : CTRLDATA {
    std::int32_t spare = 0, team1 = 0, team2 = 0;
    std::int32_t team1Value1 = 0, team2Value1 = 0, team1Value2 = 0, team2Value2 = 0;
    bool operator==(SWorldCupPlayOffRoomInfo const& o) const
    {
        return spare == o.spare && team1 == o.team1 && team2 == o.team2 && team1Value1 == o.team1Value1 &&
               team2Value1 == o.team2Value1 && team1Value2 == o.team1Value2 && team2Value2 == o.team2Value2;
    }
};
inline bool SameRecord(SWorldCupPlayOffRoomInfo const& a, SWorldCupPlayOffRoomInfo const& b) { return a == b; }

// The bracket's entries in ascending slot order, paired 1-2, 3-4, …; an
// unpaired last entry is dropped.
std::vector<SWorldCupPlayOffRoomInfo> PlayOffMatches(SWorldCupPlayOffRoomInfos const& bracket);
// The stage of a bracket of n entries: 16 → 1, 8 → 2, 4 → 3, 2 → 4, else 0.
int PlayOffStage(std::uint32_t entries);
// The score a bracket entry shows: value2 when non-zero, else value1.
inline std::int32_t PlayOffScore(std::int32_t value1, std::int32_t value2) { return value2 ? value2 : value1; }

// A match row: the two names (0, 1), scores (2, 3) and small flags (4, 5).
class PWorldCupPVPPlayoffItem : public CInrCtrl {
public:
    enum : int { kName1 = 0, kName2 = 1, kScore1 = 2, kScore2 = 3, kFlag1 = 4, kFlag2 = 5 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PWorldCupPVPPlayoffList : public TSelCtrl<SWorldCupPlayOffRoomInfo> {
public:
    PWorldCupPVPPlayoffList();
};

// The browser: image (0), watch button (1, hidden), room title (2),
// previous (3), next (4), the match list (5).
class PWorldCupPVPPlayOffRoom : public CInrCtrl {
public:
    enum : int { kWatch = 1, kTitle = 2, kPrevious = 3, kNext = 4, kList = 5 };
    PWorldCupPVPPlayOffRoom();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    // Message 51 {1, page, 0, 5}; no reply is awaited.
    void RequestRooms();
    // The room under the cursor into the list and the title; with no rooms,
    // or with the cursor past the last room (moved onto it), nothing
    // changes.
    void ShowRoom();
    // The refresh countdown's tick at `nowMs`: 51 again once 180 s have
    // passed since the countdown began, and the countdown begins anew.
    void RefreshTick(std::uint64_t nowMs);
    void StartRefresh(std::uint64_t nowMs);

    std::vector<SWorldCupPlayOffRoomInfos> const& Rooms() const { return m_rooms; }
    int Cursor() const { return m_cursor; }
    std::uint16_t ListPage() const { return m_listPage; }
    int RemainingSeconds() const { return m_remaining; }

private:
    std::vector<SWorldCupPlayOffRoomInfos> m_rooms;
    std::uint16_t m_listPage = 0;
    int m_cursor = 0;
    int m_remaining = kPlayOffRefreshMs / 1000;
    std::uint64_t m_refreshStart = 0;
};

// The waiting notice: flag (1), the team in play (2), the search line (3).
class PWorldCupPVPPlayOffWait : public CInrCtrl {
public:
    enum : int { kFlag = 1, kPlaying = 2, kSearching = 3 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
};

// The victory panel: its match row (4); shown only while its flag is set,
// which nothing sets yet.
class PWorldCupPVPPlayOffVictory : public CInrCtrl {
public:
    enum : int { kRow = 4 };
    PWorldCupPVPPlayOffVictory();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    void SetShown(bool shown) { m_shown = shown; }

private:
    bool m_shown = false;
};

// The spectator screen raised or created, slid in as the main screen.
CWorldCupPVPViewPane* OpenWorldCupPVPViewScreen();
