// The make-room dialog, its flag dialog and the default room titles.
#include "client/screens/rooms/makeroom.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/screens/rooms/inviteuser.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/listctrl.h"
#include "client/ui/graphics/layer.h"

// Edits a caller's settings record in a modal dialog and sets bits in a caller's flag word in a
// smaller one. The chosen kind or player count travels as one data word, which gives the
// invitation places and, on OK, the mode and count. The friends-only check or co-op opens the
// invitation panel: SlidePanel notes the time and starts a timer, and OnTimer moves the button row
// until the slide ends. OK writes the record before checking it, so a refused OK has already
// changed it.
SRoomKindItem const kRoomKindItems[kRoomKinds] = {
    {u"싱글", 0},
    {u"더블", 65536},
    {u"토너먼트4", 1},
    {u"토너먼트8", 2},
    {u"시뮬레이션 매치", 3},
    {u"Home & Away", 5},
};
SRoomKindItem const kCoopCountItems[kCoopCounts] = {
    {u"2명", 131078},
    {u"3명", 196614},
    {u"4명", 262150},
};
// A caption's position is the data word stored as playTime, so 2 means the 18-minute row.
// Reordering the captions changes what stored values mean.
char16_t const* const kPlayTimeCaptions[kPlayTimes] = {
    u"전,후반 총 5분",
    u"전,후반 총 10분",
    u"전,후반 총 18분",
    u"전,후반 총 24분",
};

namespace {

// The size is fixed by kRoomSloganCount: a longer list fails to compile, but a shorter one
// compiles and leaves null pointers at the end.
char16_t const* const kSlogans[kRoomSloganCount] = {
    u"Play your Dream!",
    u"지루한 PLAY는 잊어라!",
    u"승리를 향한 뜨거운 열정!",
    u"한판? 가시죠~",
    u"박지훈 파이팅!",
    u"이영수 파이팅!",
    u"김태현 파이팅!",
    u"최민호 파이팅!",
    u"정우성 파이팅!",
    u"한도윤 파이팅!",
    u"오세진 파이팅!",
    u"축구는 오르바온라인 2 에서~!",
    u"인생은 짧고 축구는 영원하다",
    u"방황하지 말고 한 판 붙어봅시다~!",
    u"지고 싶다면 들어오시길!",
    u"축구는 나의 행복!",
    u"오늘 걸으면 내일은 뛰어야한다!",
    u"내 안에 그라운드 있다!",
    u"드리블은 언제나 차선책이다!",
    u"몸싸움이 두렵다면 축구를 떠나시길~",
    u"골대는 움직이지 않는다!",
    u"내 눈엔 오직 골대밖에 보이지 않는다~!",
    u"슛은 발이 아닌 마음으로!",
    u"이기는 팀이 강팀이다!",
    u"못 이길 경기는 하지 않는다!",
    u"포기하면 그 순간이 곧 시합 종료다!",
    u"모든 것이 무너져도 우리에겐 축구가 있다!",
    u"못 막을 공은 막지 않는다!",
    u"도전이 없으면 더 큰 성공은 없다!",
    u"자신감만이 모든것이다!",
    u"좋은 슈팅은 하루에 만들어 지지 않는다!",
    u"상대보다 0.5초 빨라야 한다!",
    u"못 막을 공은 안 막는다!",
};

template <class C>
CPane* Make()
{
    return new C();
}

// The form: its two lists are built from the layout as list controls.
class CMakeRoomForm : public CInrCtrl {
public:
    CMakeRoomForm()
    {
        RegisterChildCreator(&Make<CListCtrl>, SStaticID {kRoomKindList});
        RegisterChildCreator(&Make<CListCtrl>, SStaticID {kRoomCoopCountList});
    }
};

// The friends-only box: a text (0) and its check button (1).
class CFriendsOnlyBox : public CInrCtrl {};

// Compares only the first two steps, so a longer path with the same start matches too. A null or
// one-step id is rejected before its steps are read.
bool IsPath(CPaneID* id, int a, int b)
{
    return id && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == a && CPaneID::GetIndex(id, 1) == b;
}

void ShowChild(CPane* parent, int index, int show)
{
    if (CPane* c = parent ? parent->GetChildByIndex(index) : nullptr)
        c->Show(show, 0);
}

// Searches by data word because hidden kinds shift the row numbers. Without a match the selection
// stays as it was.
void SelectListData(CListCtrl* list, std::int32_t data)
{
    if (!list)
        return;
    for (int i = 0; i < list->ItemCount(); ++i)
        if (list->GetItem(i).data == data) {
            list->SetCurSel(i, 0);
            return;
        }
}

} // namespace

char16_t const* RoomSloganSource(int i) { return i >= 0 && i < kRoomSloganCount ? kSlogans[i] : u""; }

std::u16string MakeRandomRoomTitle()
{
    return LobbyHost().Localize(kSlogans[RandomInRange(kRoomSloganCount, 0)]);
}

// For 196614 in co-op the mode is 6 and the count 3, and two places come off the capacity. For
// 65536 in an ordinary room the mode is 0 and the count 1, and one place comes off.
int InvitePlaces(std::int32_t data, bool coop)
{
    const int mode = data & 0xFFFF;
    const int count = (data >> 16) & 0xFF;
    const int capacity = CGameContext::Capacity(mode, count);
    const int places = capacity - (coop ? 2 : 1);
    return places < 0 ? 0 : places;
}

// Null, not an empty string, means accepted. The length is in char16_t units: 40 pass, 41 are
// refused, and a surrogate pair counts as two.
char16_t const* RoomTitleRefusal(std::u16string const& title)
{
    if (title.empty())
        return kRoomTitleEmpty;
    // The text speaks of 20 letters; the rule has always been 40 characters.
    if (title.size() > static_cast<std::size_t>(kRoomTitleMaxLength))
        return kRoomTitleTooLong;
    return nullptr;
}

// ------------------------------------------------------------------ dialog

CMakeRoomDialog::CMakeRoomDialog(SMakeRoomSettings* settings, int noInvites)
    : Base(kMakeRoomLayout, kMakeRoomLayoutFlags), m_settings(settings), m_noInvites(noInvites)
{
    RegisterChildCreator(&Make<CInviteUser>, SStaticID {kMakeRoomInvitePanel});
    RegisterChildCreator(&Make<CMakeRoomForm>, SStaticID {kMakeRoomForm});
}

CInviteUser* CMakeRoomDialog::InvitePanel() { return GetChild<CInviteUser>(kMakeRoomInvitePanel); }
CEditCtrl* CMakeRoomDialog::TitleEdit() { return Form() ? Form()->GetChild<CEditCtrl>(kRoomTitleEdit) : nullptr; }
CEditCtrl* CMakeRoomDialog::PasswordEdit()
{
    return Form() ? Form()->GetChild<CEditCtrl>(kRoomPasswordEdit) : nullptr;
}
CComboCtrl* CMakeRoomDialog::PlayTimeCombo()
{
    return Form() ? Form()->GetChild<CComboCtrl>(kRoomPlayTimeCombo) : nullptr;
}
CListCtrl* CMakeRoomDialog::KindList() { return Form() ? Form()->GetChild<CListCtrl>(kRoomKindList) : nullptr; }
CListCtrl* CMakeRoomDialog::CoopCountList()
{
    return Form() ? Form()->GetChild<CListCtrl>(kRoomCoopCountList) : nullptr;
}
CBtnCtrl* CMakeRoomDialog::FriendsCheck()
{
    CPane* box = Form() ? Form()->GetChildByIndex(kRoomFriendsBox) : nullptr;
    return box ? box->GetChild<CBtnCtrl>(1) : nullptr;
}

// Fills the controls from the record, then adapts the form to co-op or ordinary rooms. The lists
// come before the invitation places, which depend on the selected row.
int CMakeRoomDialog::OnInitialUpdate()
{
    ILobbyHost& host = LobbyHost();
    CPane* form = Form();
    if (CEditCtrl* title = TitleEdit())
        title->SetText(m_settings->title.empty() ? MakeRandomRoomTitle() : m_settings->title, 0);
    if (CEditCtrl* password = PasswordEdit())
        password->SetText(m_settings->password, 0);
    if (CPane* box = form ? form->GetChildByIndex(kRoomFriendsBox) : nullptr)
        SetPaneText(box->GetChildByIndex(0), host.Localize(kFriendsOnlyText));
    if (CBtnCtrl* check = FriendsCheck())
        check->SetCheck(m_settings->friendsOnly, 0);

    // Hidden kinds are left out of the list; the kinds are told apart by
    // their data words.
    const bool homeAway = host.HomeAndAwayAllowed();
    if (CListCtrl* kinds = KindList()) {
        kinds->ResetContent();
        for (int i = 0; i < kRoomKinds; ++i) {
            // These tests use table positions, not data words: positions 2 and 3 are the
            // tournaments with data 1 and 2, while the simulation is position 4 with data 3.
            if ((i == 2 || i == 3) && host.IsFeatureOn(6))
                continue;
            if (i == kRoomKindSimulation && host.IsFeatureOn(8))
                continue;
            if (i == kRoomKindHomeAway && !homeAway)
                continue;
            kinds->AddItem(host.Localize(kRoomKindItems[i].caption), kRoomKindItems[i].data, 0, 0, {});
        }
        SelectListData(kinds, homeAway ? kRoomKindItems[kRoomKindHomeAway].data : kRoomKindItems[0].data);
    }
    if (CListCtrl* counts = CoopCountList()) {
        counts->ResetContent();
        for (SRoomKindItem const& c : kCoopCountItems)
            counts->AddItem(host.Localize(c.caption), c.data, 0, 0, {});
    }
    if (CComboCtrl* combo = PlayTimeCombo()) {
        combo->ResetContent();
        for (int i = 0; i < kPlayTimes; ++i)
            combo->AddItem(host.Localize(kPlayTimeCaptions[i]), i, 0, 0, {});
        combo->SelectByData(m_settings->playTime, 0);
    }
    UpdateInvitePlaces();
    CInviteUser* panel = InvitePanel();
    CPane* selector = panel ? panel->GetChildByIndex(kInviteTabSelector) : nullptr;
    ShowChild(selector, 3, host.IsFeatureOn(26) ? 1 : 0);

    if (m_settings->coop) {
        // Written to the caller's record at opening, so it stays set even after Cancel. The panel
        // also counts as open from the start, since the friends-only box is hidden.
        m_settings->friendsOnly = 1;
        m_panelOpen = true;
        ShowChild(form, kRoomLabelA, 0);
        ShowChild(form, kRoomLabelB, 0);
        ShowChild(form, kRoomLabelCoop, 1);
        ShowChild(form, kRoomFriendsBox, 0);
        ShowChild(form, kRoomKindList, 0);
        ShowChild(form, kRoomCoopCountList, 1);
        if (CListCtrl* counts = CoopCountList())
            counts->SetCurSel(0, 0);
        if (CComboCtrl* combo = PlayTimeCombo()) {
            combo->SetCurSel(0, 0);
            combo->Enable(0);
        }
        if (selector) {
            ShowChild(selector, 0, 0);
            ShowChild(selector, 1, 0);
            CPane* b0 = selector->GetChildByIndex(0);
            CPane* b3 = selector->GetChildByIndex(3);
            // Child 0 has just been hidden, so child 3 takes over its corner. The panel pointer is
            // known to be valid here because the selector was found through it.
            if (b0 && b3) {
                const PANERECT r = b0->GetRect();
                b3->SetPosition(r.left, r.top, 0);
            }
            panel->SetTab(3);
        }
        // Needed a second time because the first count row has been selected since the earlier
        // call, which can change the data word.
        UpdateInvitePlaces();
        if (!m_noInvites)
            SlidePanel();
    } else {
        ShowChild(form, kRoomCoopCountList, 0);
        ShowChild(form, kRoomLabelCoop, 0);
    }
    return Base::OnInitialUpdate();
}

// With no valid selection the result is 0, which is also the data word of the first kind, so
// callers cannot tell the two apart.
std::int32_t CMakeRoomDialog::ChosenData()
{
    CListCtrl* list = m_settings->coop ? CoopCountList() : KindList();
    if (!list || list->GetCurSel() < 0 || list->GetCurSel() >= list->ItemCount())
        return 0;
    return list->GetItem(list->GetCurSel()).data;
}

void CMakeRoomDialog::UpdateInvitePlaces()
{
    if (CInviteUser* panel = InvitePanel())
        panel->SetMaxInvites(InvitePlaces(ChosenData(), m_settings->coop != 0));
}

int CMakeRoomDialog::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (IsPath(id, kMakeRoomForm, kRoomKindList)) {
        LogInfo("[CMakeRoomDialog] room kind %d chosen", static_cast<int>(ChosenData()));
        const bool simulation = ChosenData() == kRoomKindItems[kRoomKindSimulation].data;
        // Another kind enables the combo again but does not bring back the earlier time: a choice
        // of row 2 becomes 0 and stays there until picked anew.
        if (CComboCtrl* combo = PlayTimeCombo()) {
            if (simulation)
                combo->SetCurSel(0, 0);
            combo->Enable(simulation ? 0 : 1);
        }
        UpdateInvitePlaces();
        return 1;
    }
    if (IsPath(id, kMakeRoomForm, kRoomCoopCountList)) {
        UpdateInvitePlaces();
        return 1;
    }
    return Base::OnChildSelChanged(id, param);
}

int CMakeRoomDialog::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    if (id && CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kMakeRoomForm &&
        CPaneID::GetIndex(id, 1) == kRoomFriendsBox && CPaneID::GetIndex(id, 2) == 1) {
        // The event is consumed and the panel stays put, but the check keeps its new state and OK
        // still stores it.
        if (m_noInvites)
            return 1;
        CBtnCtrl* check = FriendsCheck();
        m_panelOpen = check && check->GetCheck() != 0;
        SlidePanel();
        return 1;
    }
    return Base::OnChildCheckChanged(id, param);
}

// Starts a slide in either direction. The caller sets m_panelOpen first, because it decides the
// direction; if one of the four panes is missing, no timer is started.
void CMakeRoomDialog::SlidePanel()
{
    CInviteUser* panel = InvitePanel();
    CPane* image = GetChildByIndex(kMakeRoomPanelImage);
    CPane* form = Form();
    CPane* row = GetChildByIndex(kMakeRoomButtons);
    if (!panel || !image || !form || !row)
        return;
    panel->ResetList();
    // Nothing is hidden here on closing: the image and panel stay visible while the row moves
    // back, and OnTimer hides them at the end.
    if (m_panelOpen) {
        image->Show(1, 0);
        panel->Show(1, 0);
    }
    const PANERECT f = form->GetRect();
    image->SetPosition(image->GetRect().left, f.bottom, 0);
    panel->SetPosition(panel->GetRect().left, f.bottom, 0);
    CPane* selector = panel->GetChildByIndex(kInviteTabSelector);
    CBtnCtrl* check = FriendsCheck();
    if (selector && LobbyHost().IsFeatureOn(26) && check && check->GetCheck()) {
        CPane* b2 = selector->GetChildByIndex(2);
        CPane* b3 = selector->GetChildByIndex(3);
        if (b2 && b3) {
            const PANERECT r = b2->GetRect();
            b3->SetPosition(r.left, r.top, 0);
        }
    }
    // The panel shows only between the form and the button row.
    if (IOBPaneLayer* layer = panel->GetLayer()) {
        const PANERECT p = panel->GetRect();
        const int height = p.bottom - p.top;
        layer->SetClip(0, 0, p.right - p.left, height);
    }
    m_slideStart = LobbyHost().Milliseconds();
    m_sliding = true;
    SetTimer(kInvitePanelSlideTimer, kInvitePanelSlideTickMs, 0);
}

// With a panel 200 high and 250 of 500 ms gone, the offset is 250 * 200 / 500 = 100, added when
// opening and taken off the full 200 when closing. Dividing first would give 0 in integers until
// the very end.
void CMakeRoomDialog::PlaceButtonRow(int elapsed)
{
    CInviteUser* panel = InvitePanel();
    CPane* row = GetChildByIndex(kMakeRoomButtons);
    CPane* form = Form();
    if (!panel || !row || !form)
        return;
    const PANERECT p = panel->GetRect();
    const int height = p.bottom - p.top;
    const int formBottom = form->GetRect().bottom;
    const int y = m_panelOpen ? formBottom + elapsed * height / kInvitePanelSlideMs
                              : formBottom + height - elapsed * height / kInvitePanelSlideMs;
    row->SetPosition(row->GetRect().left, y, 0);
}

void CMakeRoomDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kInvitePanelSlideTimer) {
        Base::OnTimer(id, value);
        return;
    }
    // Unsigned subtraction survives a wrap of the millisecond counter: from 0xFFFFFF00 to 100 is
    // 356 ms. The row follows elapsed time and not the number of ticks, so late ticks do not
    // lengthen the slide.
    const DWORD t = LobbyHost().Milliseconds() - m_slideStart;
    if (t <= static_cast<DWORD>(kInvitePanelSlideMs)) {
        PlaceButtonRow(static_cast<int>(t));
        return;
    }
    // This tick falls past 500 ms, so the row is placed with exactly 500 to stop at its end
    // position without overshooting.
    KillTimer(kInvitePanelSlideTimer);
    m_sliding = false;
    PlaceButtonRow(kInvitePanelSlideMs);
    CInviteUser* panel = InvitePanel();
    if (!m_panelOpen) {
        if (panel)
            panel->Show(0, 0);
        ShowChild(this, kMakeRoomPanelImage, 0);
    }
    // One tab shows at a time: the selector's.
    if (panel)
        for (int t = 0; t < 4; ++t)
            ShowChild(panel, kInviteFirstTab + t, t == panel->Tab() ? 1 : 0);
}

int CMakeRoomDialog::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    if (CEditCtrl* e = TitleEdit())
        e->OnChildMoved(id, param);
    if (CEditCtrl* e = PasswordEdit())
        e->OnChildMoved(id, param);
    return Base::OnChildMoved(id, param);
}

// Returns 1 on refusal as well, since the click has been handled; the dialog then stays open for
// another try.
int CMakeRoomDialog::Ok()
{
    ILobbyHost& host = LobbyHost();
    SMakeRoomSettings& s = *m_settings;
    if (CEditCtrl* e = TitleEdit())
        s.title = e->GetText();
    if (CEditCtrl* e = PasswordEdit())
        s.password = e->GetText();
    if (CBtnCtrl* check = FriendsCheck())
        s.friendsOnly = check->GetCheck() ? 1 : 0;
    // The box is hidden in co-op and may be unticked, so the value just read is overridden.
    if (s.coop)
        s.friendsOnly = 1;
    const std::int32_t data = ChosenData();
    // For 196614, or 3 * 65536 + 6, this stores mode 6 and count 3.
    s.mode = static_cast<std::uint8_t>(data & 0xFFFF);
    s.count = static_cast<std::uint8_t>((data >> 16) & 0xFF);
    CComboCtrl* combo = PlayTimeCombo();
    // Zero remains for co-op, a missing combo or no selection; otherwise the row's data word is
    // stored.
    s.playTime = 0;
    if (!s.coop && combo && combo->GetCurSel() >= 0 && combo->GetCurSel() < static_cast<int>(combo->Items().size()))
        s.playTime = static_cast<std::uint8_t>(combo->Items()[static_cast<std::size_t>(combo->GetCurSel())].data);
    if (char16_t const* refusal = RoomTitleRefusal(s.title)) {
        host.ShowMessage(host.Localize(refusal), 1);
        return 1;
    }
    // The list is filtered once, at opening, so this catches the feature being switched on while
    // the dialog was up.
    if (host.IsFeatureOn(8) && s.mode == 3) {
        host.ShowMessage(host.Localize(kSimulationClosed), 1);
        return 1;
    }
    // Runs after both checks, so a refused OK does not store the invitees.
    if (CInviteUser* panel = InvitePanel())
        panel->StoreInvitees();
    EndDialog(kMakeRoomOk);
    return 1;
}

int CMakeRoomDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (IsPath(id, kMakeRoomButtons, kMakeRoomOk))
        return Ok();
    if (IsPath(id, kMakeRoomButtons, kMakeRoomCancel)) {
        EndDialog(kMakeRoomCancel);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------------ flags

CMakeRoomFlagDialog::CMakeRoomFlagDialog(std::uint16_t* flags)
    : Base(kMakeRoomFlagLayout, kMakeRoomLayoutFlags), m_flags(flags)
{
}

// Bits are only added: child 1 sets 1 and child 3 sets 2, while an unticked or missing check
// leaves its bit alone. With child 3 ticked, 0x8000 becomes 0x8002. The caller's flag word must
// outlive the dialog.
int CMakeRoomFlagDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kMakeRoomFlagOk)
        return Base::OnChildBtnClicked(id, param);
    auto checked = [this](int child) {
        auto* b = GetChild<CBtnCtrl>(child);
        return b && b->GetCheck() != 0;
    };
    if (checked(1))
        *m_flags |= 1;
    if (checked(3))
        *m_flags |= 2;
    EndDialog(kMakeRoomFlagOk);
    return 1;
}
