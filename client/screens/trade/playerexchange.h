#pragma once
// The player exchange screen: two list panels of one team instance each,
// and a swap button between them. In dream-team mode (the coupon in use)
// the left list is the squad and the right the candidates the user picks
// by league, team or name; confirming spends the coupon (71). In
// team-move mode the left list is the current squad, the right the new
// side; a limited number of players come along, and confirming hands the
// swaps to the team change (70).
#include "client/data/managers/instantteam.h"
#include "client/screens/trade/exchangelists.h"
#include "client/screens/squad/exchangerules.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/controls/txtctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CSendPacket;

constexpr char16_t kPlayerExchangeLayout[] = u"xml\\_playerexchange.xml";
constexpr std::int32_t kTimerExchangeWarning = PaneTimerId("psmt");
constexpr int kExchangeWarningMs = 3000;
constexpr int kSpecialLeagueFeature = 34;
// In dream-team mode the left panel's pager moves to this x.
constexpr int kExDreamPagerX = 77;
// Only the leagues and teams of the selectable-team table.
constexpr int kSelectableTeamsFeature = 30;

enum : int {
    kExPanelA = 0,
    kExPanelB = 1,
    kExInfo = 2,
    kExTeamMoveImage = 3,
    kExRevert = 4,
    kExBuyExtension = 5,
    kExBuyRelease = 6,
    kExSwap = 7,
    kExAttrView = 8,
    kExDreamImage = 9,
    // In a panel.
    kExHeaderTextA = 8,
    kExSearchEdit = 11,
    kExSearchButton = 12,
    kExTeamCombo = 13,
    kExLeagueCombo = 14,
    kExSearchHint = 15,
    kExHeaderTextB = 16,
    // In the information panel.
    kExInfoSwapsLeft = 1,
    kExInfoGuide = 4,
    kExInfoDreamGuide = 11,
};

constexpr char16_t kExchangeDreamHeaderA[] = u"이 목록의 선수들이 팀을 구성합니다.";
constexpr char16_t kExchangeMoveHeaderA[] = u"팀 이동시 이 목록에 있는 선수는 삭제됩니다.";
constexpr char16_t kExchangeDreamHeaderB[] = u"원하는 선수를 검색하세요.";
constexpr char16_t kExchangeMoveHeaderB[] = u"이 목록의 선수들이 팀을 구성합니다.";

// What the screen reads of the session and of screens not built here.
class IPlayerExchangeHost {
public:
    virtual ~IPlayerExchangeHost() = default;
    // The item the user state records as in use (401200 the coupon).
    virtual std::uint32_t ItemInUse();
    virtual void ClearItemInUse();
    // The user's squad as a team instance; false without one.
    virtual bool FillOwnTeam(INSTANTTEAM& team);
    // A side of the static data; false without such a team.
    virtual bool FillStaticTeam(INSTANTTEAM& team, std::int32_t teamId);
    // Candidates from static player ids.
    virtual void FillCandidates(INSTANTTEAM& team, std::vector<std::int32_t> const& players);
    virtual int ManagerLevel();
    // The count of an item held usable, 0 otherwise.
    virtual int UsableItemCount(std::uint32_t code);
    virtual bool IsFeatureOn(int feature);
    virtual int Nation();
    virtual std::u16string ItemName(std::uint32_t code);
    virtual void BuyItem(std::uint32_t code);
    virtual std::vector<std::int32_t> Leagues();
    virtual std::vector<std::int32_t> LeagueTeams(std::int32_t league);
    virtual std::vector<std::int32_t> RecommendedTeams();
    virtual std::vector<std::int32_t> PopularPlayers();
    virtual std::u16string LeagueName(std::int32_t league);
    virtual std::u16string TeamName(std::int32_t team);
    // Static players of kind 0 whose name matches.
    virtual std::vector<std::int32_t> SearchPlayers(std::u16string const& text);
    // The league and side of the team change, and starting it with the
    // swaps.
    virtual std::int32_t JumpLeague();
    virtual std::int32_t JumpTeam();
    // Both hand the swaps, the position-change count and the current side
    // to the team change's context. The plain change sends 70 at once; the
    // super league's (900001 under feature 34) goes by its invitation
    // screen first, whose confirmation sends 103 with the swaps.
    virtual void StartTeamChange(CPane* screen, std::vector<SExchangeEntry> const& entries, int positionChanges);
    virtual void StartSpecialTeamChange(CPane* screen, std::vector<SExchangeEntry> const& entries,
                                        int positionChanges);
    virtual void Send(CPane* screen, CSendPacket const& packet, int reply, int timeoutMs);
    virtual bool Ask(std::u16string const& text);
    virtual void Tell(std::u16string const& text);
    virtual void ReturnToPreviousScreen(CPane* screen);
    // The static data's availability tests (the selectable-team table),
    // which leave leagues and teams out of the combos under feature 30.
    virtual bool IsLeagueAvailable(std::int32_t league);
    virtual bool IsTeamAvailable(std::int32_t team);
    // The ids of the league context's players (the user's own).
    virtual std::vector<std::uint32_t> OwnPlayers();
    // Whether the league context holds the player as the user's own.
    virtual bool HoldsOwnPlayer(std::uint32_t player);
    // A row's detail: the own-player detail for the user's own player,
    // else the player detail graph.
    virtual void OpenPlayerDetail(std::uint32_t player, bool own);
};
void SetPlayerExchangeHost(IPlayerExchangeHost* host);
IPlayerExchangeHost& PlayerExchangeHost();

// The information panel: the swaps left and the guide, whose long text
// scrolls with the step buttons 6 and 7 and the thumb 8.
class CPlayerExchangeMyInfo : public TScrollPane<CInrCtrl> {
public:
    enum : int { kUp = 6, kDown = 7, kThumb = 8 };
    CPlayerExchangeMyInfo();
    CPane* GetUpButton() override { return GetChildByIndex(kUp); }
    CPane* GetDownButton() override { return GetChildByIndex(kDown); }
    CPane* GetThumb() override { return GetChildByIndex(kThumb); }
    CTxtCtrl* GetContent() override { return GetChild<CTxtCtrl>(kExInfoGuide); }
    bool IsHorizontal() override { return false; }
};

class CPlayerExchangePane : public CPartedPane {
public:
    CPlayerExchangePane();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    // The attribute view with the players picked on the two lists: the
    // left pick first and the right one compared on the pentagon, the tree
    // bound to the one picked last.
    void ShowPickedPlayers();
    int OnKeyDown(SInputEvent& e) override;
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;

    void SelectA(std::uint32_t id) { m_selA = id; }
    void SelectB(std::uint32_t id) { m_selB = id; }
    void Exchange();
    void Revert();
    void SearchPlayers();
    void UpdateAllowance();

    bool DreamTeam() const { return m_dreamTeam; }
    CExchangeLedger const& Ledger() const { return m_ledger; }
    INSTANTTEAM& TeamA() { return m_teamA; }
    INSTANTTEAM& TeamB() { return m_teamB; }
    PMyPlayers* Panel(int n) { return GetChild<PMyPlayers>(n); }
    int LevelAllowance() const { return m_levelAllowance; }

private:
    // The listed player of a panel's list (null: not listed).
    INSTANTPLAYER const* ListedPlayer(int panel, std::uint32_t player);
    void BuildNewTeam();
    void LoadCandidates(std::vector<std::int32_t> const& players);
    void RemoveHeldPlayers(INSTANTTEAM& team, bool withTeamA);
    void SwapPlayers(std::uint32_t a, std::uint32_t b);
    void FillLeagueCombo();
    void FillTeamCombo(std::vector<std::int32_t> const& teams, bool popular);
    void GivePanels();
    // Both panels' sort records again from their team instances.
    void RebuildSortRecords();
    void ConfirmDreamTeam();
    void ConfirmTeamMove();
    CPane* InPanel(int panel, int child);
    int SpecialCards();

    INSTANTTEAM m_teamA, m_teamB;
    CExchangeLedger m_ledger;
    int m_levelAllowance = 1;
    std::uint32_t m_selA = 0, m_selB = 0;
    int m_pickedLast = kExPanelA;
    bool m_warned = false;
    bool m_dreamTeam = false;
};

// Finds or creates the screen and slides it in.
CPane* OpenPlayerExchangeScreen();
// Registers the screen's opener for the main bar's item use.
void RegisterPlayerExchange();
