#pragma once
// The World Cup single-player season: the team selection, the group draw,
// the season's lobby with its panel of three views (group matches,
// standings, knock-out bracket). The season itself lives in
// CWorldCupTeamData (client/data/managers/worldcup.h). The ordering and
// collecting steps are free functions, so that tests run them without
// panes.
#include "client/data/managers/worldcup.h"
#include "client/screens/worldcup/worldcupbroadcast.h"
#include "client/data/static/ctrldata.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CSendPacket;

constexpr char16_t kWorldCupPveTeamSelectLayout[] = u"xml\\_worldcup_pve_teamselect.xml";
constexpr char16_t kWorldCupPveGroupSelectLayout[] = u"xml\\_worldcup_pve_groupselect.xml";
constexpr char16_t kWorldCupPveLobbyLayout[] = u"xml\\_worldcup_pve_lobby.xml";
constexpr std::uint16_t kWorldCupPveStartRequest = 166, kWorldCupPveStartReply = 203;
constexpr std::uint16_t kWorldCupPveSlotMessage = 83, kWorldCupPveEnterMessage = 168;
constexpr std::uint16_t kWorldCupPveMatchRequest = 84, kWorldCupPveMatchReply = 78, kWorldCupPveRoomMessage = 46;
// A match costs this many star points (the list's cost column).
constexpr int kWorldCupPveMatchCost = 4;
// Strengths from here on are shown red.
constexpr int kWorldCupPveStrongTeam = 14000;
constexpr int kWorldCupPveTeamRows = 17;

// ---- the season's state as the screens read it
// The knock-out stages are over: stage 4 (the final) with its day played.
bool IsWorldCupPveSeasonFinished(CWorldCupTeamData const& data);
class CInPacket;
// Reply 208 (a new season): the whole season read into the season's store
// (its record, results, round teams and squad) and its schedule restored; a
// body too short for the season record only clears the chosen side.
void ApplyWorldCupPveNewSeason(CInPacket& packet);
// The notice of a match's star points must be shown (and confirmed): the
// available points are below 8, or the notice was last confirmed on
// another day (month or day) than today's server date.
bool WorldCupPveNoticeNeeded(int available, SYSTEMTIME const& noticeDate, SYSTEMTIME const& today);

// The local user's room record from the season: its side as the base
// team, its tactic block, the World Cup team attribute.
void BuildWorldCupPveLocalUser();

// ---- the team list
struct SWorldCupPveTeamItem : CTRLDATA {
    std::uint32_t teamId = 0, countryId = 0, spare = 0;
    ZXStringW name;
    std::int32_t strength = 0;
};
bool SameRecord(SWorldCupPveTeamItem const& a, SWorldCupPveTeamItem const& b);
SSortKey GetSortKey(SWorldCupPveTeamItem const& item, int column);

// The list's comparators: a column's first one orders by descending key
// (of equal keys the later first), its second by ascending key (equal
// keys keep their order). Toggle swaps the column's comparator in the
// list (first when the second or none is there); Apply sorts once with
// each comparator of the list, in its order.
class CWorldCupPveTeamSorter {
public:
    void Toggle(int column);
    template <class Ref>
    void Apply(std::vector<Ref>& items) const
    {
        for (int c : m_comparators) {
            std::vector<Ref> placed;
            for (Ref const& item : items) {
                std::size_t at = placed.size();
                for (std::size_t i = 0; i < placed.size(); ++i)
                    if (Compare(c, *item, *placed[i]) < 0) {
                        at = i;
                        break;
                    }
                placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(at), item);
            }
            items.swap(placed);
        }
    }
    // +column for the first comparator, -(column + 1) for the second.
    std::vector<int> const& Comparators() const { return m_comparators; }

private:
    static int Compare(int comparator, SWorldCupPveTeamItem const& added, SWorldCupPveTeamItem const& placed);
    std::vector<int> m_comparators;
};

// The teams of a continent code: 0 the 32 finalists, group by group of
// the tournament's own draw;
// otherwise the continent's teams. The name from the static data (empty
// without a team record); strength GetTeamStatTotal (team, unscaled).
std::vector<SWorldCupPveTeamItem> CollectWorldCupPveTeams(CWorldCupTeamData const& data, int continent);
// "%d", or red from 14000 on.
std::u16string WorldCupPveStrengthText(std::int32_t strength);

// The team's players for the 3D view: the lead player (the team record's
// first taker) first, the others in the record's order; empty for a team
// the static data lacks.
std::vector<S3DPlayerInfo> CollectWorldCupPvePlayers(std::int32_t teamId);
// The previous and next of a current position over n players, wrapping.
int WorldCupPveStep(int current, int count, bool next);

// ---- the group tables and matches
// The group table's row: team id, place, wins, draws, losses, points, goal
// difference.
struct SCupRecordLeagueItem : CTRLDATA {
    std::int32_t values[7] = {};
};
bool SameRecord(SCupRecordLeagueItem const& a, SCupRecordLeagueItem const& b);
// A group's rows by place; between equal places the user's side first.
// false when the group has no table (the view keeps its rows).
bool CollectWorldCupPveGroupRows(CWorldCupTeamData const& data, int group, std::int32_t ownTeam,
                                 std::vector<SCupRecordLeagueItem>& out);
// A group's matches: item 2d + m holds match m of day d; days past the
// third and matches past the second of a day are left out. false when the
// group has no schedule.
struct SWorldCupPveGroupMatch {
    std::int32_t team1 = 0, team2 = 0;
    int day = 0;
    std::u16string result;  // "%d : %d", empty unless both scores are 0 or more
};
constexpr int kWorldCupPveGroupMatchItems = 6;
bool CollectWorldCupPveGroupMatches(CWorldCupTeamData const& data, int group,
                                    SWorldCupPveGroupMatch (&out)[kWorldCupPveGroupMatchItems]);
// Whether the item's match is the user's next one: the group stage, its
// day the season's match day and the user's side one of the two.
bool IsWorldCupPveNextMatch(CWorldCupRewardInfo::SStatus const& s, SWorldCupPveGroupMatch const& m);

// ---- the knock-out bracket
struct SWorldCupPveTournamentData : CTRLDATA {
    std::int16_t matchIndex = 0, round = 0;
    std::uint32_t team1 = 0, team2 = 0;
    std::int32_t score1 = 0, score2 = 0;
    std::uint32_t extra = 0;
};
bool SameRecord(SWorldCupPveTournamentData const& a, SWorldCupPveTournamentData const& b);
// The first match of every tie of the knock-out stages 1 up to the
// season's stage, stage by stage.
std::vector<SWorldCupPveTournamentData> CollectWorldCupPveBracket(CWorldCupTeamData const& data);
// "%d : %d" when both scores are 0 or more, else "<round> <n>경기".
std::u16string WorldCupPveBracketScoreText(SWorldCupPveTournamentData const& r);

// ---- the team selection
class PWorldCupPvENotice : public CInrCtrl {
public:
    int OnInitialUpdate() override;
};
class PWorldcupPvETeamListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PWorldcupPvETeamList : public TSelCtrl<SWorldCupPveTeamItem> {
public:
    PWorldcupPvETeamList();
    void SortByColumn(int column) override;
    CWorldCupPveTeamSorter& Sorter() { return m_sorter; }

private:
    CWorldCupPveTeamSorter m_sorter;
};
class PWorldCupPvETeam : public CInrCtrl {
public:
    enum : int { kList = 7, kPager = 8, kCombo = 9 };
    PWorldCupPvETeam();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnRegionChanged();
    PWorldcupPvETeamList* List() { return GetChild<PWorldcupPvETeamList>(kList); }
};

class CWorldCupPvETeamSelectPane : public CPartedPane {
public:
    enum : int { kNotice = 1, kTeams = 2, kDetail = 3 };
    // Detail panel children.
    enum : int { kSummary = 0, kNoTeam = 1, kPlayer3D = 4, kPrev = 5, kNext = 6, kPlayerName = 7, kInstruction = 17 };
    CWorldCupPvETeamSelectPane();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;
    void ShowTeamDetail();
    std::int32_t SelectedTeam() const { return m_team; }
    std::vector<S3DPlayerInfo> const& Players() const { return m_players; }
    int CurrentPlayer() const { return m_current; }
    bool SelectTeam(std::int32_t teamId);
    void StepPlayer(bool next);

private:
    std::vector<S3DPlayerInfo> m_players;
    int m_current = -1;
    std::int32_t m_team = 0;
};

// ---- the group draw
// A group's slot: 0 the own-side mark, 1 the flag, 2 the name.
class PWorldCupPvEGroupListTeamItem : public CInrCtrl {
public:
    // An empty slot (team 0 and no country) shows nothing.
    void ShowSlot(bool filled, std::int32_t team, std::int32_t country, bool own);
};
class PWorldCupPvEGroupListTeam : public CInrCtrl {
public:
    PWorldCupPvEGroupListTeam();
    void ShowGroup(int group);
};
class PWorldCupPvEGroupList : public CInrCtrl {
public:
    PWorldCupPvEGroupList();
    void OnUpdate() override;
};
class PWorldCupPvEGroupInfo : public CInrCtrl {
public:
    enum : int { kTitle = 1, kList = 2, kRandom = 3, kOwn = 4 };
    PWorldCupPvEGroupInfo();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
class CWorldCupPvEGroupSelectPane : public CPartedPane {
public:
    enum : int { kNotice = 1, kGroups = 2 };
    CWorldCupPvEGroupSelectPane();
    int OnPacket(int type, CInPacket& packet) override;
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;
};
// The body of 166: the side, its group, then the 32 ids group by group.
void WriteWorldCupPveStart(CWorldCupTeamData const& data, CSendPacket& p);

// ---- the lobby
class PWorldCupPvENextmatchListItem : public CInrCtrl {
public:
    void ShowMatch(SWorldCupPveGroupMatch const& m);
};
class PWorldCupPvENextmatchList : public CInrCtrl {
public:
    PWorldCupPvENextmatchList();
    // false when the group has no schedule (the items stay).
    bool ShowGroupMatches(int group);
};
class PWorldCupPvELobbymainNextmatch : public CInrCtrl {
public:
    enum : int { kList = 1, kCombo = 4, kOwnSide = 5 };
    PWorldCupPvELobbymainNextmatch();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void ShowGroup(int group);
};
class PWorldCupPvERanklistItem : public CInrCtrl {
public:
    static constexpr std::uint32_t kOwnColour = 0xFF4D7CCE;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PWorldCupPvERanklist : public TSelCtrl<SCupRecordLeagueItem> {
public:
    PWorldCupPvERanklist();
};
class PWorldCupPvELobbymainGrouprank : public CInrCtrl {
public:
    enum : int { kList = 1, kCombo = 9, kOwnSide = 10 };
    PWorldCupPvELobbymainGrouprank();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void ShowGroup(int group);
};
class PWorldCupPvETournamentInfoItem : public CInrCtrl {
public:
    explicit PWorldCupPvETournamentInfoItem(bool big = true) : m_big(big) {}
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

private:
    bool m_big;
};
// Rows 0-7 the first round, 8-14 the later rounds: the same drawing, the
// small rows' caption only on the user's own match.
class PWorldCupPvETournamentInfoBigItem : public PWorldCupPvETournamentInfoItem {
public:
    PWorldCupPvETournamentInfoBigItem() : PWorldCupPvETournamentInfoItem(true) {}
};
class PWorldCupPvETournamentInfoSmallItem : public PWorldCupPvETournamentInfoItem {
public:
    PWorldCupPvETournamentInfoSmallItem() : PWorldCupPvETournamentInfoItem(false) {}
};
class PWorldCupPvETournamentInfoList : public TSelCtrl<SWorldCupPveTournamentData> {
public:
    PWorldCupPvETournamentInfoList();
    int OnInitialUpdate() override;
    void LayoutToScroll();
    // y 0 the top, 1 the bottom: stored, told to the frame (the scroll
    // notification, which places its thumb), then the list laid out.
    void SetScrollPos(int x, int y);
    int ScrollY() const { return m_y; }

private:
    void AnnounceScroll();
    PANERECT m_saved {-1, -1, -1, -1};
    bool m_savedOnce = false;
    int m_x = 0, m_y = 0;
};
class PWorldCupPvELobbyMainTournamentInfo : public CInrCtrl {
public:
    enum : int { kFrame = 0, kList = 1, kOwnSide = 2, kUp = 3, kDown = 4, kThumb = 5 };
    static constexpr int kThumbPastDownEnd = kBracketThumbPastDownEnd;
    PWorldCupPvELobbyMainTournamentInfo();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    // The list's scroll notification (or one without a sender): the thumb
    // placed again.
    int OnChildScrolled(CPaneID* id, std::intptr_t param) override;
    void UpdateThumb();
    PWorldCupPvETournamentInfoList* List() { return GetChild<PWorldCupPvETournamentInfoList>(kList); }

private:
    // The bracket's size as last logged.
    int m_logged = -1;
};
class PWorldCupPvELobbyMain : public CInrCtrl {
public:
    enum : int { kTabs = 1, kTitle = 2, kMatches = 3, kStandings = 4, kBracket = 5, kRestart = 6 };
    PWorldCupPvELobbyMain();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void ShowTab(int item);
    int ShownPanel() const { return m_shown; }

private:
    bool m_ready = false;
    int m_shown = -1;
};
class CWorldCupPvELobbyPane : public CPartedPane {
public:
    enum : int { kStatus = 0, kMain = 1 };
    CWorldCupPvELobbyPane();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;
    // The start command's steps; the outcome for tests.
    enum class EStart { PendingEntry, Finished, Eliminated, StarPoints, Guarded, Sent };
    EStart Start();
};

// The screens' opening switches (cached: the one found is reused).
CPane* SwitchToWorldCupPvETeamSelect();
CPane* SwitchToWorldCupPvEGroupSelect();
// The switches, the lobby's registration and the input script's finders.
void RegisterWorldCupPveScreens();
