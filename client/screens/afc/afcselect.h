#pragma once
// The champions-league selection: the choice that lives between its two
// screens (CAFCGameContext), the club info panel both screens show, the
// group selection screen with its club and player lists, and the
// training-camp screen with its candidates and chosen opponents, whose
// confirm sends the season's set-up (160, answered by 192).
#include "client/data/static/ctrldata.h"
#include "client/data/static/sortkey.h"
#include "client/net/packet.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <array>

class CComboCtrl;
#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kAfcSelGroupLayout[] = u"xml\\_afcselgrouppane.xml";
constexpr char16_t kAfcSelTrainLayout[] = u"xml\\_afcselmatchpane.xml";
constexpr int kAfcTrainingTeams = 10;
constexpr std::uint16_t kAfcSetupMessage = 160, kAfcSetupReply = 192;
constexpr int kAfcSetupTimeoutMs = 600000;
// Strength totals from this value on are written in red.
constexpr int kAfcStrongClub = 14000;
// Leagues that never offer training opponents, and clubs never drawn.
constexpr std::int32_t kAfcHiddenLeagues[] = {76, 2000};
constexpr std::int32_t kAfcNeverDrawn[] = {111205, 4000001};

// The choice between the two screens: league, club, group and the ten
// training opponents (0 for a free slot).
struct CAFCGameContext {
    std::uint32_t leagueId = 0;
    std::uint32_t teamId = 0;
    std::uint16_t groupIndex = 0;
    std::array<std::uint32_t, kAfcTrainingTeams> trainingTeamIds {};
    static CAFCGameContext& GetInstance();
    void Clear() { *this = CAFCGameContext {}; }
};
// Message 160 of the context: team, league, group, the ten opponents.
CSendPacket MakeAfcSetup(CAFCGameContext const& c);

// A strength total, red from kAfcStrongClub on.
std::u16string AfcStrengthText(int total);

// The club's players for the 3D view: those with a record and an attribute
// block for the club, the captain first, the others in the club's order.
std::vector<S3DPlayerInfo> CollectAfcClubPlayers(std::int32_t teamId);
// The previous or next of a current index over n players, wrapping.
int AfcStepPlayer(int current, int count, bool next);

// A combo box entry's data value; -1 outside its entries.
int AfcComboData(CComboCtrl const* combo, int index);
// A list's pager: "<red>page</red>/pages" when it has more than one page or
// is past the first, else empty; previous and next active as it can page.
void AfcUpdatePager(CPane* pager, CSelCtrlBase& list);
// A pager button of the list's pager ({pager, 0} previous, {pager, 1}
// next) turns its page; false for another sender.
bool AfcPageByButton(CPaneID* id, int pagerChild, CPane* pager, CSelCtrlBase& list);

// ---- the club info panel

class PAFCSelCommonInfo : public CInrCtrl {
public:
    enum : int { kAttack = 1, kMidfield = 2, kDefence = 3, kOverall = 4, kCrest = 9, kName = 10, kTotal = 11,
                 kCrestPlayer = 12, kPlayerName = 13 };
    PAFCSelCommonInfo();
};
class PAFCSelCommon : public CInrCtrl {
public:
    enum : int { kInfo = 0, kPlayer3D = 2, kPrev = 3, kNext = 4, kPlayerName = 6 };
    PAFCSelCommon();
    void ShowAll(bool show);
    // The club and one of its players; nothing for a club the table lacks.
    void ShowTeamAndPlayer(std::int32_t teamId, S3DPlayerInfo const& player);
};
class PAFCSelGroupNotice : public CInrCtrl {
public:
    int OnInitialUpdate() override;
};

// ---- the group lists

struct SGroupTeamData : CTRLDATA {
    std::uint32_t teamId = 0, nationId = 0;
    std::int32_t strengthTotal = 0;
    std::uint16_t nationIndex = 0;
    std::u16string name;
};
bool SameRecord(SGroupTeamData const& a, SGroupTeamData const& b);
SSortKey GetSortKey(SGroupTeamData const& r, int column);

struct SGroupPlayerData : CTRLDATA {
    std::uint32_t playerId = 0, teamId = 0;
    std::uint16_t mainPosition = 0, teamPosition = 0;
    std::u16string name;
    std::int32_t strengthSum = 0;
};
bool SameRecord(SGroupPlayerData const& a, SGroupPlayerData const& b);
SSortKey GetSortKey(SGroupPlayerData const& r, int column);
// The club's player rows, in its order: each player with a record and an
// attribute block for the club (the others are skipped).
std::vector<SGroupPlayerData> CollectAfcPlayerRows(std::int32_t teamId);

class PAFCSelGroupTeamListItem : public CInrCtrl {
public:
    enum : int { kButton = 0, kNation = 1, kName = 2, kTotal = 3 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PAFCSelGroupTeamList : public TSelCtrl<SGroupTeamData> {
public:
    PAFCSelGroupTeamList();
};
class PAFCSelGroupTeam : public CInrCtrl {
public:
    enum : int { kList = 4, kCombo = 5 };
    PAFCSelGroupTeam();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The clubs of a group of the first round; false (the list kept) when the
    // round or the group is missing.
    bool FillGroup(int group);
};

class PAFCSelGroupPlayerListItem : public CInrCtrl {
public:
    enum : int { kLineButtons = 0, kLineImage = 4, kPosition = 5, kName = 6, kTotal = 7 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    // The row's colours by its line button's state: checked white, else grey.
    void ShowChecked(bool checked);
};
class PAFCSelGroupPlayerList : public TSelCtrl<SGroupPlayerData> {
public:
    PAFCSelGroupPlayerList();
};
class PAFCSelGroupPlayer : public CInrCtrl {
public:
    enum : int { kList = 4, kPager = 5 };
    PAFCSelGroupPlayer();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void UpdatePager();
};

// ---- the two screens' player ring

// The players of the selected club shown in the info panel (child kCommon),
// captain first, stepped by its previous and next buttons.
class CAFCSelScreen : public CPartedPane {
public:
    enum : int { kCommon = 3 };
    using CPartedPane::CPartedPane;
    std::vector<S3DPlayerInfo> const& Players() const { return m_players; }
    int CurrentPlayer() const { return m_current; }
    std::int32_t TeamId() const { return m_teamId; }

protected:
    // No club, the info panel hidden.
    void ResetRing();
    // The club's players, the captain shown; false (the ring kept) for a club
    // the table lacks.
    bool TakeClub(std::int32_t teamId);
    // The info panel's previous or next button steps the ring, wrapping.
    bool StepByButton(CPaneID* id);
    // The club and its current player in the info panel.
    void ShowRing();

    std::vector<S3DPlayerInfo> m_players;
    int m_current = -1;
    std::int32_t m_teamId = 0;
};

// ---- the group selection screen

class CAFCSelGroupPane : public CAFCSelScreen {
public:
    enum : int { kBackground = 0, kTeams = 1, kPlayers = 2, kNotice = 4 };
    // fromLobby: the lobby's instance, whose back command opens league play.
    explicit CAFCSelGroupPane(bool fromLobby = true);
    int OnInitialUpdate() override;
    int ReleaseResources() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;

    int GroupIndex() const { return m_groupIndex; }

private:
    void Reset();
    int m_groupIndex = 0;
    bool m_fromLobby;
};

// ---- the training-camp screen

struct SAFCMatchTeamData : CTRLDATA {
    std::uint32_t teamId = 0;
    std::int32_t strengthTotal = 0;
    std::u16string name;
};
bool SameRecord(SAFCMatchTeamData const& a, SAFCMatchTeamData const& b);
SSortKey GetSortKey(SAFCMatchTeamData const& r, int column);

struct SAFCTrainingTeamData : CTRLDATA {
    std::int32_t marked = 0;
    std::uint32_t teamId = 0, leagueId = 0;
    std::int32_t strengthTotal = 0;
    std::u16string name, extra;
};
bool SameRecord(SAFCTrainingTeamData const& a, SAFCTrainingTeamData const& b);

// The leagues the candidate panel offers, in the table's order, without the
// hidden ones.
std::vector<std::int32_t> AfcCandidateLeagues();
// The candidates of a league: its clubs from last to first, without 0,
// clubs the table lacks and the chosen AFC club.
std::vector<SAFCMatchTeamData> CollectAfcCandidates(std::int32_t leagueId, std::uint32_t afcClub);
// The clubs a random fill may draw: every club but 111994 (the league-0
// list), without the user's own, the season's, the never-drawn ones and the
// taken ones.
std::vector<std::int32_t> AfcRandomPool(std::int32_t ownTeam, std::int32_t seasonTeam,
                                        std::vector<std::int32_t> const& taken);
// Up to `wanted` clubs of the pool drawn without putting back (fewer when
// the pool is short), in draw order.
std::vector<std::int32_t> DrawAfcTrainingClubs(std::vector<std::int32_t> pool, int wanted);

class PAFCSelMatchTeamListItem : public CInrCtrl {
public:
    enum : int { kButton = 0, kName = 1, kTotal = 2 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PAFCSelMatchTeamList : public TSelCtrl<SAFCMatchTeamData> {
public:
    PAFCSelMatchTeamList();
};
class PAFCSelMatchTeam : public CInrCtrl {
public:
    enum : int { kSortName = 2, kSortTotal = 3, kList = 4, kPager = 5, kCombo = 6 };
    PAFCSelMatchTeam();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void FillCandidates(std::int32_t leagueId);
    std::int32_t LeagueId() const { return m_leagueId; }

private:
    std::int32_t m_leagueId = 0;
};

class PAFCSelMatchTrainingListItem : public CInrCtrl {
public:
    enum : int { kButton = 0, kName = 1, kTotal = 2, kMark = 3 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PAFCSelMatchTrainingList : public TSelCtrl<SAFCTrainingTeamData> {
public:
    PAFCSelMatchTrainingList();
    // A row's button flips its mark.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
class PAFCSelMatchTraining : public CInrCtrl {
public:
    enum : int { kList = 1, kRandom = 2, kMarkAll = 3, kRemove = 4, kTitle = 5, kHelp = 6 };
    PAFCSelMatchTraining();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Fewer than ten chosen (silently false for team 0 when full) and not
    // chosen already; each refusal shows its box.
    bool CanAddTrainingTeam(std::uint32_t teamId);
    void RandomFill();
    PAFCSelMatchTrainingList* List() { return GetChild<PAFCSelMatchTrainingList>(kList); }
    bool AllMarked() const { return m_allMarked; }

private:
    bool m_allMarked = false;
};

class CAFCSelTrainPane : public CAFCSelScreen {
public:
    enum : int { kBackground = 0, kTraining = 1, kTeams = 2, kAdd = 4 };
    CAFCSelTrainPane();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;

private:
    std::int32_t m_leagueId = 0;
};

// The switches to both screens, message 194's switch of the lobby and the
// input script's finders ("afcselgroup", "afcseltrain").
CPane* SwitchToAFCGroupSelect();
CPane* SwitchToAFCTrainingSelect();
void RegisterAfcSelectScreens();
