// The controls page of the options screen and the mouse play help popup.
#include "client/screens/login/controllerpage.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/options.h"
#include "client/screens/login/optionpane.h"
#include "client/screens/login/optionhost.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <vector>

namespace {

// Drives the controls page straight from the live options, which hold the chosen device, kind and
// variant. A choice or a button click writes into those options, and UpdateAll then lets the
// OnUpdate methods read them back, pick the list entry and show the matching sub-page. The
// keyboard and mouse pages also borrow the input method's conversion mode, so showing, hiding and
// closing have to go through their sync code. The help popup works apart from this: it fills its
// pages once from constant tables and afterwards just switches between them.
CClientOptions& LiveOptions() { return *CDynOptions::GetInstance(); }

// Indexed by the kind value, so the order must follow kKindKeyboard to kKindPadNew, 0 to 4.
char16_t const* const kKindTexts[] = {u"키보드(Original)", u"키보드(New)", u"마우스(Original)", u"게임패드(Original)",
                                      u"게임패드(New)"};

int Index(CPaneID* id, int level) { return CPaneID::GetIndex(id, level); }

// A null pane, or one that is not a text control, fails the cast and is skipped, so callers pass
// GetChildByIndex results without checking them.
void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

// The mouse play help: a picture and four boxes a page.
struct SHelpPage {
    char16_t const* picture;
    char16_t const* boxes[4];
};
// The entry index is both the page's child index in the popup and its tab number, so entries,
// pages and tabs must keep the same order.
constexpr SHelpPage kHelpPages[kMousePlayPages] = {
    {u"option\\image_1.tga",
     {u"[ 이동 정지 ]  <font color=yellow>플레이어의 위치를 기준으로 반경 50cm 안에 커서가 위치할 때</font>",
      u"[ 공 끌기 ]  <font color=yellow>반경 50cm ~ 1m 안에서 마우스 커서 움직임</font>",
      u"[ 이동 ]  <font color=yellow>반경 1m ~ 15m 안에서 마우스 커서 움직임</font>",
      u"[ 질주 ]  <font color=yellow>반경 15m 밖의 위치에서 마우스 커서 움직임 or 휠 버튼 누른 상태</font>"}},
    {u"option\\image_2.tga",
     {u"[ 슛 ]  <font color=yellow>오른쪽 버튼을 누르는 시간에 따라 강도 조절</font>",
      u"[ 숏 패스 ]  <font color=yellow>왼쪽 버튼 짧게 누르기</font>",
      u"[ 로빙 패스 ]  <font color=yellow>왼쪽 버튼 길게 누르기</font>",
      u"[ 스루 패스 ]  <font color=yellow>선수와 선수 사이의 빈 공간에 패스</font>"}},
    {u"option\\image_3.tga",
     {u"[ 선수 변경 ]  <font color=yellow>마우스 휠 굴리기</font>",
      u"[ 태클 ]  <font color=yellow>왼쪽 버튼 길게 누르기</font>",
      u"[ 슬라이딩 태클 ]  <font color=yellow>오른쪽 버튼 누르기</font>",
      u"[ Pressing 선수 표시 ]  <font color=yellow>수비 시 짧은 태클을 하는 선수 머리 위에 표시</font>"}},
    {u"option\\image_4.tga",
     {u"[ 프리킥 / 골 킥 / 코너킥 ]\n  <font color=yellow>좌, 우측 영역으로 커서 이동에 따라 시야 조절 후 패스/슈팅</font>",
      u"[ 페널티 킥 ]\n  <font color=yellow>골대의 9 영역 중 커서의 위치에 따라 킥, 수비 방향 조절</font>",
      u"[ 스로우 인 ]  <font color=yellow>마우스 왼쪽 버튼을 눌러 커서가 있는 위치로 공 패스</font>",
      u"[ HUD UI ]  <font color=yellow>마우스 모드에서만 사용되는 인터페이스 설명</font>"}},
};
// Entry n goes to child n + 1 of the last box on the last page, since child 0 holds that box's own
// text.
char16_t const* const kHudLegend[7] = {u"마우스 오버된 선수 표시", u"선수의 목표 지점 표시",
                                       u"페널티 킥 골키퍼의 목표 위치 표시", u"Pressing 선수 표시",
                                       u"달리기 상태 선수의 마우스 오버 시 표시", u"달리는 선수의 목표 지점 표시",
                                       u"페널티 킥 공격수의 목표 위치 표시"};
// One syllable a line, with an empty line between words, makes the label read downwards.
constexpr char16_t kMouseHelpLabelText[] = u"마\n우\n스\n\n사\n용\n법\n\n보\n기";

} // namespace

// A kind outside 0 to 4 gives an empty string instead of reading past the table.
std::u16string ControlKindText(int kind)
{
    return kind >= 0 && kind < 5 ? Localized(kKindTexts[kind]) : std::u16string();
}

// ------------------------------------------------------------ controller

PController::PController()
{
    RegisterChildCreator(&NewPane<PKeyboard>, SStaticID {kControllerKeyboard});
    RegisterChildCreator(&NewPane<PMouse>, SStaticID {kControllerMouse});
    RegisterChildCreator(&NewPane<PPad>, SStaticID {kControllerPad});
}

// The kinds list is a child of this page, so it is filled after the base load has succeeded; a
// failed load returns 0 with nothing filled.
int PController::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CInrCtrl::LoadFromXml(element, parent))
        return 0;
    FillKinds();
    return 1;
}

// Rebuilds the list for the current device. An entry's position is the variant kept in keyConfig,
// and the kind is passed along with it: for device 2, entry 0 is kind 3 and entry 1 is kind 4.
// OnChildSelChanged relies on this order.
void PController::FillKinds()
{
    auto* list = GetChild<CComboCtrl>(kControllerKinds);
    if (!list)
        return;
    list->ResetContent();
    const std::uint32_t device = LiveOptions().controlDevice;
    // A device other than 0 and 1 counts as the pad, as it does when a choice is stored.
    const std::vector<int> kinds = device == 0   ? std::vector<int> {kKindKeyboard, kKindKeyboardNew}
                                   : device == 1 ? std::vector<int> {kKindMouse}
                                                 : std::vector<int> {kKindPad, kKindPadNew};
    for (int kind : kinds)
        list->AddItem(ControlKindText(kind), kind, 0, 0, {});
}

void PController::OnUpdate()
{
    // Refilled before selecting, because the device may have changed since the last update and the
    // selection must be made among the new entries.
    FillKinds();
    COptionsImpl const& o = LiveOptions();
    auto* list = GetChild<CComboCtrl>(kControllerKinds);
    // The pad page is the fallback: it shows unless device and kind agree on keyboard or mouse.
    // Device 1 with kind 0 fails both tests and leaves shown at 2.
    int shown = kControllerPad;
    if (o.controlDevice == 0 && (o.controlScheme == kKindKeyboard || o.controlScheme == kKindKeyboardNew)) {
        // A variant above 1 has no entry, so nothing is selected for it, but the page still shows.
        if (list && o.keyboard.keyConfig <= 1)
            list->SetCurSel(static_cast<int>(o.keyboard.keyConfig), 0);
        shown = kControllerKeyboard;
    } else if (o.controlDevice == 1 && o.controlScheme == kKindMouse) {
        if (list && o.mouse.keyConfig == 0)
            list->SetCurSel(0, 0);
        shown = kControllerMouse;
    } else if (list && o.pad.keyConfig <= 1) {
        list->SetCurSel(static_cast<int>(o.pad.keyConfig), 0);
    }
    // Relies on the three page ids being consecutive child indexes.
    for (int page = kControllerKeyboard; page <= kControllerPad; ++page)
        if (CPane* p = GetChildByIndex(page))
            p->Show(page == shown ? 1 : 0, 1);
}

// SyncInputMode compares visibility with what it already holds, so an extra call changes nothing,
// and the base still gets the event.
int PController::OnChildShown(CPaneID* id, std::intptr_t shown)
{
    // The page itself (its tab): the key pages' own showing changes with it.
    if (!id)
        for (int page : {kControllerKeyboard, kControllerMouse})
            if (auto* sub = GetChild<CKeySubPage>(page))
                sub->SyncInputMode();
    return CInrCtrl::OnChildShown(id, shown);
}

// The reverse of OnUpdate: turns the chosen entry into the device's variant and the matching kind.
// With device 2, entry 1 stores pad.keyConfig 1 and controlScheme 4. Entries past the known ones
// leave the kind as it was.
int PController::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kControllerKinds))
        return CInrCtrl::OnChildSelChanged(id, param);
    // The entry index is the low byte of param.
    const int n = static_cast<int>(param & 0xFF);
    COptionsImpl& o = LiveOptions();
    if (o.controlDevice == 0) {
        o.keyboard.keyConfig = static_cast<std::uint32_t>(n);
        if (n == 0 || n == 1)
            o.controlScheme = static_cast<std::uint32_t>(n == 0 ? kKindKeyboard : kKindKeyboardNew);
    } else if (o.controlDevice == 1) {
        o.mouse.keyConfig = static_cast<std::uint32_t>(n);
        if (n == 0)
            o.controlScheme = kKindMouse;
    } else {
        o.pad.keyConfig = static_cast<std::uint32_t>(n);
        if (n == 0 || n == 1)
            o.controlScheme = static_cast<std::uint32_t>(n == 0 ? kKindPad : kKindPadNew);
    }
    // Refreshes once both values are written; in between, OnUpdate would see the new variant with
    // the old kind.
    UpdateAll();
    return 1;
}

// ------------------------------------------------------------ sub-pages

int CKeySubPage::OnChildShown(CPaneID* id, std::intptr_t shown)
{
    if (id)
        return CInrCtrl::OnChildShown(id, shown);
    SyncInputMode();
    return 0;
}

// Acts on changes alone. The mode is saved just when the hold begins: saving again while the page
// stays visible would store the 0 set here and lose the user's mode. With mode 1 at the start, 1
// is saved, 0 is set, and 1 returns once the page is hidden.
void CKeySubPage::SyncInputMode()
{
    // Shown means shown on the screen: the page and every pane above it.
    IOptionScreenHost& host = GetOptionScreenHost();
    const bool shown = IsVisible();
    if (shown && !m_holdsInputMode) {
        m_savedMode = host.ConversionMode();
        host.SetConversionMode(0);
        m_holdsInputMode = true;
    } else if (!shown && m_holdsInputMode) {
        host.SetConversionMode(m_savedMode);
        m_holdsInputMode = false;
    }
}

// Closing has to give the mode back just as hiding does. The flag is cleared so that a later sync
// does not restore it a second time.
int CKeySubPage::OnClose()
{
    if (m_holdsInputMode) {
        GetOptionScreenHost().SetConversionMode(m_savedMode);
        m_holdsInputMode = false;
    }
    return CInrCtrl::OnClose();
}

// Stores the gauge's level for the page's own device, m_device, not for the device chosen in the
// options.
int CKeySubPage::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    // The path has two levels, the key list and the gauge inside it; a null id or another path
    // goes to the base.
    if (!id || CPaneID::Length(id) != 2 || Index(id, 0) != kSubPageKeyList || Index(id, 1) != kKeyListGauge)
        return CInrCtrl::OnChildMenuCommand(id, param);
    auto* list = GetChild<CKeyListBase>(kSubPageKeyList);
    PGuage* gauge = list ? list->Gauge() : nullptr;
    if (!gauge)
        return 1;
    CClientOptions& o = LiveOptions();
    const auto level = static_cast<std::uint8_t>(gauge->Value());
    if (m_device == kKeyboardDevice)
        o.keyboard.switchLevel = level;
    else if (m_device == kMouseDevice)
        o.mouse.switchLevel = level;
    else
        o.pad.switchLevel = level;
    // The level is written before Apply and UpdateAll, so both work with the new value.
    o.Apply();
    UpdateAll();
    return 1;
}

PKeyboard::PKeyboard() : CKeySubPage(kKeyboardDevice)
{
    RegisterChildCreator(&NewPane<PKeySetting<0>>, SStaticID {kSubPageKeyList});
}

int PKeyboard::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kKeyboardDefaults))
        return CKeySubPage::OnChildBtnClicked(id, param);
    COptionsImpl& o = LiveOptions();
    // The reset comes before the switch so that the variant set from controlScheme is the one that
    // remains: kind 1 ends with keyboard.keyConfig 1. Under a mouse or pad kind the switch sets
    // that device's variant.
    o.ResetKeyboardKeys();
    // The variant of the chosen configuration comes back.
    switch (o.controlScheme) {
    case kKindKeyboard: o.keyboard.keyConfig = 0; break;
    case kKindKeyboardNew: o.keyboard.keyConfig = 1; break;
    case kKindMouse: o.mouse.keyConfig = 0; break;
    case kKindPad: o.pad.keyConfig = 0; break;
    case kKindPadNew: o.pad.keyConfig = 1; break;
    default: break;
    }
    UpdateAll();
    return 1;
}

PMouse::PMouse() : CKeySubPage(kMouseDevice)
{
    RegisterChildCreator(&NewPane<PKeySetting<1>>, SStaticID {kSubPageKeyList});
}

int PMouse::OnInitialUpdate()
{
    SetText(GetChildByIndex(kMouseHelpLabel), Localized(kMouseHelpLabelText));
    if (auto* list = GetChild<CKeyListBase>(kSubPageKeyList)) {
        // The second texts of the pass rows.
        if (CPane* row = list->RowAt(2))
            SetText(row->GetChildByIndex(1), u"short");
        if (CPane* row = list->RowAt(3))
            SetText(row->GetChildByIndex(1), u"long");
    }
    return CKeySubPage::OnInitialUpdate();
}

int PMouse::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kMouseDefaults)) {
        LiveOptions().ResetMouseKeys();
        UpdateAll();
        return 1;
    }
    if (CPaneID::IsDirect(id, kMouseHelp)) {
        // The local reference lasts until the return; after Create the popup lives on in the pane
        // tree until it is closed.
        ZRef<POptionMousePlay> help = new POptionMousePlay();
        help->Create();
        return 1;
    }
    return CKeySubPage::OnChildBtnClicked(id, param);
}

// Derives from CInrCtrl and not from CKeySubPage, so the pad page takes no hold of the conversion
// mode and handles its gauge itself.
PPad::PPad() { RegisterChildCreator(&NewPane<PKeySetting<2>>, SStaticID {kSubPageKeyList}); }

// The position of an entry is the value OnChildSelChanged stores, so the order carries meaning:
// vibration 0 is on and 1 is off, player switch 0 is analog and 1 is digital.
int PPad::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CInrCtrl::LoadFromXml(element, parent))
        return 0;
    if (auto* vibration = GetChild<CComboCtrl>(kPadVibration)) {
        vibration->ResetContent();
        vibration->AddItem(Localized(u"켜짐"), 0, 0, 0, {});
        vibration->AddItem(Localized(u"꺼짐"), 1, 0, 0, {});
    }
    if (auto* playerSwitch = GetChild<CComboCtrl>(kPadPlayerSwitch)) {
        playerSwitch->ResetContent();
        playerSwitch->AddItem(Localized(u"아날로그"), 0, 0, 0, {});
        playerSwitch->AddItem(Localized(u"디지털"), 1, 0, 0, {});
    }
    return 1;
}

void PPad::OnUpdate()
{
    COptionsImpl const& o = LiveOptions();
    if (auto* playerSwitch = GetChild<CComboCtrl>(kPadPlayerSwitch))
        playerSwitch->SetCurSel(static_cast<int>(o.pad.playerSwitch), 1);
    if (auto* vibration = GetChild<CComboCtrl>(kPadVibration))
        vibration->SetCurSel(static_cast<int>(o.pad.vibration), 1);
}

// Stores the entry without calling UpdateAll. OnUpdate selects entries in these same lists, so a
// refresh from here could lead back into itself.
int PPad::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    const auto entry = static_cast<std::uint32_t>(param & 0xFF);
    if (CPaneID::IsDirect(id, kPadVibration)) {
        LiveOptions().pad.vibration = entry;
        return 1;
    }
    if (CPaneID::IsDirect(id, kPadPlayerSwitch)) {
        LiveOptions().pad.playerSwitch = entry;
        return 1;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

// Apply runs just when a gauge was found, while UpdateAll runs either way.
int PPad::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 2 || Index(id, 0) != kSubPageKeyList || Index(id, 1) != kKeyListGauge)
        return CInrCtrl::OnChildMenuCommand(id, param);
    auto* list = GetChild<CKeyListBase>(kSubPageKeyList);
    if (PGuage* gauge = list ? list->Gauge() : nullptr) {
        LiveOptions().pad.switchLevel = static_cast<std::uint8_t>(gauge->Value());
        LiveOptions().Apply();
    }
    UpdateAll();
    return 1;
}

int PPad::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kPadDefaults))
        return CInrCtrl::OnChildBtnClicked(id, param);
    LiveOptions().ResetPad(2);
    UpdateAll();
    return 1;
}

// ------------------------------------------------------------ mouse help

// Above the options screen that opens it.
POptionMousePlay::POptionMousePlay() : TPartedInitPane(kMousePlayLayout, kPopupDepth + 1) {}

// Each page holds a list as child 1 whose child 0 is the item; the item has the picture as child 0
// and the boxes as children 1 to 4. A pane missing from the layout is skipped and the rest is
// still filled.
int POptionMousePlay::OnInitialUpdate()
{
    for (int page = 0; page < kMousePlayPages; ++page) {
        CPane* list = GetChildByIndex(page) ? GetChildByIndex(page)->GetChildByIndex(1) : nullptr;
        CPane* item = list ? list->GetChildByIndex(0) : nullptr;
        if (!item)
            continue;
        if (CPane* picture = item->GetChildByIndex(0))
            picture->SetBkImage(kHelpPages[page].picture, 0, 0);
        for (int box = 0; box < 4; ++box) {
            CPane* desc = item->GetChildByIndex(box + 1);
            if (!desc)
                continue;
            SetText(desc->GetChildByIndex(0), Localized(kHelpPages[page].boxes[box]));
            if (page == 3 && box == 3)
                for (int line = 0; line < 7; ++line)
                    SetText(desc->GetChildByIndex(line + 1), Localized(kHudLegend[line]));
        }
    }
    if (auto* tabs = GetChild<CSelCtrl>(kMousePlayTabs)) {
        FillTabs(*tabs, kMousePlayPages);
        tabs->SelectItem(0, 0, 0);
    }
    // Called directly as well, so page 0 shows even when the layout has no tabs.
    ShowPage(0);
    return TPartedInitPane::OnInitialUpdate();
}

// An index outside 0 to 3 is dropped before the loop, which would otherwise hide all pages and
// leave the popup blank.
void POptionMousePlay::ShowPage(int page)
{
    if (page < 0 || page >= kMousePlayPages)
        return;
    for (int p = 0; p < kMousePlayPages; ++p)
        if (CPane* pane = GetChildByIndex(p))
            pane->Show(p == page ? 1 : 0, 0);
}

int POptionMousePlay::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kMousePlayTabs))
        return TPartedInitPane::OnChildSelChanged(id, param);
    // Passed on unchecked, since ShowPage ignores numbers that have no page.
    ShowPage(static_cast<int>(param & 0xFF));
    return 1;
}

int POptionMousePlay::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kMousePlayClose)) {
        Close();
        return 1;
    }
    return TPartedInitPane::OnChildBtnClicked(id, param);
}
