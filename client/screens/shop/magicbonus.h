#pragma once
// The magic uniform bonus roulettes: 100 opens the LP-only form, 101 the
// form with an item. A start button fills the gauge and spins; a timer
// that slows down by a third a step (the second form flipping through item
// pictures) ends on the bonus, which is reported to the server (44). The
// second form can show the result at once. In nation 5 a running event's
// extra is left out of the amount shown and explained on closing.
#include "client/ui/common/obdialog.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kMagicBonusLayout[] = u"xml\\_magicuniformbonus.xml";
constexpr char16_t kMagicBonus2Layout[] = u"xml\\_magicuniformbonus2.xml";
// Timer 'loto'.
constexpr std::int32_t kMagicBonusTimer = 0x6c6f746f;
constexpr std::uint16_t kMagicBonusShownMessage = 44;
constexpr int kMagicBonusGaugeMax = 850;
constexpr int kMagicBonusGaugeMs = 5000;
// The event extra is shown apart only in this nation.
constexpr int kMagicBonusEventNation = 5;

// One step of the decelerating timer: the interval for value v (at least
// 30 ms; -1 when it passes 850, the result), and the next value (v x 4/3,
// at least `least`).
int MagicBonusInterval(std::uint32_t v);
std::uint32_t MagicBonusNextValue(std::uint32_t v, std::uint32_t least);

// What both forms share; the form decides children and texts.
class CMagicUniformBonusDialog : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    struct SBonus {
        int picture = 0;            // form 1: image kind; form 2: image selector
        std::uint32_t lp = 0;       // event extra included
        bool eventOn = false;       // an event and nation 5
        std::u16string eventName;
        std::uint32_t extraLp = 0, extraPercent = 0;
        // Form 2 only.
        bool spin = true;
        int imageMode = 0;
        std::uint32_t item = 0, itemCount = 0;
        std::vector<std::uint32_t> candidates;
    };
    explicit CMagicUniformBonusDialog(SBonus bonus, int form = 1);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    int Form() const { return m_form; }
    bool ResultShown() const { return m_resultShown; }
    int Restarts() const { return m_restarts; }
    int LastInterval() const { return m_lastInterval; }
    // The amount shown: the bonus without the event's extra.
    std::uint32_t ShownAmount() const;
    // The box text closing explains the event with; empty without one.
    std::u16string EventText() const;

private:
    struct SChildren;
    SChildren const& Kids() const;
    void ShowPicture();
    void Start();
    void ShowResult(bool atOnce);
    void Show(int child, bool on);

    SBonus m_bonus;
    int m_form;
    bool m_resultShown = false;
    int m_restarts = 0;
    int m_lastInterval = 0;
};

class CMagicUniformBonusDialog2 : public CMagicUniformBonusDialog {
public:
    explicit CMagicUniformBonusDialog2(SBonus bonus) : CMagicUniformBonusDialog(std::move(bonus), 2) {}
};

// Registers both under the names 100's and 101's handlers open them by.
void RegisterMagicBonusDialogs();
