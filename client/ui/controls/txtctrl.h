#pragma once
// The text control ("txt"): rich text over one or more lines, aligned,
// placed vertically, cut with "..." when it does not fit and, outside
// nation 0, set a pixel smaller at a time (down to 7) until it fits. It also
// counts numbers up or down, groups thousands, cross-fades to a new text,
// appends lines up to a limit and scrolls by line.
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/statemachine.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

class TXTSTATEDATA : public STATEDATABASE {
public:
    explicit TXTSTATEDATA(std::u16string t) : text(std::move(t)) {}
    std::u16string text;
};

constexpr std::int32_t kTimerCountTo = 0x726C6E62;

class CTxtCtrl : public CFontCtrl, public TStateTrigger<long>, public TStateMachine<long> {
public:
    CTxtCtrl();
    std::u16string GetTooltipText() override;
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int GetFontSize() override { return m_shrunk ? m_shrunkSize : m_fontSize; }
    void Relayout() override;
    void OnStateChanged(TStateTrigger<long>* trigger, long state) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void SetText(std::u16string_view markup, int relayout);
    std::u16string const& GetText() const { return m_plain; }
    void SetTextInt(int n);
    void SetNumberGrouped(int n);
    void CountTo(int target);
    void SetTextFade(std::u16string_view markup);
    void SetAlign(int alignment);
    void AppendText(std::u16string_view markup, int relayout);
    void SetLineRange(std::pair<int, int> range);
    std::pair<int, int> GetScrollRange();

    std::vector<STextLine> const& Lines() const { return m_lines; }
    std::list<STxtElemAccount> const& Links() const { return m_links; }
    int ShrunkSize() const { return m_shrunkSize; }
    int IsCut() const { return m_cut; }

    std::u16string m_plain;
    int m_cut = 0;
    int m_align = 0;
    int m_valign = 0;
    int m_maxLines = 0;
    std::uint32_t m_bgColor = 0x00FFFFFFu;
    int m_strike = 0;
    std::uint32_t m_strikeColor = 0xFF666666u;
    std::int16_t m_strikeOverhang = 0;
    std::pair<int, int> m_scroll {0, 0};
    std::vector<STextLine> m_lines;
    int m_countFrom = 0, m_countTo = 0;
    std::u16string m_tooltip;
    int m_shrunkSize = 0;
    int m_lineHeight = 12;

private:
    void Layout(std::u16string_view markup, int relayout);
    // Whether the wrapped lines need cutting at the current size.
    bool NeedsCut();
    // The line height follows a shrunk size; a control only ever appended
    // to has not been laid out and is at its own size.
    int Pitch() const { return m_lineHeight - (m_shrunk ? m_fontSize - m_shrunkSize : 0); }
    int VisibleLines() const;

    bool m_shrunk = false;  // the shrunk size is in force
    std::list<STxtElemAccount> m_links;
};
