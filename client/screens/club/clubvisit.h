#pragma once
// The visit of another club: its main screen (the honours board in its
// skin, its league, insignia and notice, read only) and its member list,
// with applying for membership or withdrawing the application by the
// user's grade. A club the model does not hold is asked for (274) and
// shown when it arrives (327); a dissolved club is told and the popup
// closes.
#include "client/data/managers/clubrecords.h"
#include "client/screens/club/memberlist.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <vector>

constexpr char16_t kClubVisitLayout[] = u"xml\\_club_visit_popup.xml";
constexpr std::uint16_t kClubVisitRequest = 274;
constexpr std::uint16_t kClubVisitReply = 327;

enum : int { kVisitClubPage = 0, kVisitMemberPage = 1, kVisitTitle = 2, kVisitTabs = 3, kVisitApply = 4, kVisitWithdraw = 5 };
enum : int { kVisitBack = 0, kVisitSkin = 1, kVisitLeague = 2, kVisitInsignia = 3, kVisitNotice = 4, kVisitTour = 5 };

namespace ClubRules {
// Which membership button the visitor sees: 0 none, 1 apply, 2 withdraw
// (the member page shows neither).
int VisitButton(std::int32_t grade, std::uint32_t myClub, std::uint32_t visited, int tab);
// The visited club's member rows: applicants left out, in the member
// order, numbered from 1, the last-seen key from the update time.
std::vector<Club::SClubMemberInfo> VisitedMemberRows(const std::vector<Club::SClubMemberInfo>& members,
                                                     const SYSTEMTIME& now);
} // namespace ClubRules

class PClubVisitPopupClubInfo : public CInrCtrl {
public:
    PClubVisitPopupClubInfo();
    void SetClub(const Club::SClubInfo& club);
    int OnPacket(int type, CInPacket& packet) override;
    std::uint32_t ClubId() const { return m_clubId; }

private:
    std::uint32_t m_clubId = 0;
};

class PClubVisitPopupMemberInfo : public PClubMemberListHost {
public:
    PClubVisitPopupMemberInfo();
    int OnPacket(int type, CInPacket& packet) override;
    void SetClubId(std::uint32_t id) { m_clubId = id; }
    PClubMyClubMemberInfoList* List() { return GetChild<PClubMyClubMemberInfoList>(12); }

private:
    std::uint32_t m_clubId = 0;
};

class PClubVisitPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubVisitPopup();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;

    void SetClub(const Club::SClubInfo& club);
    void RequestVisitedClub(std::uint32_t clubId);
    const Club::SClubInfo& Club() const { return m_club; }
    bool Closed() const { return m_closed; }

private:
    void Dissolved();
    Club::SClubInfo m_club;
    bool m_closed = false;
};

// Opens the popup for the club: the model's record, or asked for.
PClubVisitPopup* ShowClubVisitPopup(std::uint32_t clubId);
