#pragma once
// A player's history text in a pane that scrolls it by lines, and the
// popup that shows a legendary player's history.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollpane.h"

#include <cstdint>
#include <string>

class COBPermanentData;
class CTxtCtrl;

// Children: 0 a label, 1 the text, 2 and 3 scroll up and down by a line,
// 4 the thumb dragged along the track between them. The buttons, the
// thumb and the wheel are the scroll template's.
class PPlayerHistory : public TScrollPane<CInrCtrl> {
public:
    enum : int { kText = 1, kUp = 2, kDown = 3, kThumb = 4 };
    PPlayerHistory();
    // The rich text laid out again from its first line.
    void SetHistoryText(std::u16string const& text);
    // The first shown line.
    int FirstLine();

    CPane* GetUpButton() override { return GetChildByIndex(kUp); }
    CPane* GetDownButton() override { return GetChildByIndex(kDown); }
    CPane* GetThumb() override { return GetChildByIndex(kThumb); }
    CTxtCtrl* GetContent() override;
    bool IsHorizontal() override { return false; }
};

// The history text of a legendary player as the static data keeps it, ""
// for a player not in the legendary table (null data: the process's).
std::u16string LegendaryHistoryText(std::uint32_t player, COBPermanentData const* data = nullptr);

constexpr char16_t kLegendaryHistoryLayout[] = u"xml\\_playerhistorylegenday_popup.xml";
// Children: 0 the frame, 1 the history pane.
constexpr int kLegendaryHistoryPane = 1;

class CLegendaryHistoryDialog : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit CLegendaryHistoryDialog(std::uint32_t player);
    int OnInitialUpdate() override;
    std::uint32_t Player() const { return m_player; }

private:
    std::uint32_t m_player;
};

// Opens the history popup of the player; null when its layout is missing.
ZRef<CLegendaryHistoryDialog> OpenLegendaryHistory(std::uint32_t player);
