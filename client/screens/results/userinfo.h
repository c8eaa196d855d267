#pragma once
// The user information popup: a tab bar over the user's basic profile,
// the comparison, badges, world tour, decks, friendship and co-op pages,
// always filled from one user record (message 41, or the local user's own
// data). The popup keeps nothing of the record but what its pages copy.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/screens/lobby/userinfohistory.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include "client/data/managers/fellowshipmember.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/handlerrecords.h"
#include "client/screens/team/parts/formationrecord.h"

#include <cstdint>
#include <string>

struct SUserInfoResult;
class CInPacket;

constexpr char16_t kUserInfoLayout[] = u"xml\\_userinfo.xml";
constexpr int kUserInfoDepth = 2;

// The popup's children: the seven pages and the tab bar.
enum : int {
    kUserInfoBasicPage = 0,
    kUserInfoComparePage = 1,
    kUserInfoBadgesPage = 2,
    kUserInfoWorldTourPage = 3,
    kUserInfoDeckPage = 4,
    kUserInfoFriendPage = 5,
    kUserInfoCoopPage = 6,
    kUserInfoTabs = 7,
};
// The tab items (the last two show pages 6 and 5).
constexpr int kUserInfoTabCount = 7;
constexpr int kUserInfoFriendTab = 6;
// Feature switches: world tour off, decks, co-op.
constexpr int kFeatureNoWorldTour = 28, kFeatureUserDecks = 46, kFeatureUserCoop = 52;

// The page a tab item shows and whether selecting it refreshes the page.
struct SUserInfoTab {
    int page;
    bool refresh;
};
SUserInfoTab UserInfoTab(int item);

// The profile page's children (the layout's static labels are not listed).
enum : int {
    kBasicName = 3,
    kBasicLevel = 4,
    kBasicTeam = 5,
    kBasicStarPlayers = 6,
    kBasicTourWins = 7,
    kBasicTourPoints = 8,
    kBasicTourLosses = 9,
    kBasicDisconnects = 10,
    kBasicWinRate = 11,
    kBasicGames = 12,
    kBasicRating = 20,
    kBasicTourDisconnects = 29,
    kBasicDifficulty = 30,
    kBasicBestDifficulty = 31,
    kBasicOwnLeagueCups = 32,
    kBasicOwnLeagueTitles = 34,
    kBasicRecordWinsLabel = 19,
    kBasicRecordTitle = 26,
    kBasicRecordLossesLabel = 28,
    kBasicTournamentDisconnects = 40,
    kBasicTournamentDisLabel = 41,
    kBasicFellowshipName = 44,
    kBasicFellowshipPoints = 46,
    kBasicClubLabel = 47,
    kBasicClubName = 48,
    kBasicLeagueGrade = 49,
    kBasicTourTier = 50,
    kBasicBadge = 51,
    kBasicBadgeFrame = 52,
    kBasicFellowshipMark = 53,
    kBasicLeagueEmblem = 54,
    kBasicClubMark = 55,
    kBasicCrest = 56,
    kBasicLeagueRecordsButton = 57,
    kBasicTourRecordsButton = 58,
};
// Feature switches: clubs, the world-tour formation records.
constexpr int kFeatureClubs = 26, kFeatureTourFormationRecords = 36;
// The free data of the representative badge.
constexpr std::int32_t kRepresentativeBadgeKey = 1010;
// The fellowship buff item shown after the fellowship's name.
constexpr std::uint32_t kFellowshipShoutBuff = 621000;
// Messages: the league formation records asked (50) and answered (43), a
// fellowship's team (189) and a club's name (263, answered by 315).
constexpr std::uint16_t kLeagueFormationRecordsRequest = 50, kLeagueFormationRecordsReply = 43,
                        kFellowshipInfoReply = 189, kClubNameRequest = 263, kClubNameReply = 315;
// The base info's tier and group of the world tour, its rating and the
// league grade.
constexpr int kBaseTourTierAt = 121, kBaseTourGroupAt = 125, kBaseTourRatingAt = 1162, kBaseLeagueGradeAt = 527;
// The per-tournament league records follow the overall one, 36 bytes each.
constexpr int kTournamentRecordsAt = 601, kLeagueRecordBytes = 36;
// A difficulty marker moves right by difficulty x 123 / 10 pixels.
constexpr int kDifficultyStepPx = 123, kDifficultyStepDiv = 10;

// What the profile page shows of a user.
struct SUserInfoProfile {
    std::uint32_t userNumber = 0, teamSerial = 0;
    std::u16string name;
    std::int32_t experience = 0;
    std::int32_t teamId = 0;
    std::u16string teamName;
    std::int32_t tourPoints = 0, tourWins = 0, tourLosses = 0, tourDisconnects = 0;
    std::int32_t wins = 0, losses = 0, disconnects = 0;
    std::int16_t difficulty = 0, bestDifficulty = 0;
    std::int32_t tourRating = 0;
    std::int16_t starPlayers = 0;
    Fellowship::Member member;
    std::int32_t clubId = 0, clubMark = 0, clubMarkBack = 0;
    std::u16string clubName;
    std::u16string fellowshipFront, fellowshipBack, fellowshipName;
    ZMap<std::int32_t, FreeData, std::int32_t> freeData;
    std::uint8_t leagueGrade = 0;
    std::int32_t tourRecordKey = 0;
    FormationRecordMaps tourFormationRecords;
};
// Where the client is: a tournament channel (kinds 5 and 6) shows the
// record of the current tournament instead of the overall one.
struct SUserInfoLocalState {
    int channelKind = 0;
    int tournamentIndex = 0;
    bool TournamentChannel() const { return channelKind == 5 || channelKind == 6; }
};
SUserInfoLocalState CurrentUserInfoLocalState();
// The profile as the basic tab takes it from a record.
SUserInfoProfile UserInfoProfileOf(const SUserInfoResult& user, SUserInfoLocalState const& local = {});
// "%.1f %" of wins over all world-tour games (0 without games); in China
// "%.1f%", and "%d%" from 100.
std::u16string UserInfoWinRate(std::int32_t wins, std::int32_t losses, std::int32_t disconnects, int nation = 0);

// The profile page: name, level, team, the world-tour record, win rate,
// the overall record and the difficulty markers.
class PUserInfoBasic : public TAutoPrevNextCtrl<PUserInfoHistoryList2, CInrCtrl> {
    using Base = TAutoPrevNextCtrl<PUserInfoHistoryList2, CInrCtrl>;

public:
    enum : int { kHistory = 1, kHistoryPager = 2 };
    PUserInfoBasic();
    // The history feed, and the own league's title and cup counts the
    // profile shows.
    void SetFreeData(ZMap<std::int32_t, FreeData, std::int32_t> const& freeData, std::int32_t teamId);
    PUserInfoHistoryList2* History() { return GetChild<PUserInfoHistoryList2>(kHistory); }
    void SetUserInfo(const SUserInfoProfile& p, SUserInfoLocalState const& local = CurrentUserInfoLocalState());
    // 43 opens the league formation records, 189 names the fellowship, 315
    // the club; none is consumed.
    int OnPacket(int type, CInPacket& packet) override;
    // 57 asks for the league formation records (50), 58 opens the world
    // tour's formation records.
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t UserNumber() const { return m_userNumber; }
    std::uint32_t FellowshipId() const { return m_fellowshipId; }

private:
    void PlaceMarker(int child, std::int16_t difficulty);
    void ShowFellowshipName(std::u16string const& name, std::uint32_t buffItem);
    void OnLeagueFormationRecords(CInPacket& in);

    std::uint32_t m_userNumber = 0, m_teamSerial = 0;
    std::uint32_t m_fellowshipId = 0;
    std::int32_t m_ownLeagueTitles = 0, m_ownLeagueCups = 0;
    std::int32_t m_tourRecordKey = 0;
    FormationRecordMaps m_tourFormationRecords;
    // The markers' layout positions (a refill moves them from there).
    bool m_markersKept = false;
    int m_markerX[2] = {}, m_markerY[2] = {};
};

// The basic tab: the profile page at child 1, the card view at child 2
// and the formation view at child 3 over the same place. The upper button
// (4, resting at y 56) opens the formation view, the lower one (5, at y
// 565) the card view; the pressed button travels with a curtain that
// uncovers or covers the formation view from the top, overshoots and
// settles (the slide, timer 'slid').
class PUserInfoFormation;
class PUserInfoCard;
constexpr int kCurtainTopY = 56, kCurtainBottomY = 565;
constexpr std::int32_t kCurtainTimer = 1936484708;  // 'slid' (0x736c6964)
constexpr int kCurtainTickMs = 10;
// The slide's travel: a quarter cosine over 600 ms, then a swing of a
// tenth of the travel that is back at the end at 1000 ms.
constexpr unsigned kCurtainTravelMs = 600, kCurtainSettledMs = 1000;
// The moving button's y at t ms into a slide towards view (0 the
// formation view: the upper button descends; 1 the card view: the lower
// one rises).
int UserInfoCurtainY(int view, std::uint32_t t);
class CUserInfoBasic : public CInrCtrl {
public:
    enum : int { kProfile = 1, kCards = 2, kFormation = 3, kFormationOpen = 4, kFormationClose = 5 };
    enum : int { kFormationView = 0, kCardView = 1 };
    CUserInfoBasic();
    ~CUserInfoBasic() override;
    void SetUserInfo(const SUserInfoResult& user);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    PUserInfoBasic* Profile();
    PUserInfoCard* Cards();
    PUserInfoFormation* Formation();
    int View() const { return m_view; }
    bool Sliding() const { return m_slideStart != 0; }

private:
    void StartSlide();
    void StepSlide();
    void EndSlide();

    int m_view = kFormationView;
    std::uint32_t m_slideStart = 0;
};

// The fellowship team the popup asks for (157 {1, id}), 0 for none: the
// local user's own when the user shown is the local user, a full member
// (state 3 to 5) whose team the client lacks; else the user's own
// fellowship under the same test.
constexpr std::uint16_t kFellowshipTeamRequest = 157;
struct SFellowshipTeamQuery {
    bool localUser = false;
    Fellowship::Member own, user;
    bool ownTeamHeld = false;
    bool userTeamHeld = false;
};
std::uint32_t FellowshipTeamToAsk(SFellowshipTeamQuery const& q);

class CUserInfo : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    CUserInfo();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;
    void SetUserInfo(const SUserInfoResult& user);

    CPane* Page(int page) { return GetChildByIndex(page); }
    CPane* TabButton(int item);
};

// The user's world-tour records by formation, opened from the profile.
constexpr char16_t kUserInfoTourRecordsLayout[] = u"xml\\_userinfo_formation_worldtour_record.xml";
class PUserInfoFormationWorldtourRecordPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>>,
                                               public IWorldTourRecordPopup {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PUserInfoFormationWorldtourRecordPopup();
    int OnChildSelChanged(CPaneID*, std::intptr_t) override { return 0; }
    int OnClose() override;
    void SetRecords(FormationRecordMaps const& records, int value);
};
PUserInfoFormationWorldtourRecordPopup* OpenTourFormationRecords(FormationRecordMaps const& records, int value);

// Message 43's two maps: the current season's records (read field by
// field) and the past seasons' (72 bytes each, the bytes without data
// zeroed).
class OBFormationPastLeagueRecord;
class OBFormationLeagueRecord;
void ReadFormationLeagueRecords(CInPacket& in, ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t>& current,
                                ZMap<std::int16_t, OBFormationPastLeagueRecord, std::int16_t>& past);

// Whether the pane manager's topmost pane is a user information popup.
bool IsUserInfoOnTop();
// Opens a new popup filled from the record; null when one is already on
// top or the layout did not load.
CUserInfo* OpenUserInfoPopup(const SUserInfoResult& user);
