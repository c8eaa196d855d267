// The key assignment lists, their rows and the level gauge.
#include "client/screens/login/keysetting.h"

#include "client/core/app/dxinput.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/options.h"
#include "client/screens/login/optionhost.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "platform/window/keyrows.h"

#include <algorithm>

namespace {

// Fetched again on each call, so a refresh reads the options as they stand at that moment.
COptionsImpl& LiveKeyOptions() { return *CDynOptions::GetInstance(); }

template <class T>
T* Child(CPane* pane, int index)
{
    return pane ? pane->GetChild<T>(index) : nullptr;
}

// A child that is absent leaves nothing to write and is no error, so a layout may do without the
// label or the name.
void SetChildText(CPane* pane, int index, std::u16string const& text)
{
    if (auto* t = Child<CTxtCtrl>(pane, index))
        t->SetText(text, 1);
}

// The first index of a relative identifier, the whole chain's length.
int FirstIndex(CPaneID* id) { return CPaneID::GetIndex(id, 0); }

// The pad set has 8 entries: rows past it bind nothing.
bool PadRowBinds(int row) { return row >= 0 && row < kPadSlots; }

} // namespace

// ---------------------------------------------------------------- gauge

int PGuage::LoadFromXml(CMarkup& element, CPane* parent)
{
    // The base class loads first, because the marks counted below are children that the layout
    // creates.
    if (!CInrCtrl::LoadFromXml(element, parent))
        return 0;
    CPane* marks = GetChildByIndex(kGaugeMarks);
    // The range comes from the layout: five marks make the values 0 to 5. With no marks pane the
    // maximum is 0, and OnUpdate then disables both buttons.
    m_maximum = marks ? static_cast<int>(marks->Children().size()) : 0;
    UpdateAll();
    return 1;
}

int PGuage::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A length of 1 means a direct child. Longer identifiers come from panes further down and are
    // only passed on.
    if (id && CPaneID::Length(id) == 1) {
        if (FirstIndex(id) == kGaugeMinus) {
            // The step is not checked here. OnUpdate holds the value between 0 and the maximum.
            SetValue(m_value - 1, 1);
            PlayCtrlEffect(kGaugeSound);
        } else if (FirstIndex(id) == kGaugePlus) {
            SetValue(m_value + 1, 1);
            PlayCtrlEffect(kGaugeSound);
        }
    }
    // The owner still hears of the click.
    return CInrCtrl::OnChildBtnClicked(id, param);
}

void PGuage::SetValue(int value, int notify)
{
    // The raw value is stored and the clamp is left to OnUpdate. The refresh comes before the
    // notification, so the owner is told last.
    m_value = value;
    UpdateAll();
    // CKeyListBase::OnUpdate passes notify as 0, so that its own refresh is not reported as a
    // change by the user. A gauge without an identifier has nothing to route from.
    if (notify && GetPaneID())
        CPaneMan::GetInstance()->RouteNotify(GetPaneID(), kGaugeChanged, nullptr, 0);
}

void PGuage::OnUpdate()
{
    // With a maximum of 5, a value of 6 becomes 5 and -1 becomes 0. The marks and buttons below
    // rely on this having run.
    if (m_value < 0 || m_maximum < 0)
        m_value = 0;
    else if (m_value >= m_maximum)
        m_value = m_maximum;
    // The value is a count, not an index: 3 of 5 shows marks 0, 1 and 2 and hides 3 and 4.
    if (CPane* marks = GetChildByIndex(kGaugeMarks))
        for (int i = 0; i < m_maximum; ++i)
            if (CPane* mark = marks->GetChildByIndex(i))
                mark->Show(i < m_value ? 1 : 0, 0);
    // Each button is disabled at its own end of the range, so both are disabled when the maximum
    // is 0.
    if (CPane* minus = GetChildByIndex(kGaugeMinus))
        minus->Enable(m_value > 0 ? 1 : 0);
    if (CPane* plus = GetChildByIndex(kGaugePlus))
        plus->Enable(m_value < m_maximum ? 1 : 0);
}

// ---------------------------------------------------------------- rows

int CurrentKeyVariant(EKeyDevice device)
{
    COptionsImpl const& o = LiveKeyOptions();
    const std::uint32_t v = device == kKeyboardDevice ? o.keyboard.keyConfig
                            : device == kMouseDevice  ? o.mouse.keyConfig
                                                      : o.pad.keyConfig;
    // Any stored value other than 1 counts as 0, so callers can use the result directly as the
    // index of one of the two sets.
    return v == 1 ? 1 : 0;
}

int BindableKeyOf(SInputEvent const& e)
{
    // The scan code is in bits 16 to 23 of lParam. The right Ctrl arrives as VK_CONTROL with
    // lParam 0x00E40001, which gives scan code 228 and so a key of its own. A result of 0 means
    // the table has no entry, and the virtual-key code is used.
    if (const int key = platform::BindingKeyFromScancode(static_cast<int>((e.lParam >> 16) & 0xFF)))
        return key;
    return e.Key();
}

bool CKeyRowBase::IsWaiting() const
{
    // The check state of the capture button is the waiting state; no second flag has to be kept in
    // step with it. The cast is there because this method is const and the child lookup is not.
    auto* capture = const_cast<CKeyRowBase*>(this)->GetChild<CRawBtnCtrl>(kKeyRowCapture);
    return capture && capture->GetCheck();
}

void CKeyRowBase::EndWait()
{
    // The notification comes back through OnChildCheckChanged and runs StopWait. Unchecking
    // without it would leave the timer, the capture and the pad as they were.
    if (auto* capture = GetChild<CRawBtnCtrl>(kKeyRowCapture))
        capture->SetCheck(0, 1);
}

int CKeyRowBase::OnChildCheckChanged(CPaneID* id, std::intptr_t checked)
{
    // Only the row's own capture button starts or stops a wait; other check changes keep the base
    // behaviour.
    if (!id || CPaneID::Length(id) != 1 || FirstIndex(id) != kKeyRowCapture)
        return CInrCtrl::OnChildCheckChanged(id, checked);
    if (checked)
        StartWait();
    else
        StopWait();
    return 1;
}

// Runs when the button is already checked, so this row counts as waiting and must be skipped in
// the loop. The loop walks a copy of the child list, with references held, because EndWait runs
// handlers while it is going on.
void CKeyRowBase::StartWait()
{
    // One row waits at a time: a row whose wait is not ended here would
    // blink and hold the capture for ever.
    if (CPane* rows = GetParent())
        for (ZRef<CPane> const& other : std::vector<ZRef<CPane>>(rows->Children()))
            if (auto* row = dynamic_cast<CKeyRowBase*>(other.get()); row && row != this && row->IsWaiting())
                row->EndWait();
    SetTimer(kKeyBlinkTimer, kKeyBlinkMs, 0);
    // With the capture, the next key reaches this row wherever the focus is.
    SetCapture();
    if (m_device == kPadDevice) {
        // A pad that cannot be opened leaves the row waiting all the same.
        COBDxInput* input = COBDxInput::Instance();
        // Remembers whether this row opened the pad, so that StopWait detaches only what was
        // attached here.
        m_padOpened = input && input->AttachDevice(LiveKeyOptions().controllerHash);
    }
}

void CKeyRowBase::StopWait()
{
    ReleaseCapture(1);
    KillTimer(kKeyBlinkTimer);
    // The blink may have stopped in its hidden half, so the name is shown again whatever its
    // state.
    if (CPane* name = GetChildByIndex(kKeyRowName))
        name->Show(1, 0);
    if (m_device == kPadDevice && m_padOpened) {
        if (COBDxInput* input = COBDxInput::Instance())
            input->DetachDevice();
        m_padOpened = false;
    }
}

int CKeyRowBase::OnClose()
{
    // A row closed in mid-wait still has to give back its capture, timer and pad. StopWait is
    // called directly, without unchecking the button, and before the base class closes the pane.
    if (IsWaiting())
        StopWait();
    return CInrCtrl::OnClose();
}

void CKeyRowBase::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kKeyBlinkTimer) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    // Each tick flips the name: hidden at 300 ms, shown at 600 ms, and so on until StopWait.
    if (CPane* name = GetChildByIndex(kKeyRowName))
        name->Show(name->IsVisible() ? 0 : 1, 0);
}

int CKeyRowBase::OnKeyDown(SInputEvent& e)
{
    if (IsWaiting()) {
        // A pad button arrives as a key-down whose Key() is 0, with the button number in the low
        // byte of wParam. A keyboard key has a non-zero Key(), so a pad row ignores it and goes on
        // waiting.
        if (m_device != kPadDevice)
            Bind(BindableKeyOf(e));
        else if (e.Key() == 0)
            Bind(static_cast<int>(e.wParam & 0xFF));
    }
    return CInrCtrl::OnKeyDown(e);
}

void CKeyRowBase::Bind(int key)
{
    // The message box, the end of the wait and the parent's refresh all run other code. The
    // reference keeps this row alive until the method returns.
    ZRef<CPane> keep(this);
    CClientOptions& live = *CDynOptions::GetInstance();
    if (m_device == kPadDevice) {
        // No pad button is refused.
        if (PadRowBinds(m_row))
            live.SetPadButton(m_variant, m_row, static_cast<std::uint8_t>(key));
    } else if (GetKeyName(key).empty()) {
        // Having a name is the test for being usable: a key such as Return, for which GetKeyName
        // gives an empty text, is refused and the set stays unchanged.
        GetOptionScreenHost().ShowBox(Localized(kUnusableKeyText), 1);
    } else if (m_device == kKeyboardDevice) {
        // The row's own variant selects the set, and the row number is the slot in it.
        live.SetKeyboardKey(m_variant, m_row, static_cast<std::uint8_t>(key));
        LogInfo("[PKeySetting] keyboard key %d bound to row %d of set %d", key, m_row, m_variant);
    } else {
        live.SetMouseKey(m_variant, m_row, static_cast<std::uint8_t>(key));
        LogInfo("[PKeySetting] mouse-play key %d bound to row %d of set %d", key, m_row, m_variant);
    }
    // Reached after a refusal too, so one key press ends the wait in every case.
    EndWait();
    // The whole list is refreshed, not just this row, because the exchange can change another row.
    // Binding W to the row that held S turns the old W row into S.
    if (CPane* parent = GetParent())
        parent->UpdateAll();
}

void CKeyRowBase::OnUpdate()
{
    COptionsImpl const& o = LiveKeyOptions();
    // Reduced to 0 or 1 before it indexes the sets below.
    const int v = m_variant == 1 ? 1 : 0;
    std::u16string key;
    switch (m_device) {
    case kKeyboardDevice:
        SetChildText(this, kKeyRowLabel, Localized(GetKeyActionName(v, m_row, false)));
        // A row outside the set keeps an empty key text instead of reading past the array.
        if (m_row >= 0 && m_row < kKeySlots)
            key = GetKeyName(o.keyboard.sets[v][m_row]);
        break;
    case kMouseDevice:
        SetChildText(this, kKeyRowLabel, Localized(GetKeyActionName(v, m_row, true)));
        if (m_row >= 0 && m_row < kKeySlots)
            key = GetKeyName(o.mouse.sets[v][m_row]);
        break;
    case kPadDevice:
        SetChildText(this, kKeyRowLabel, Localized(GetKeyActionName(v, m_row, false)));
        if (PadRowBinds(m_row))
            key = GetPadButtonName(o.pad.sets[v][m_row]);
        break;
    }
    // Written even when the text is empty, so a name from an earlier refresh does not stay on
    // show.
    SetChildText(this, kKeyRowName, key);
}

void PMouseItem::OnUpdate()
{
    SetChildText(this, kKeyRowLabel, Localized(GetKeyActionName(m_variant == 1 ? 1 : 0, m_row, true)));
}

// ---------------------------------------------------------------- lists

int CKeyListBase::OnCreateChild(CPaneID* id, std::intptr_t param)
{
    // param is the address of the reference to fill. One that already holds a pane is left alone,
    // and whatever is not created here goes to the base class.
    auto* out = reinterpret_cast<ZRef<CPane>*>(param);
    if (out && !*out) {
        // One level names a direct child of the list. Two levels name a child of the rows pane,
        // the second index being the row number.
        const int levels = CPaneID::Length(id);
        if (levels == 1 && FirstIndex(id) == kKeyListGauge) {
            *out = new PGuage();
            return 1;
        }
        if (levels == 2 && FirstIndex(id) == kKeyListRows) {
            const int row = CPaneID::GetIndex(id, 1);
            // New rows start with the variant in force now; OnUpdate moves them when the option
            // changes.
            const int v = CurrentKeyVariant(m_device);
            switch (m_device) {
            case kKeyboardDevice: *out = new PKeyItem<0>(row, v); return 1;
            case kPadDevice: *out = new PKeyItem<2>(row, v); return 1;
            case kMouseDevice:
                if (row < kMouseFixedRows)
                    *out = new PMouseItem(row, v);
                else if (row < kMouseKeyRowsEnd)
                    *out = new PKeyItem<1>(row, v);
                else
                    break; // as the layout says
                return 1;
            }
        }
    }
    return CInrCtrl::OnCreateChild(id, param);
}

PGuage* CKeyListBase::Gauge() { return GetChild<PGuage>(kKeyListGauge); }

CPane* CKeyListBase::RowAt(int row)
{
    CPane* rows = GetChildByIndex(kKeyListRows);
    return rows ? rows->GetChildByIndex(row) : nullptr;
}

void CKeyListBase::OnUpdate()
{
    COptionsImpl const& o = LiveKeyOptions();
    PGuage* gauge = Gauge();
    if (m_device == kPadDevice && gauge && gauge->GetLayer() && gauge->GetLayer()->GetPosVec()) {
        // From its layout place, once: every refresh draws it there.
        if (!m_gaugeHome) {
            // Taken before the first move. With a top of 100 the gauge stays at 91; measuring
            // again after each move would lift it another 9 every time.
            const PANERECT r = gauge->GetRect();
            m_gaugeHome = std::make_pair(r.left, r.top);
        }
        gauge->GetLayer()->GetPosVec()->SetXY(m_gaugeHome->first, m_gaugeHome->second - kPadGaugeRaise);
    }
    if (gauge) {
        const std::uint8_t level = m_device == kKeyboardDevice ? o.keyboard.switchLevel
                                   : m_device == kMouseDevice  ? o.mouse.switchLevel
                                                               : o.pad.switchLevel;
        gauge->SetValue(level, 0);
    }
    const int v = CurrentKeyVariant(m_device);
    // Layouts may have fewer rows than this limit. A missing row is null, both casts then give
    // null, and it is passed over.
    for (int r = 0; r < kKeyListMaxRows; ++r) {
        CPane* row = RowAt(r);
        if (auto* keyRow = dynamic_cast<CKeyRowBase*>(row)) {
            // Only rows whose variant differs are refreshed here, since a new variant changes both
            // the label and the key.
            if (keyRow->Variant() != v) {
                keyRow->SetVariant(v);
                keyRow->UpdateAll();
            }
        } else if (auto* mouseRow = dynamic_cast<PMouseItem*>(row)) {
            mouseRow->SetVariant(v);
        }
        // The pad set has eight entries: the rows past them stay hidden.
        if (m_device == kPadDevice && row && !PadRowBinds(r))
            row->Show(0, 0);
    }
}
