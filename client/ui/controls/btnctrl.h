#pragma once
// Buttons ("btn"): an image control whose picture and caption colour follow
// the mouse and the check mark through seven looks, with a text caption
// inset by paddings. Reports click (kind 1), right click (kind 2) and check
// change (kind 3); Enter and Esc show the pressed look for a moment; a
// button can blink between its normal and hovered pictures.
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>

class BTNSTATEDATA : public STATEDATABASE {
public:
    BTNSTATEDATA(std::u16string p, std::uint32_t c) : path(std::move(p)), color(c) {}
    std::u16string path;
    std::uint32_t color;
};

enum : std::uint32_t { BTN_CHECK_BOX = 0x1, BTN_CHECK_RPRESS = 0x2 };

constexpr std::int32_t kTimerPressFor = 0x6570736E;
constexpr std::int32_t kTimerBtnBlink = 0x72626673;
constexpr int kPressForMs = 300;
constexpr int kBtnBlinkMs = 300;

// Effects of the framework's own controls.
enum : int { SOUND_PAGE_TURN = 1, SOUND_BTN_CLICK = 3, SOUND_ROW_SELECT = 5 };
// Plays an effect through the sound manager; tests may listen instead
// (null restores the sound manager).
void PlayCtrlEffect(int number);
void SetCtrlEffectPlayer(std::function<void(int)> player);

class CRawBtnCtrl : public CImgCtrl, public TStateTrigger<BTN_STATE>, public TStateMachine<BTN_STATE> {
public:
    CRawBtnCtrl();
    using CImgCtrl::OnStateChanged;

    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    int OnRButtonDown(SInputEvent& e) override;
    int OnRButtonUp(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnChildEnabled(CPaneID* id, std::intptr_t param) override;
    int OnChildShown(CPaneID* id, std::intptr_t param) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int PressFor() override;

    void SetBtnState(BTN_STATE s) { TStateTrigger<BTN_STATE>::SetState(s); }
    BTN_STATE GetBtnState() const { return TStateTrigger<BTN_STATE>::GetState(); }
    BTNSTATEDATA* BtnData(BTN_STATE s) const { return TStateMachine<BTN_STATE>::GetStateData<BTNSTATEDATA>(s); }
    void SetCheck(int checked, int notify);
    int GetCheck() const { return m_checked; }
    void UpdateState();
    void SetText(std::u16string_view markup, std::int32_t data);
    std::u16string GetText();
    void SetCaptionLineHeight();
    void SetBlink(int on);
    // Called on every left click, before the clicked notification.
    void SetClickCallback(std::function<void()> callback) { m_clickCallback = std::move(callback); }
    void SetFollowUpStyling(int on) { m_followUp = on; }

    std::uint32_t m_checkMode = 0;
    std::u16string m_clickSound;

protected:
    bool Inside(int x, int y);

    std::int32_t m_checked = 0;
    std::int32_t m_blinking = 0;
    std::function<void()> m_clickCallback;
    std::int32_t m_followUp = 0;

private:
    void RestyleUnder(BTN_STATE state, BTNSTATEDATA const& record);
    // The state follows a notification about the button itself (no source).
    int AfterOwnChange(CPaneID* id, int result);
    int AfterPress(SInputEvent const& e, int result);
    // The pane's own flashing, paused while the button is hovered or held.
    int m_flashPaused = 0, m_flashPeriod = 0, m_flashStep = 0;
};

// The button of the layouts: holds the mouse capture from press to release.
class CBtnCtrl : public TGreedyCapturePane<CRawBtnCtrl> {
};
