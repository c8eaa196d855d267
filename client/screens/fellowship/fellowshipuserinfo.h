#pragma once
// The fellowship information popup for any fellowship: the emblem, name,
// rank and points, the championship section (the latest season's points
// and ranks by region), the history section (the regions it was ranked in
// during up to four earlier seasons) and the member section with paging,
// sorting and leave. The own fellowship comes from the model; any other is
// asked from the server and kept here.
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/userinforesult.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr char16_t kFellowshipUserInfoLayout[] = u"xml\\_userinfo_fellowship.xml";
// Past seasons asked for: at most four before the latest.
constexpr int kFellowshipHistorySeasons = 4;
constexpr int kFellowshipHistoryLargeRows = 14;
constexpr int kFellowshipHistorySmallRows = 6;
constexpr int kFellowshipMemberRows = 8;
// The history's title and toggle stand this far lower under the expanded
// championship section.
constexpr int kFellowshipHistoryDrop = 192;

struct SFellowshipSeasonHistory {
    Fellowship::Season season;
    Fellowship::SStatistics scores;
};

// The serial of the season shown as the latest: the current one while it
// runs, else the previous one, else 0.
std::uint32_t FellowshipLatestSeasonSerial();
// The past seasons asked for after `latest`, newest first.
std::vector<std::uint32_t> FellowshipHistorySerials(std::uint32_t latest);

struct SFlsChampionListItem : CTRLDATA {
    std::uint32_t region = 8, points = 0, rank = 0, stripe = 1;
};
inline bool SameRecord(const SFlsChampionListItem& a, const SFlsChampionListItem& b)
{
    return a.region == b.region && a.points == b.points && a.rank == b.rank && a.stripe == b.stripe;
}

struct SFlsHistoryItem : CTRLDATA {
    std::uint32_t region = 8;
    std::u16string text;
    std::uint32_t points = 0, rank = 0, stripe = 1;
};
inline bool SameRecord(const SFlsHistoryItem& a, const SFlsHistoryItem& b)
{
    return a.region == b.region && a.text == b.text && a.points == b.points && a.rank == b.rank &&
           a.stripe == b.stripe;
}

struct SFlsMemberListItem : CTRLDATA {
    std::uint32_t badgeCode = 0, badgeArg1 = 0, badgeArg2 = 0;
    std::u16string nickname;
    std::uint32_t level = 0, score = 0, seasonPoints = 0, userValue = 0, region = 8, grade = 0;
};
SSortKey GetSortKey(const SFlsMemberListItem& item, int column);
inline bool SameRecord(const SFlsMemberListItem& a, const SFlsMemberListItem& b)
{
    return a.badgeCode == b.badgeCode && a.badgeArg1 == b.badgeArg1 && a.badgeArg2 == b.badgeArg2 &&
           a.nickname == b.nickname && a.level == b.level && a.score == b.score && a.seasonPoints == b.seasonPoints &&
           a.userValue == b.userValue && a.region == b.region && a.grade == b.grade;
}

class PFellowshipUIChampionListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PFellowshipUIHistoryListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PFellowshipUIMemberListItem : public CInrCtrl {
public:
    PFellowshipUIMemberListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

template <class Item, class Row, int Rows>
class TFellowshipInfoList : public TSelCtrl<Item> {
public:
    TFellowshipInfoList()
    {
        for (int r = 0; r < Rows; ++r)
            this->RegisterChildCreator(&NewPane<Row>, SStaticID {r});
    }
};
using PFellowshipUIChampionList = TFellowshipInfoList<SFlsChampionListItem, PFellowshipUIChampionListItem, 8>;
// The two history lists differ in their row count only, which the layout
// gives; they are told apart by class.
class PFellowshipUIHistoryLList
    : public TFellowshipInfoList<SFlsHistoryItem, PFellowshipUIHistoryListItem, kFellowshipHistoryLargeRows> {
};
class PFellowshipUIHistorySList
    : public TFellowshipInfoList<SFlsHistoryItem, PFellowshipUIHistoryListItem, kFellowshipHistorySmallRows> {
};
using PFellowshipUIMemberList =
    TFellowshipInfoList<SFlsMemberListItem, PFellowshipUIMemberListItem, kFellowshipMemberRows>;

class PFellowshipUIChampionship : public CInrCtrl {
public:
    enum : int { kTitle = 0, kList = 1, kToggle = 2 };
    PFellowshipUIChampionship();
    int ToggleCollapsed();
    void SetScores(const Fellowship::SStatistics& scores);
    bool Collapsed() const { return m_collapsed; }

private:
    bool m_collapsed = true;
};

class PFellowshipUIHistory : public CInrCtrl {
public:
    enum : int { kToggle = 0, kTitle = 1, kLarge = 2, kSmall = 3 };
    PFellowshipUIHistory();
    int ToggleCollapsed();
    int ToggleLarge();
    // Every ranked region of the past seasons held, newest season first.
    void Fill(const std::map<std::uint32_t, SFellowshipSeasonHistory>& history);
    bool Collapsed() const { return m_collapsed; }
    bool Large() const { return m_large; }

private:
    bool m_collapsed = true, m_large = true;
    bool m_measured = false;
    PANERECT m_toggleRect {}, m_titleRect {};
};

class PFellowshipUIMember : public TSelCtrlAutomatable<PFellowshipUIMemberList, CInrCtrl, 1, 2, 3, 4, 5, 6> {
    using Auto = TSelCtrlAutomatable<PFellowshipUIMemberList, CInrCtrl, 1, 2, 3, 4, 5, 6>;

public:
    enum : int { kList = 0, kLeave = 7, kPager = 8, kCount = 9 };
    PFellowshipUIMember();
    // The rows of the members whose user information has come.
    void FillMembers(const Fellowship::Team* team);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::map<std::uint32_t, SUserInfoResult> userInfos;
};

class PFellowshipUserInfo : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int {
        kChampionship = 1, kHistory = 2, kMarkBack = 3, kMarkFront = 4, kName = 5, kLeader = 7, kRank = 9, kMotd = 10,
        kMembers = 11,
    };
    PFellowshipUserInfo();
    void Open(std::uint32_t id);
    void ShowTeamData(const Fellowship::TeamData* data);
    int OnInitialUpdate() override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint32_t ShownFellowshipId() const { return m_shownFellowshipId; }
    const std::map<std::uint32_t, SFellowshipSeasonHistory>& SeasonHistory() const { return m_seasonHistory; }
    PFellowshipUIMember* Members() { return GetChild<PFellowshipUIMember>(kMembers); }

private:
    void OnInfoReply(CInPacket& packet);
    void OnUserInfo(CInPacket& packet);
    void SendSeasonQuery(std::uint32_t id, std::uint32_t serial);

    std::uint32_t m_shownFellowshipId = 0;
    ZRef<Fellowship::Team> m_team;
    std::map<std::uint32_t, SFellowshipSeasonHistory> m_seasonHistory;
    int m_downX = -1, m_downY = -1;
};

// Creates, shows and opens the popup for a fellowship; null when the layout
// did not open.
PFellowshipUserInfo* OpenFellowshipUserInfo(std::uint32_t id);
