#pragma once
// The league play screen's notice pane: a scrolling list of the league news
// items on display and of the notices about the user's team, and the
// description of the selected row. Both halves rebuild themselves when the
// server messages that change what they show pass through the pane tree;
// in a PC room the description of the booster notice is written again every
// ten seconds so that its remaining time counts down.
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>

// A row of the notice list: kind 0 a notice item (index into the notice
// items), 1 a league news item (index into the news board), -1 with -1 an
// empty filler row, which its row control hides.
struct CNoticeIdx : CTRLDATA
{
    CNoticeIdx() = default;
    CNoticeIdx(std::int32_t k, std::int32_t i) : kind(k), index(i) {}
    std::int32_t kind = -1;
    std::int32_t index = -1;
};
inline bool SameRecord(const CNoticeIdx& a, const CNoticeIdx& b) { return a.kind == b.kind && a.index == b.index; }

constexpr int kNoticeListRows = 8;
// A description longer than this many lines shows its scroll controls.
constexpr int kNoticeDescLines = 10;
// The booster refresh ('bst') and its period.
constexpr std::int32_t kNoticeBoosterTimer = 0x627374;
constexpr int kNoticeBoosterPeriodMs = 10000;
// The card-auction request sent when the pane opens, at most once in this
// many seconds.
constexpr std::uint16_t kCardAuctionRequest = 177;
constexpr long kNoticeRequestInterval = 300;
// The label colour of the line-up problems (kinds 2 to 6) and of the rest.
constexpr std::uint32_t kNoticeLabelRed = 0xFFDD2217, kNoticeLabelBlue = 0xFF4D7CCE;
std::uint32_t NoticeLabelColour(int kind);

// One row: label button 0, league news mark 1, the notice's "Go" button 2
// and the news item's button 3.
class PNoticeListItem : public CInrCtrl
{
public:
    enum : int { kLabel = 0, kNewsMark = 1, kGo = 2, kNewsButton = 3 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;

private:
    void WriteLabel();
};

// Eight rows; the first row shows the record at the scroll position that the
// scrolling pane around it moves.
class PNoticeList : public TScrollableSelCtrl<CNoticeIdx>
{
public:
    PNoticeList();
    void AddRow(std::int32_t kind, std::int32_t index);
    int FirstVisibleRow() { return GetFirstIndex(); }
};

// The list (child 0) with its up (1) and down (2) buttons and thumb (3).
class CNoticeScrollList : public CInrCtrl
{
public:
    enum : int { kList = 0, kUp = 1, kDown = 2, kThumb = 3 };
    CNoticeScrollList();
    void Rebuild();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PNoticeList* List() { return GetChild<PNoticeList>(kList); }

private:
    void PlaceThumb();
};

// The kind picture (0), title (1) and description (2), with the
// description's up (3) and down (4) buttons and thumb (5).
class CNoticeDescScroll : public TScrollPane<CInrCtrl>
{
public:
    enum : int { kKindImage = 0, kTitle = 1, kText = 2, kUp = 3, kDown = 4, kThumb = 5 };
    CNoticeDescScroll();
    void Refresh();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    CPane* GetUpButton() override { return GetChildByIndex(kUp); }
    CPane* GetDownButton() override { return GetChildByIndex(kDown); }
    CPane* GetThumb() override { return GetChildByIndex(kThumb); }
    CTxtCtrl* GetContent() override { return GetChild<CTxtCtrl>(kText); }
    bool IsHorizontal() override { return false; }

private:
    // The selected row of the notice pane around this one; false without
    // the pane, its list or a selection.
    bool SelectedRow(CNoticeIdx& out);
};

// The notice pane: picture 0, description 1, list 2.
class PNotice : public CInrCtrl
{
public:
    enum : int { kImage = 0, kDescription = 1, kListPane = 2 };
    PNotice();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    CNoticeDescScroll* Description() { return GetChild<CNoticeDescScroll>(kDescription); }
    CNoticeScrollList* ListPane() { return GetChild<CNoticeScrollList>(kListPane); }
};
