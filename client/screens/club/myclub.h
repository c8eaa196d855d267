#pragma once
// The my-club panel a member of a club sees (the lobby's page 1): four tabs
// under a tab list, of which the member tab is built here: the members of
// the user's club in the sortable, paged member list, with the grade
// explanation and leaving the club. The club information, club league and
// league tour tabs are other screens' and stand as plain containers of
// their layouts.
#include "client/screens/club/memberlist.h"

#include <cstdint>
#include <vector>

struct FreeData;

class CClubManager_Client;

// The member tab's children.
enum : int { kMyMembersList = 12, kMyMembersPager = 13, kMyMembersGradeInfo = 14, kMyMembersLeave = 15 };
// The panel's children.
enum : int {
    kMyClubInfoTab = 0, kMyClubMembersTab = 1, kMyClubLeagueTab = 2, kMyClubTourTab = 3, kMyClubTabs = 4,
    kMyClubLeagueBalloon = 5, kMyClubTourBalloon = 6
};
// The record of the balloons seen: value 1 the club they were seen for,
// value 2 bit 0 the club league's, bit 1 the league tour's.
constexpr std::int32_t kClubBalloonFreeData = 10018;
constexpr std::int32_t kBalloonPopIn = PaneTimerId("blpi"), kBalloonBlink = PaneTimerId("blbl"),
                       kBalloonPopOut = PaneTimerId("blpo");
constexpr int kBalloonBlinks = 6;

namespace ClubRules {
// The tab the panel opens on: the remembered one (0-3); else the club
// league's after a club league match (the flag cleared); else the league
// tour's after a tour match (game type 6, then 8); else the information.
int OpeningTab(int remembered, std::int32_t& returnFlag, std::uint8_t& gameType);
// Whether each balloon shows: not seen for this club, and the club
// league's also while a league runs.
bool ShowsLeagueBalloon(const FreeData* seen, std::uint32_t clubId, bool leagueRunning);
bool ShowsTourBalloon(const FreeData* seen, std::uint32_t clubId);
// The seen record after the balloons shown: a record of another club
// starts again from no bits. True when it changed.
bool MarkBalloonsSeen(FreeData& seen, std::uint32_t clubId, bool league, bool tour);
} // namespace ClubRules

// The display rows of the members that count (grade not 0, state 1 or 2)
// in the member order, numbered from 1: the win rate, the join-date and
// last-access keys, an on-line member last seen an hour after the server
// clock (so that the last-access sort puts those on line first).
std::vector<Club::SClubMemberInfo> ClubMemberRows(const CClubManager_Client& model, const SYSTEMTIME& now);
// One row brought up to date from its member record, keeping its place.
void UpdateClubMemberRow(Club::SClubMemberInfo& row, const Club::SClubMemberInfo& member, const SYSTEMTIME& now);

class PClubMyClubMemberInfo : public PClubMemberListHost {
public:
    PClubMyClubMemberInfo();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    // True when the rows were rebuilt, false when brought up to date in
    // place.
    bool Refresh();
    PClubMyClubMemberInfoList* List() { return GetChild<PClubMyClubMemberInfoList>(kMyMembersList); }
};

class PClubMyClub : public CInrCtrl {
public:
    PClubMyClub();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    PClubMyClubMemberInfo* Members() { return GetChild<PClubMyClubMemberInfo>(kMyClubMembersTab); }
    int Blinks() const { return m_blinks; }
    // The balloons' timers stopped and their sequence started again at the
    // next timer pass.
    void RestartBannerTimers();

private:
    void PopIn();
    void Blink();
    void PopOut();
    int m_tab = -1;
    bool m_ready = false;
    int m_blinks = 0;
    bool m_leagueShown = false, m_tourShown = false;
};
