#pragma once
// The super-league invitation screen: the user's club and 19 invitation
// slots beside the make-team screen's team selector. Clubs come
// from the chooser, leave by their slot's remove button or are drawn
// automatically; the main bar's action stores the list with its keep flag
// in the league context and goes on with the league jump (the make-team
// request 103, the next season's request 109 from the league screen, or the
// team change 70).
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <vector>

class PSelectTeam;

constexpr char16_t kSuperLeagueInviteLayout[] = u"xml\\_superleague_invite.xml";
constexpr std::int32_t kSuperLeagueId = 900001;
// The user's club and this many invited ones make the league.
constexpr int kSuperLeagueInvites = 19;
constexpr char16_t kSuperLeagueTooFewText[] = u"내 팀 외에 19개 팀을 초청해야 합니다.";

class PSuperLeagueTeamListItem : public CInrCtrl {
public:
    enum : int { kSlot = 0, kRemove = 1, kCountry = 2, kCrest = 3, kStrength = 4, kName = 5 };
    // 1 when the club has a record; else the slot is cleared and 0 returned.
    int SetTeam(std::int32_t team);
    void Clear();
    std::int32_t Team() const { return m_nTeam; }
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;

private:
    std::int32_t m_nTeam = 0;
};

class PSuperLeagueTeamList : public CInrCtrl {
public:
    enum : int {
        kCrest = 1,
        kCountry = 2,
        kName = 3,
        kFirstSlot = 4,
        kLastSlot = 22,
        kStrength = 23,
        kKeep = 26,
        kAutoFill = 27,
    };
    PSuperLeagueTeamList();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // 1 when the club took a slot: not already invited, not the user's own
    // club and a slot free.
    int AddInvite(std::int32_t team);
    void AutoFill();
    // The clubs of the slots that hold one, in slot order.
    std::vector<std::int32_t> Invited();
    bool Keep();
    void SetKeep(bool keep);
    PSuperLeagueTeamListItem* Slot(int index);
};

class PSuperLeagueInvite : public CPartedPane {
public:
    enum : int { kTeamList = 1, kChooser = 2, kInviteButton = 3 };
    enum : int { kChooserClubs = 6, kChooserLeagues = 8 };
    PSuperLeagueInvite();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    // The main bar's action: store and go on, or the 19-club message.
    int OnAppEvent2050(std::uint32_t value) override;
    PSuperLeagueTeamList* TeamList();
    // The make-team screen's team selector.
    PSelectTeam* Chooser();
    // The chooser's league and club lists (tests pick from them).
    void ChooseLeague(std::int32_t league);
    void ChooseClubRow(int row);

private:
    void InviteChosen();
};

// The league and club the invitation is for: the jump context's, else the
// user's own (its club and the league that holds it).
std::int32_t SuperLeagueInviteLeague();
std::int32_t SuperLeagueInviteClub();

// The switch to the screen and its openers by name ("PSuperLeagueInvite",
// "super league invitation").
CPane* SwitchToSuperLeagueInvite();
void RegisterSuperLeagueScreens();
