#pragma once
// The club league tour on the my-club panel's tour tab: the panel that
// keeps its parts in line with the club's tour record and the static stage
// table, the current league's panel (points against the need, record,
// level, the member's contribution), the club's tour rooms three a page
// (asked every 5 s while shown, joined by double click with the password
// question, the quick join by size) and the information popup shown on
// entry until the user ticks it off.
#include "client/core/framework/zxstring.h"
#include "client/data/managers/clubrecords.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

struct OBClubLeagueTour;
struct FreeData;
class CSendPacket;

// A league the tour table holds is the current stage; the stage shown when
// the club's league is in none (the model's record is left alone).
constexpr std::int32_t kClubTourFirstLeague = 65;
constexpr std::int32_t kClubTourJoinedFreeData = 10013;
constexpr std::int32_t kClubTourInfoFreeData = 10015;
constexpr std::int32_t kClubTourRoomsTimer = PaneTimerId("cltu");
constexpr int kClubTourRoomsPollMs = 5000;
constexpr int kClubTourRoomsPerPage = 3;
constexpr int kClubTourPasswordChars = 16;
constexpr std::uint16_t kClubTourRoomCreateRequest = 52;
constexpr std::uint8_t kClubTourRoomKind = 6;

namespace ClubTour {
// The stage of the club's current tour league, published to the tour's
// panels; null when none (not even the first league's) is in the table.
const OBClubLeagueTour* CurrentStage();
void SetCurrentStage(const OBClubLeagueTour* stage);
// "YYYYMMDDhhmmss".
std::u16string DateDigits(const SYSTEMTIME& t);
// True when the late joiner's warning is due for the member's join date:
// the stored record is missing, off, empty or of another date.
bool JoinCheckDue(const FreeData* stored, const std::u16string& joinDigits);
// The users a tour room of that kind holds besides its host; -1 for a
// kind outside the lobby's table.
int TourRoomPlayers(int kind);
// A room row's last column: "진행중" while playing, else the users shown
// (at least 1) against the room's players ("-" for a kind outside the
// table).
std::u16string RoomPlayersText(const Club::SClubLeagueTourRoom& room);
// A new tour room's title and password checked as the creator types them:
// '<' or '>' in either, then a banned word of the title (found by the
// caller); the refusal's text, empty when they pass.
std::u16string RoomFormRefusal(const std::u16string& title, const std::u16string& password, const ZXStringW* curse);
// Message 52 that makes a tour room (kind 6) with the dialog's option byte
// and the local IPv4 address.
CSendPacket TourRoomCreateRequest(const std::u16string& title, const std::u16string& password, std::uint8_t option,
                                  std::uint32_t localIPv4);
// The progress in percent, full (100) for a stage that needs no points.
std::int64_t ProgressPercent(std::int64_t points, std::int64_t needed);
// The pixels of the bar's width that the points fill, the whole bar for a
// stage that needs no points (and never more than the bar).
int FilledWidth(int barWidth, std::int64_t points, std::int64_t needed);
// A country's flag (size 0 small, 2 big), none for no country (0 or less).
std::u16string CountryFlag(int size, std::int32_t country);
} // namespace ClubTour

// The tour panel's parts.
enum : int {
    kTourBack = 0, kTourWorldMap = 1, kTourEnemy = 2, kTourConquer = 3, kTourRooms = 4, kTourCountryList = 5
};
enum : int {
    kEnemyMark1 = 1, kEnemyBar = 5, kEnemyMarkerLow = 6, kEnemyMarkerHigh = 7, kEnemyMarkerText = 8, kEnemyInfo = 9,
    kEnemyPoints = 10, kEnemyFlag = 11, kEnemyName = 12, kEnemyRecord = 18, kEnemyConquests = 19,
    kEnemyContribution = 20, kEnemyStage = 21
};
enum : int {
    kRoomsPrev = 1, kRoomsNext = 2, kRoomsPage = 3, kRoomsCreate = 4, kRoomsQuickJoin = 5, kRoomsList = 10
};
enum : int { kRoomRowButton = 0, kRoomRowNumber = 1, kRoomRowTitle = 2, kRoomRowFixed = 3, kRoomRowPlayers = 4, kRoomRowLock = 5 };
enum : int { kTourInfoRules = 2, kTourInfoRewards = 17, kTourInfoClose1 = 26, kTourInfoClose2 = 27, kTourInfoStop = 28 };
constexpr char16_t kClubTourInfoLayout[] = u"xml\\_club_myclub_leaguetour_info.xml";

class PClubMyClubLeagueTourEnemy : public CInrCtrl {
public:
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void SetLeagueName(const std::u16string& name) { m_leagueName = name; }

private:
    std::u16string m_leagueName;
};

class PClubMyClubLeagueTourRoomListItem : public CInrCtrl {
public:
    void SetRoom(int index, const Club::SClubLeagueTourRoom* room);
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    const Club::SClubLeagueTourRoom* Room() const { return m_room; }

private:
    const Club::SClubLeagueTourRoom* m_room = nullptr;
};

class PClubMyClubLeagueTourRoomList : public CInrCtrl {
public:
    PClubMyClubLeagueTourRoomList();
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int Page() const { return m_page; }
    int LastPage() const { return m_lastPage; }
    void Turn(int d);

private:
    int m_page = 0, m_lastPage = 0;
};

class PClubMyClubLeagueTourRoom : public CInrCtrl {
public:
    PClubMyClubLeagueTourRoom();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PClubMyClubLeagueTourRoomList* List() { return GetChild<PClubMyClubLeagueTourRoomList>(kRoomsList); }

private:
    bool m_forceRefresh = true;
};

// The stage list: 22 rows from the bottom (row 23 the last stage), each
// with its state (0 still ahead, 1 in progress, 2 conquered) and at most
// four leagues that unfold while the pointer is on the row.
constexpr int kTourStageRows = 22, kTourFirstStageRow = 2, kTourLastStageRow = 23;
constexpr int kTourStageRowBottom = 469, kTourStageRowStep = 22;
constexpr int kTourStageLeagues = 4, kTourFirstLeagueItem = 3;
enum : int { kStageRowAhead = 0, kStageRowConquered = 1, kStageRowInProgress = 2 };
enum : int { kStageLeagueInProgress = 1, kStageLeagueConquered = 2, kStageLeagueName = 3, kStageLeagueBadge = 4 };
enum : int { kStageListCover = 1 };

class PClubMyClubLeagueTourCountryListItemLeague : public CInrCtrl {
public:
    void SetLeague(const std::u16string& name, std::int32_t id);
    void OnUpdate() override;
    std::int32_t LeagueId() const { return m_leagueId; }
    int State() const { return m_state; }
    void SetState(int state) { m_state = state; }

private:
    std::int32_t m_leagueId = 0;
    int m_state = 0;
};

class PClubMyClubLeagueTourCountryListItem : public CInrCtrl {
public:
    PClubMyClubLeagueTourCountryListItem();
    void SetStage(const OBClubLeagueTour* stage);
    void SetState(int state);
    void OnUpdate() override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    const OBClubLeagueTour* Stage() const { return m_stage; }
    int State() const { return m_state; }
    PClubMyClubLeagueTourCountryListItemLeague* League(int i)
    {
        return GetChild<PClubMyClubLeagueTourCountryListItemLeague>(kTourFirstLeagueItem + i);
    }

private:
    void Unfold(bool on);
    const OBClubLeagueTour* m_stage = nullptr;
    int m_state = 0;
};

class PClubMyClubLeagueTourCountryList : public CInrCtrl {
public:
    PClubMyClubLeagueTourCountryList();
    void Fill();
    void UpdateStates();
    void OnUpdate() override;
    PClubMyClubLeagueTourCountryListItem* Row(int row)
    {
        return GetChild<PClubMyClubLeagueTourCountryListItem>(row);
    }
};
class PClubMyClubLeagueTourConquer;
class PClubMyClubLeagueTourWorldMap;

// The maps: the region map (one of seven regions, a flag on each stage of
// it conquered or in progress), the small map with the region lit and the
// button to the conquest map, a popup with every stage's flag. Stage row b
// (2 to 22; the last stage is never drawn) uses name b + 5 and flag b + 27
// on the region map, name b + 1 and flag b + 25 on the conquest map.
constexpr int kTourRegions = 7, kTourLastDrawnRow = 22;
constexpr char16_t kClubTourConquerMapLayout[] = u"xml\\_club_myclub_leaguetour_conquer_map.xml";
enum : int { kConquerOpenMap = 2, kConquerFirstRegion = 3 };
enum : int { kConquerMapClose1 = 1, kConquerMapClose2 = 2 };

class PClubMyClubLeagueTourWorldMap : public CInrCtrl {};

class PClubMyClubLeagueTourConquer : public CInrCtrl {
public:
    void HighlightRegion(int region);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PClubMyClubLeagueTourConquerMap : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubMyClubLeagueTourConquerMap();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnKeyDown(SInputEvent& e) override;
};

namespace ClubTour {
// The flag of a stage row's state: "club\league_tour\flag_3.tga" in
// progress, "flag_1" conquered, none (empty) still ahead; and its tooltip.
std::u16string FlagImage(int state);
std::u16string FlagTooltip(int state);
// Draws the region on the map from the stage list (the visible one in the
// pane tree when none is given; without one only the region images).
void ShowRegion(PClubMyClubLeagueTourCountryList* list, PClubMyClubLeagueTourWorldMap* map, int region, CPane* root);
} // namespace ClubTour

class PClubMyClubLeagueTour : public CInrCtrl {
public:
    PClubMyClubLeagueTour();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void RefreshStage();
    const OBClubLeagueTour* Stage() const { return m_stage; }

private:
    void CheckLateJoiner();
    const OBClubLeagueTour* m_stage = nullptr;
};

// The tour's rules and rewards; on entry with the box that stops it.
class PClubMyClubLeagueTourInfo : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    explicit PClubMyClubLeagueTourInfo(bool firstVisit);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnKeyDown(SInputEvent& e) override;
    void CloseInfo();

private:
    bool m_firstVisit;
};

// The conquest notices: the league (or, when it was the last of its
// stage, the country) conquered, and the world conquests counted.
constexpr char16_t kClubTourNotice1Layout[] = u"xml\\_club_myclub_leaguetour_conquer_notice1.xml";
constexpr char16_t kClubTourNotice2Layout[] = u"xml\\_club_myclub_leaguetour_conquer_notice2.xml";
enum : int { kConquestNoticeClose1 = 1, kConquestNoticeClose2 = 2, kConquestNoticeFlag = 3, kConquestNoticeText = 5 };

class PClubMyClubLeagueTourConquerNotice : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubMyClubLeagueTourConquerNotice(const char16_t* layout, bool world);
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnKeyDown(SInputEvent& e) override;
    bool World() const { return m_world; }

private:
    bool m_world;
};
// The name notice 1 shows: the league's country when the league was the
// last of its stage and the country is known, else the league's name.
std::u16string ConquestNoticeName(const std::u16string& league, const std::u16string& country, bool lastOfStage);
// Opens notice 1, and with `world` notice 2, each unless one is open.
void OpenConquestNoticePopups(CPane* root, bool world);

// Opens the information popup as the tour is entered unless FreeData
// 10015 says not or one is open already; true when it opened.
bool ShowTourInfoOnEntry(CPane* root);
// The popup opened from the league panel (no stop box).
void ShowTourInfo(CPane* root);
