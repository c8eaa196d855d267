#pragma once
// The fellowship list window and its three contents: the advertisement
// board, the region ranking and the total ranking. Each content shows one
// page the server sends (14 rows) and asks for a page only when the model
// does not hold it and no request for it is in flight; search results are
// paged and sorted locally. The window shows the selected fellowship's
// summary and applies to it.
#include "client/data/managers/fellowshiprecords.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>

constexpr int kFellowshipListRows = 14;
// A page in flight: none.
constexpr std::uint8_t kFellowshipNoPage = 255;

// A search text as it is sent: blanks, tabs, CR and LF trimmed from both
// ends, lower-cased (Hangul unchanged).
std::u16string FellowshipSearchCopy(const std::u16string& text);
// The refusal of a processed search text, or empty: a forbidden word, then
// (replacing it) a text shorter than two characters. The board's forbidden
// word message has no final full stop.
std::u16string FellowshipSearchRefusal(const std::u16string& copy, bool board);
// The page text of a server-paged list: none for a single page.
std::u16string FellowshipPageText(std::uint8_t shownPage, std::uint8_t lastPage);
// The fellowship name with the shout-buff marker when `buff` is the shout's
// item code (escaped for display).
std::u16string FellowshipNameWithBuff(const std::u16string& name, std::uint32_t buff);

// ---- rows

struct SFellowshipBoardListItem : CTRLDATA {
    std::uint32_t fellowshipId = 0, rowNo = 0;
    std::u16string name, advertText;
    std::uint32_t value = 0, buffCode = 0;
};
SSortKey GetSortKey(const SFellowshipBoardListItem& item, int column);
bool SameRecord(const SFellowshipBoardListItem& a, const SFellowshipBoardListItem& b);

struct SFellowshipRegionRankListItem : CTRLDATA {
    std::uint32_t fellowshipId = 0, place = 0;
    std::u16string name;
    std::uint32_t points = 0;
    std::u16string column4Text;
    std::uint32_t column5Value = 0, buffItem = 0;
};
SSortKey GetSortKey(const SFellowshipRegionRankListItem& item, int column);
bool SameRecord(const SFellowshipRegionRankListItem& a, const SFellowshipRegionRankListItem& b);

struct SFellowshipTotalRankListItem : CTRLDATA {
    std::uint32_t place = 0;
    std::u16string name;
    std::uint32_t column3Value = 0, points = 0;
    std::u16string column5Text;
    std::uint32_t column6Value = 0, fellowshipId = 0, buffItem = 0;
};
SSortKey GetSortKey(const SFellowshipTotalRankListItem& item, int column);
bool SameRecord(const SFellowshipTotalRankListItem& a, const SFellowshipTotalRankListItem& b);

// What every row does: a click on any child selects it; a right click on
// its button opens the menu with "원정대 정보", which opens the fellowship
// information popup and tells the server (15 {2}).
class PFellowshipRowBase : public CInrCtrl {
public:
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    // The menu's choice taken: the popup opened for the row's fellowship.
    void OpenInformation();
    std::uint32_t fellowshipId = 0;
    std::u16string name;
};

class PFellowshipBoardListItem : public PFellowshipRowBase {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PFellowshipRegionRankListItem : public PFellowshipRowBase {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PFellowshipTotalRankListItem : public PFellowshipRowBase {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

template <class Item, class Row>
class TFellowshipRankList : public TSelCtrl<Item> {
public:
    TFellowshipRankList()
    {
        for (int r = 0; r < kFellowshipListRows; ++r)
            this->RegisterChildCreator(&NewPane<Row>, SStaticID {r});
    }
};
using PFellowshipBoardList = TFellowshipRankList<SFellowshipBoardListItem, PFellowshipBoardListItem>;
using PFellowshipRegionRankList = TFellowshipRankList<SFellowshipRegionRankListItem, PFellowshipRegionRankListItem>;
using PFellowshipTotalRankList = TFellowshipRankList<SFellowshipTotalRankListItem, PFellowshipTotalRankListItem>;

// ---- the contents

// The paging every content shares: in page mode the pager turns the
// server's pages (TurnPage asks for the page now shown) and the sort
// buttons do nothing; in search mode the framework pages and sorts locally.
template <class List, int... Keys>
class TFellowshipPagedFrame : public TSelCtrlAutomatable<List, CInrCtrl, Keys...> {
    using Auto = TSelCtrlAutomatable<List, CInrCtrl, Keys...>;

public:
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::uint8_t ShownPage() const { return m_shownPage; }
    std::uint8_t RequestedPage() const { return m_requestedPage; }
    std::uint8_t LastPage() const { return m_lastPage; }
    bool SearchMode() const { return m_searchMode != 0; }
    List* Rows() { return this->template GetChild<List>(m_listChild); }

protected:
    explicit TFellowshipPagedFrame(int listChild, int pagerChild);
    virtual void TurnPage() = 0;
    // The selected row's fellowship id; with no selection the first row is
    // selected and the rows rebuilt (Refill). 0 when there are no rows.
    std::uint32_t SelectedId();
    virtual void Refill() = 0;

    int m_listChild, m_pagerChild;
    std::uint8_t m_shownPage = 0, m_requestedPage = kFellowshipNoPage, m_lastPage = 0;
    std::uint32_t m_searchMode = 0;
};

class PFellowshipBoard : public TFellowshipPagedFrame<PFellowshipBoardList, 0, 1, 2, 3> {
public:
    enum : int { kList = 4, kPager = 5 };
    PFellowshipBoard();
    void RequestPage(int force);
    void FillFromPage();
    void FillFromSearch();
    int Search(const std::u16string& text);
    // The selected row's advertisement, or null.
    const Fellowship::AdvertiseEntry* GetSelectedEntry();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;

protected:
    void TurnPage() override { RequestPage(0); }
    void Refill() override;
};

// What both rankings do with one region's pages (8: all regions): a page
// is asked for only while the region may be asked for (MayAsk) and no
// request holds it back; the region's last page index comes with its page;
// searches by name fill the rows locally.
template <class List, class Item, int... Keys>
class TFellowshipRanking : public TFellowshipPagedFrame<List, Keys...> {
public:
    void FillFromPage();
    void FillFromSearch();
    int Search(const std::u16string& text);
    // The selected row's entry, or null.
    const Fellowship::RankEntry* GetSelectedEntry();
    int OnPacket(int type, CInPacket& packet) override;
    std::uint32_t ShownRegion() const { return m_shownRegion; }
    std::uint32_t RequestedRegion() const { return m_requestedRegion; }

protected:
    // `holdsRegion`: a request in flight holds back every page of its
    // region (the region ranking), not only a repeat of its own page.
    TFellowshipRanking(int listChild, int pagerChild, int statusChild, std::uint32_t region, bool holdsRegion,
                       const char* name);
    // The page shown, asked for when needed (force: in any case).
    void Ask(int force);
    virtual bool MayAsk() = 0;
    void TurnPage() override { Ask(0); }
    void Refill() override;

    std::uint32_t m_shownRegion, m_requestedRegion = Fellowship::kNoRegion;

private:
    int m_statusChild;
    bool m_holdsRegion;
    const char* m_name;
};

class PFellowshipRegionRank
    : public TFellowshipRanking<PFellowshipRegionRankList, SFellowshipRegionRankListItem, 0, 1, 2, 3, 4> {
public:
    enum : int { kList = 5, kPager = 6, kStatus = 7 };
    PFellowshipRegionRank();
    // A region other than the one shown starts on its first page.
    void RequestPage(std::uint32_t region, int force);
    int OnInitialUpdate() override;

protected:
    bool MayAsk() override;
};

class PFellowshipTotalRank
    : public TFellowshipRanking<PFellowshipTotalRankList, SFellowshipTotalRankListItem, 0, 1, 2, 3, 4, 5> {
public:
    enum : int { kList = 6, kStatus = 7, kPager = 8 };
    PFellowshipTotalRank();
    void RequestPage(int force) { Ask(force); }
    void ShowSearchResults() { FillFromSearch(); }
    int OnInitialUpdate() override;

protected:
    // Only while the model holds a current season.
    bool MayAsk() override;
};

// True when the season is not valid, has ended before `time` or starts
// after it (both strictly).
bool IsSeasonClosed(const Fellowship::Season& season, const SYSTEMTIME& time);

// ---- the window

class PFellowshipList : public TClosePane<CInrCtrl> {
    using Base = TClosePane<CInrCtrl>;

public:
    enum : int {
        kBackground = 0, kTabs = 1, kApply = 2, kSearchImage = 3, kSearchEdit = 4, kSearchButton = 5, kName = 6,
        kLeader = 8, kPoints = 10, kMotd = 11, kRegionRank = 12, kTotalRank = 13, kBoard = 14, kCaption = 15,
        kCombo = 16, kMarkBack = 17, kMarkFront = 18,
    };
    enum : int { kBoardTab = 0, kRankingTab = 1, kSearchTab = 2 };
    PFellowshipList();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The shown tab's content asks for fresh data.
    void ReloadTab();
    std::uint32_t SelectedFellowshipId() const { return m_selectedFellowshipId; }
    int Tab();
    // The combo's region (8 the total ranking); -1 without a selection.
    int ComboRegion();

    void FillRegionCombo();
    void ShowRankingControls(bool show);
    void ShowBoardTab();
    // `points` of -1 shows the fellowship's total.
    void ShowSelectedFellowship(std::int64_t points);
    void ShowSearchTab(bool show);

private:
    // The ranking tab's content for the combo's region.
    void SwitchRanking();
    std::uint32_t m_selectedFellowshipId = 0;
};
