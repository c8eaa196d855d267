#pragma once
// The position adaptability page of the formation screen's right-hand
// pane: one bar per outfield player of the line-up being edited, at the
// place the current tactic set gives him, the average of the ten, and a
// preview of a swap while the screen sets two players. A player below
// kMisplacedAdaptability makes the pane warn. Sends no messages.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CPositionAdaptabilityMgr;
class INSTANTTEAM;

// Below this a line-up player stands out of place.
constexpr float kMisplacedAdaptability = 90.0f;
// Bars the graph shows; the average always divides by this many.
constexpr int kAdaptabilityRows = 10;
// Below this percentage the name stands beyond the bar's fill.
constexpr float kAdaptabilityNameInside = 40.0f;
// How much a dimmed row's bar is lowered.
constexpr int kAdaptabilityDimAlpha = -192;

constexpr char16_t kAdaptabilityDescLayout[] = u"xml\\_position_adaptability_desc.xml";

// One bar: an empty name is an empty row.
struct SPosAdaptData : CTRLDATA {
    std::u16string name;
    int code = 38;
    float adaptability = 0.0f;
    int dimmed = 0;
};

// The rows of the line-up for tactic set `set`: the outfield players (codes
// 1-31) in team order; with preview ids the swap of a and b, without them
// the rows other than the selected player's dimmed. misplaced: a player's
// own adaptability is below kMisplacedAdaptability. average: the sum of the
// truncated values (16 bits) over kAdaptabilityRows.
struct SAdaptabilityRows {
    std::vector<SPosAdaptData> rows;
    bool misplaced = false;
    int average = 0;
};
SAdaptabilityRows BuildAdaptabilityRows(INSTANTTEAM const& team, CPositionAdaptabilityMgr const& mgr, int set,
                                        std::uint32_t previewA, std::uint32_t previewB, std::uint32_t selected);

// A bar row: 0 the bar, 1 the cover beyond the value, 2 the position, 3 the
// percentage, 5 the name.
class PPositionAdaptabilityBarListItem : public CInrCtrl {
public:
    enum : int { kBar = 0, kCover = 1, kPosition = 2, kPercent = 3, kName = 5 };
    PPositionAdaptabilityBarListItem();
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void Draw(SPosAdaptData const& row);

private:
    // The cover's and the name's places from the layout.
    PANERECT m_cover {}, m_name {}, m_percent {};
    bool m_placed = false;
};

class PPositionAdaptabilityBarList : public TSelCtrl<SPosAdaptData> {
public:
    PPositionAdaptabilityBarList();
};

// The graph: 2 the bars, 10 the average, 11 help.
class PPositionAdaptabilityGraph : public CInrCtrl {
public:
    enum : int { kBars = 2, kAverage = 10, kHelp = 11 };
    PPositionAdaptabilityGraph();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Refresh();
    // The swap previewed while the screen drags a over b (0, 0: none).
    void SetPreview(std::uint32_t a, std::uint32_t b)
    {
        m_previewA = a;
        m_previewB = b;
    }
    std::uint32_t PreviewA() const { return m_previewA; }
    std::uint32_t PreviewB() const { return m_previewB; }
    bool Misplaced() const { return m_misplaced; }
    int Players() const { return m_players; }
    int Average() const { return m_average; }

private:
    int m_players = 0, m_average = 0;
    std::uint32_t m_previewA = 0, m_previewB = 0;
    bool m_misplaced = false;
    bool m_refreshing = false;
};

// The help dialog: what adaptability is (texts 3-9), closed by child 1.
class CPositionAdaptabilityDescDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kClose = 1, kFirstText = 3 };
    CPositionAdaptabilityDescDialog();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
// Its seven texts in order.
std::vector<std::u16string> AdaptabilityDescTexts();
