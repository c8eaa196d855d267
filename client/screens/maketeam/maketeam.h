#pragma once
// The make-team screen: a league selector and its teams, the chosen team's
// rating board and its players one by one in the 3D view (the captain
// first), and the league's region, logo and description. The action button
// confirms the choice: a change of a dissolved team (message 70), a change
// with the team-change item, or a new team or a change with team points,
// which checks the points and goes on to the request (message 103) or to
// the player-exchange or super-league invitation screen.
#include "client/data/managers/teamrows.h"
#include "client/data/static/statblock.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr char16_t kMakeTeamLayout[] = u"xml\\_maketeam.xml";
constexpr int kMakeTeamActionMode = 5;
constexpr int kMakeTeamActionStyle = 1;
constexpr std::uint32_t kTeamPointItem = 220100;
constexpr std::uint8_t kMakeTeamOpenMessage = 89;

constexpr char16_t kChooseTeamText[] = u"팀을 선택해주십시오.";
constexpr char16_t kSameTeamText[] =
    u"같은 팀으로는 변경할 수 없습니다.\n<font color='green'>새로운 팀으로 다시 선택해주세요.</font>";
constexpr char16_t kUsePointItemText[] =
    u"이대로 팀을 확정하면 <font color='blue'>%s</font> 아이템이 사용됩니다.\n사용하시겠습니까?";
constexpr char16_t kMorePointsText[] =
    u"해당 팀을 선택하시려면\n<font color='red'>%d개</font>의 팀포인트가 더 필요합니다.";
constexpr char16_t kNewTeamChosenText[] =
    u"새로운 팀을 선택했습니다.\n이제 기존 팀에서 새로운 팀으로 데려갈 선수를 선택합니다.";
constexpr char16_t kChangeWithItemText1[] =
    u"<font color='blue'>%s</font>로 팀을 변경합니다.\n보유하신 기존 선수들이 그대로 새 팀으로 옮겨지며,\n "
    u"<font color='red'>기존에 진행하던 리그의 정보는 모두 초기화</font> 됩니다.\n\n";
constexpr char16_t kChangeWithItemText2[] =
    u" 버튼을 클릭하면 <font color='blue'> %s</font>이 소모됩니다.\n\n<font color = 'red'>정말로 팀을 변경하시겠습니까?</font>";
constexpr char16_t kMakeTeamInstruction[] =
    u"원하시는 팀을 선택하시고\n 아래 <font color='blue'> 완료 </font> 버튼을 누르세요.";

enum : int {
    kMakeTeamNotice = 1,
    kMakeTeamSelect = 2,
    kMakeTeamPanel = 3,
    kMakeTeamLeagueName = 6,
    kMakeTeamLeagueLogo = 7,
    kMakeTeamLeagueRegion = 8,
    kMakeTeamLeagueText = 9,
    // In the selector.
    kSelectTeamList = 6,
    kSelectLeagueCombo = 8,
    // In the team panel.
    kTeamRatingBoard = 0,
    kTeamNoTeamBoard = 1,
    kTeamPlayerView = 4,
    kTeamPrevPlayer = 5,
    kTeamNextPlayer = 6,
    kTeamPlayerName = 7,
    kTeamInstruction = 17,
    // In the notice: the explanation, the team points or the items left,
    // the button that buys the team-change item, the item's picture and
    // its item slot (the slot's icon button 0, and its first count badge
    // 2 and 3, shown when none is left).
    kNoticeText = 2,
    kNoticeCount = 3,
    kNoticeBuyItem = 4,
    kNoticeItemImage = 5,
    kNoticeItemRow = 6,
    kNoticeRowButton = 0,
    kNoticeRowEmptyImage = 2,
    kNoticeRowEmptyText = 3,
    // The count's left edge lies this far right of the row.
    kNoticeCountGap = 5,
};

// Why the user is choosing a team: the own team left the static data (a
// roster update dissolved it), the team-change item is in use, or an
// ordinary choice.
enum class EMakeTeamNotice { Dissolved, ItemChange, Choose };
EMakeTeamNotice MakeTeamNoticeKind();

// The league's region text of its nation code (translated).
std::u16string GetLeagueRegionText(int nation);

// The team panel's player view: its frame, the player it shows and whether
// as captain. Its own name: the 3D control C3DPlayerCtrl is another class,
// and two classes of one name break the program (each object would be
// destroyed as the other).
class CMakeTeamPlayerView : public CInrCtrl {
public:
    void ResetView() { m_player = 0, m_captain = false; }
    void ShowPlayer(std::int32_t player, std::int32_t team, bool captain)
    {
        m_player = player;
        m_team = team;
        m_captain = captain;
    }
    std::int32_t Player() const { return m_player; }
    bool Captain() const { return m_captain; }

private:
    std::int32_t m_player = 0, m_team = 0;
    bool m_captain = false;
};

// What the screen reaches of the session and of screens not built here.
class IMakeTeamHost {
public:
    virtual ~IMakeTeamHost() = default;
    // The user's team code (0 without a team or league context).
    virtual std::uint32_t CurrentTeam();
    // The team-change marker of the session (401100 with the item).
    virtual std::uint32_t TeamChangeMarker();
    virtual void ClearTeamChangeMarker();
    // The selectable leagues (the league point table's order) and a
    // league's teams.
    virtual std::vector<std::int32_t> Leagues();
    virtual std::vector<std::uint32_t> LeagueTeams(std::int32_t league);
    virtual std::u16string LeagueName(std::int32_t league);
    virtual int LeagueNation(std::int32_t league);
    virtual std::u16string LeagueLogo(std::int32_t league);
    virtual std::u16string LeagueDescription(std::int32_t league);
    // The team's captain among its players (0: none known).
    virtual std::int32_t TeamCaptain(std::uint32_t team);
    virtual std::u16string ItemName(std::uint32_t code);
    // Whether the user owns the item in a usable state.
    virtual bool OwnsUsableItem(std::uint32_t code);
    virtual void BuyItem(std::uint32_t code, int count);
    virtual void OpenPlayerExchange();
    virtual void OpenSuperLeagueInvite();
    virtual void ReturnToPreviousScreen(CPane* screen);
};
void SetMakeTeamHost(IMakeTeamHost* host);
IMakeTeamHost& MakeTeamHost();

class PSelectTeam;

class CMakeTeamPane : public CPartedPane {
public:
    struct SPlayerShown {
        std::int32_t player = 0;
        std::uint32_t team = 0;
        OBPlayerVarAttrAndPosition block {};
        int flag = 0;
    };

    CMakeTeamPane();

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnAppEvent2049(std::uint32_t value) override;
    int OnAppEvent2050(std::uint32_t value) override;
    int OnClose() override;

    // The world map's choice of league before the screen opens.
    void SelectLeague(std::int32_t league);
    // Chooses the team list's row (as a click does).
    void ChooseTeamRow(int row);

    std::vector<SPlayerShown> const& Players() const { return m_players; }
    int CurrentPlayer() const { return m_current; }
    std::uint32_t ChosenTeam() const { return m_team; }
    std::int32_t ChosenLeague() const { return m_league; }
    bool NewTeamBar() const { return m_newTeamBar; }
    // The selector's records in list order.
    std::vector<STeamItem> TeamItems();
    CPane* Panel() { return GetChildByIndex(kMakeTeamPanel); }
    CMakeTeamPlayerView* PlayerView();

private:
    bool Dissolved();
    // False when the user stays (too few points, or the item refused).
    bool TeamPointCheck();
    void ClearChoice();
    void Step(int delta);
    std::optional<STeamItem> ChosenItem();
    PSelectTeam* Selector();

    std::vector<SPlayerShown> m_players;
    int m_current = 0;
    std::int32_t m_league = 0;
    std::uint32_t m_team = 0;
    bool m_newTeamBar = false;
};
