#pragma once
// The fellowship screen's information area: one of three panes by the
// user's membership in the fellowship model: the own fellowship (a member
// of a loaded fellowship), the application (pending or refused), or none
// (with the creation button).
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

class CInPacket;

// "순위없음" for rank 0, else the rank ("%d위"), highlighted in light blue.
std::u16string FellowshipRankText(std::uint32_t rank, bool highlighted);

class PFellowshipInfoBe : public CInrCtrl {
public:
    enum : int {
        kRankingButton = 1, kManageButton = 2, kName = 3, kLeader = 5, kMotd = 6, kRegionRow3 = 7, kRegionRow2 = 12,
        kOwnScore = 13, kCount = 14, kTotal = 15, kMembers = 16, kRegionTitle = 17, kRankingTitle = 18,
        kRankingStatus = 19, kFirstRank = 20, kOwnRank = 25, kFirstSum = 26, kOwnSum = 31, kMarkBack = 32,
        kMarkFront = 33, kNoRegion = 34, kNoChampionship = 35,
    };
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Both buttons back to their first labels and the screen to the own
    // fellowship's arrangement.
    void BackToLobby();

private:
    void FillContributionRanking();
};

class PFellowshipInfoNone : public CInrCtrl {
public:
    enum : int { kMessage = 1, kCreate = 2 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PFellowshipInfoJoin : public CInrCtrl {
public:
    enum : int { kMarkBack = 1, kMarkFront = 2, kName = 4, kLeader = 6, kStatus = 7, kButton = 8 };
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t fellowshipId = 0;
};

class PFellowshipInfo : public CInrCtrl {
public:
    enum : int { kBe = 0, kNone = 1, kJoin = 2 };
    PFellowshipInfo();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    bool waitingMode = true;

private:
    int m_shown = -1;
};
