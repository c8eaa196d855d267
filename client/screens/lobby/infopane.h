#pragma once
// PInfoPane: the lobby screens' panel of the local user as a manager (name,
// introduction, league, team, starting stats, team points, the multi-play
// record or the cup and league grade on the league screen, the world-tour
// progress, the badge, the club mark and the fellowship mark). It asks the
// server once for the user's information (49) and redraws on the screen's
// update.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

class CPane;

constexpr char16_t kInfoPaneLayout[] = u"_infopane";
constexpr std::uint16_t kOwnInfoRequestMessage = 49;
// A starting stat total from this on is drawn red.
constexpr std::uint32_t kInfoStrongStats = 14000;
constexpr std::uint32_t kInfoStrongColour = 0xffdd2217;
constexpr std::uint32_t kInfoGreyColour = 0xff333333;
// The equipped badge's FreeData key.
constexpr std::int32_t kInfoBadgeFreeData = 1010;
// The world-tour beginner's stage counts this many matches.
constexpr int kInfoTourBeginnerMatches = 5;

enum : int {
    kInfoBackground = 0,
    kInfoLeagueLogo = 1,
    kInfoBadgeImage = 2,
    kInfoBadgePanel = 3,
    kInfoClubMark = 4,
    kInfoFellowshipMark = 5,
    kInfoFirstLabel = 6,
    kInfoLastLabel = 12,
    kInfoLeagueName = 13,
    kInfoFirstValue = 14,
    kInfoManagerName = 19,
    kInfoIntro = 21,
    kInfoGradeEmblem = 22,
    kInfoGradeButton = 23,
    kInfoChannelButton = 24,
    kInfoProfileButton = 25,
    kInfoLeagueButton = 26,
    kInfoOtherButton = 27,
    kInfoRecordCaption = 10,
    kInfoRecordLine = 17,
};
// The game type whose own record shows the tournament line.
constexpr int kInfoTournamentMode = 5;
constexpr char16_t kInfoTeamMoveQuestion[] = u"팀 이동을 하면 현재 뉴스로 인해 받고있는\n이로운 효과가 모두 사라지게 "
                                             u"됩니다.\n정말 팀 이동을 하시겠습니까?";

// The local user's records as the panel shows them.
struct SManagerInfo {
    bool hasLeague = false;
    bool seasonOver = false;
    std::uint32_t userSerial = 0, teamSerial = 0;
    std::u16string managerName, intro;
    std::u16string leagueName, leagueLogo, teamName, cupName;
    // 0-based.
    int leagueGrade = 0;
    std::uint32_t startingStats = 0;
    float teamPoints = 0;
    std::uint32_t multiWins = 0;
    int channelIndex = 0;
    struct {
        std::uint32_t matches[3] = {};
        std::uint32_t points = 0;
        std::uint32_t active = 0;
        int stage = 0;
    } tour;
    // FreeData 1010.
    bool hasBadge = false;
    std::int32_t badge[3] = {};
    std::u16string badgeText;
    // Server feature 26 and the club client's data.
    bool clubs = false, clubData = false;
    // Membership state 1 to 4, club state 2 and the user's club known.
    bool clubMember = false;
    int clubMarkBack = 0, clubMark = 0;
    std::u16string clubName;
    bool fellowshipReady = false, fellowshipRecord = false;
    std::u16string fellowshipMarkBack, fellowshipMarkFront, fellowshipName;
};

// The world-tour line: the beginner's matches of five, the points of the
// first stage, or the points of a finished record.
std::u16string WorldTourProgressText(SManagerInfo const& info);

class IInfoPaneHost {
public:
    virtual ~IInfoPaneHost() = default;
    virtual SManagerInfo Info();
    // The main screen is the league screen.
    virtual bool OnLeagueScreen(CPane* pane);
    virtual int Nation();
    // The fellowship client fetches the user's membership record.
    virtual void RequestFellowshipRecord();
    // The user's own team record's first field (the manager id) and the
    // session's mode (the game type).
    virtual std::uint32_t OwnManagerId();
    virtual int ModeValue();
    // OK and Cancel; true for OK.
    virtual bool Confirm(std::u16string const& text);
};
void SetInfoPaneHost(IInfoPaneHost* host);
IInfoPaneHost& InfoPaneHost();

class PInfoPane : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    void OnUpdate() override;
    // Refreshes on the messages that change the panel (41 for the user's
    // own record, 189, 116, 117, 126, 182, 311) and shows the tournament
    // record; the messages go on to the panes after it.
    int OnPacket(int type, CInPacket& packet) override;
    // The grade button opens the grade-down popup, the others the channel
    // popup (once), the profile text, the league record screen and, after
    // the question, the world map of the team move.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    bool LeagueScreen() const { return m_leagueScreen; }

private:
    void ShowIntro(SManagerInfo const& info);
    void PlaceBadges(int badge, int panel, int fellowship);
    bool m_leagueScreen = false;
};
