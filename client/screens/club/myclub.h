#pragma once
// The my-club panel a member of a club sees (the lobby's page 1): four tabs
// under a tab list, of which the member tab is built here: the members of
// the user's club in the sortable, paged member list, with the grade
// explanation and leaving the club. The club information, club league and
// league tour tabs are other screens' and stand as plain containers of
// their layouts.
#include "client/screens/club/memberlist.h"

#include <vector>

class CClubManager_Client;

// The member tab's children.
enum : int { kMyMembersList = 12, kMyMembersPager = 13, kMyMembersGradeInfo = 14, kMyMembersLeave = 15 };
// The panel's children.
enum : int { kMyClubInfoTab = 0, kMyClubMembersTab = 1, kMyClubLeagueTab = 2, kMyClubTourTab = 3, kMyClubTabs = 4 };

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
    PClubMyClubMemberInfo* Members() { return GetChild<PClubMyClubMemberInfo>(kMyClubMembersTab); }

private:
    int m_tab = -1;
    bool m_ready = false;
};
