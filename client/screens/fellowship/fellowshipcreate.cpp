// The fellowship creation popup.
#include "client/screens/fellowship/fellowshipcreate.h"

#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/namecheck.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/auctionlisting.h"
#include "client/ui/controls/editctrl.h"

#include <cstdio>

namespace {

// Three panes gather a name, then a mark with its background, then a confirmation, and one
// creation request goes out over command 156. The popup holds the step number and the chosen
// values; the mark pane keeps its own indices, which the popup copies after a handled click, and
// the confirmation pane finds the popup through its parents and reads those copies. Confirm stores
// and checks the name before it moves a step, so the last pane has a checked name to show. Indices
// count from 0 in memory and become two-digit codes from 01 in image paths and in the request.
constexpr int kFcLayoutFlags = 2;
constexpr std::uint16_t kFcCommand = 156;
constexpr std::uint8_t kFcCreateSub = 0;
constexpr int kFcUserMarkNation = 1;

// The position in this table is the mark index, so entry 0 goes with image code 01 and entry 19
// with 20. Reordering the names would pair them with other images and other codes in the request.
constexpr const char16_t* kFcMarkNames[kFellowshipFreeMarks] = {
    u"팬더",   u"사자",   u"호랑이", u"너구리", u"허스키", u"코끼리", u"비룡",   u"왕관",   u"날개",       u"적토마",
    u"축구공", u"독수리", u"도깨비", u"부엉이", u"거북이", u"도마뱀", u"펭귄",   u"축구화", u"네잎클로버", u"얼룩말",
};

// Copies the format and puts the number, padded to two digits, in place of each '#'. With 5, "배경
// #" becomes "배경 05"; a number above 99 keeps its full length.
std::u16string FcNumbered(const char16_t* format, int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    std::u16string out;
    for (const char16_t* p = format; *p; ++p) {
        if (*p == u'#')
            out.append(buf, buf + std::char_traits<char>::length(buf));
        else
            out.push_back(*p);
    }
    return out;
}

std::u16string FcCode(int index) { return FcNumbered(u"#", index + 1); }

// The search starts at the pane itself and goes up through its parents. It gives null when the
// pane is not inside a creation popup.
PFellowshipCreatePopup* FcPopupOf(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* popup = dynamic_cast<PFellowshipCreatePopup*>(p))
            return popup;
    return nullptr;
}

void FcImage(CPane* pane, int child, const std::u16string& path)
{
    if (CPane* c = pane->GetChildByIndex(child))
        c->SetBkImage(path, 0, 0);
}

} // namespace

// The confirmation text and the LP check in Confirm both take the cost from here, so the amount
// shown is the amount tested.
std::uint32_t FellowshipCreationCost(int nation)
{
    switch (nation) {
    case 1: return 200000;
    case 3: return 300000;
    default: return 500000;
    }
}

// Nation 1 gets 29 names: indices 0 to 19 from the table, 20 to 28 for the user marks. Other
// nations get 20. The size of this list is the upper bound that Step uses.
std::vector<std::u16string> FellowshipMarkNames(int nation)
{
    std::vector<std::u16string> names;
    for (const char16_t* n : kFcMarkNames)
        names.push_back(LobbyText(n));
    // The number is a single character, '0' + i, which works for 1 to 9. A tenth user mark would
    // need two digits.
    if (nation == kFcUserMarkNation)
        for (int i = 1; i <= kFellowshipUserMarks; ++i)
            names.push_back(LobbyText((u"유저 원정대" + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str()));
    return names;
}

std::u16string FellowshipCreateBackPath(int index) { return u"fellowship\\_mark_b_" + FcCode(index) + u".tga"; }
std::u16string FellowshipCreateMarkPath(int index) { return u"fellowship\\_mark_f_" + FcCode(index) + u".tga"; }

// ---- the name step

int PFellowshipCreatePopup1::OnInitialUpdate()
{
    // No cut and paste by keyboard in the name box.
    if (auto* edit = GetChild<CEditCtrl>(kName))
        edit->SetPasteAllowed(0);
    return CInrCtrl::OnInitialUpdate();
}

// ---- the mark step

PFellowshipCreatePopup2::PFellowshipCreatePopup2()
    : markNames(FellowshipMarkNames(LobbyHost().Nation())), freeBackgroundMarks(kFellowshipFreeMarks)
{
}

int PFellowshipCreatePopup2::OnInitialUpdate()
{
    OnUpdate();
    return CInrCtrl::OnInitialUpdate();
}

// Moves one index by one and stops at the ends without wrapping. A click at an end still returns
// true, since it was one of the four buttons and the popup has to treat it as handled.
bool PFellowshipCreatePopup2::Step(int child)
{
    switch (child) {
    case kPrevMark:
        if (markIndex > 0)
            --markIndex;
        return true;
    case kNextMark:
        if (markIndex < static_cast<int>(markNames.size()) - 1)
            ++markIndex;
        return true;
    case kPrevBackground:
        if (backgroundIndex > 0)
            --backgroundIndex;
        return true;
    case kNextBackground:
        if (backgroundIndex < kFellowshipBackgrounds - 1)
            ++backgroundIndex;
        return true;
    default: return false;
    }
}

void PFellowshipCreatePopup2::OnUpdate()
{
    SetPaneText(GetChildByIndex(kBackgroundName), LobbyText(FcNumbered(u"배경 #", backgroundIndex + 1).c_str()));
    if (markIndex >= 0 && markIndex < static_cast<int>(markNames.size()))
        SetPaneText(GetChildByIndex(kMarkName), markNames[static_cast<std::size_t>(markIndex)]);
    FcImage(this, kBackgroundPreview, FellowshipCreateBackPath(backgroundIndex));
    FcImage(this, kMarkPreview, FellowshipCreateMarkPath(markIndex));
    // Marks 0 to 19 leave the background open to choice. From 20 on both arrows are disabled and
    // the notice below replaces the background name written above, so it has to come later. The
    // index is not touched, so returning to a free mark brings the earlier background back.
    const bool free = markIndex < freeBackgroundMarks;
    for (int b : {kPrevBackground, kNextBackground})
        if (CPane* button = GetChildByIndex(b))
            button->Enable(free ? 1 : 0);
    if (!free)
        SetPaneText(GetChildByIndex(kBackgroundName), LobbyText(u"<font color = 'lightgray'>배경 변경 불가</font>"));
}

// ---- the confirmation step

void PFellowshipCreatePopup3::OnUpdate()
{
    PFellowshipCreatePopup* popup = FcPopupOf(this);
    if (!popup)
        return;
    // The name is the user's own: shown as typed, not as markup.
    SetPaneText(GetChildByIndex(kName), EscapeMarkupText(popup->FellowshipName()));
    SetPaneText(GetChildByIndex(kCost),
                LobbyFormat(u"확인 버튼을 누르시면,\n원정대 생성을 위해 %s LP가 차감됩니다.",
                            AuctionCommas(FellowshipCreationCost(LobbyHost().Nation()))));
    FcImage(this, kBackgroundPreview, FellowshipCreateBackPath(popup->BackgroundIndex()));
    FcImage(this, kMarkPreview, FellowshipCreateMarkPath(popup->MarkIndex()));
}

// ---- the popup

PFellowshipCreatePopup::PFellowshipCreatePopup() : Base(kFellowshipCreateLayout, kFcLayoutFlags)
{
    RegisterChildCreator(&NewPane<PFellowshipCreatePopup1>, SStaticID {kStep1});
    RegisterChildCreator(&NewPane<PFellowshipCreatePopup2>, SStaticID {kStep2});
    RegisterChildCreator(&NewPane<PFellowshipCreatePopup3>, SStaticID {kStep3});
}

int PFellowshipCreatePopup::OnInitialUpdate()
{
    m_step = 0;
    UpdateAll();
    return Base::OnInitialUpdate();
}

void PFellowshipCreatePopup::OnUpdate()
{
    Base::OnUpdate();
    const char16_t* back = nullptr;
    const char16_t* confirm = nullptr;
    switch (m_step) {
    case 0: back = u"취소"; confirm = u"다음 ▶"; break;
    case 1: back = u"◀ 이전"; confirm = u"다음 ▶"; break;
    case 2: back = u"◀ 이전"; confirm = u"확인"; break;
    default: break;
    }
    if (back) {
        SetPaneText(GetChildByIndex(kBack), LobbyText(back));
        SetPaneText(GetChildByIndex(kConfirm), LobbyText(confirm));
    }
    // The child index of a step's pane equals the step number (0, 1, 2), which is why the two can
    // be compared directly.
    for (int s : {kStep1, kStep2, kStep3})
        if (CPane* p = GetChildByIndex(s))
            p->Show(s == m_step ? 1 : 0, 0);
}

// Every press rereads the name from the first pane, also on the later steps when that pane is
// hidden. A missing edit box counts as an empty name. After an error the step stays as it was.
void PFellowshipCreatePopup::Confirm()
{
    CPane* nameStep = GetChildByIndex(kStep1);
    auto* edit = nameStep ? nameStep->GetChild<CEditCtrl>(PFellowshipCreatePopup1::kName) : nullptr;
    m_name = edit ? edit->GetText() : std::u16string();
    const ZXStringW error = ValidateNameText(ZXStringW(m_name.c_str(), static_cast<int>(m_name.size())),
                                             ZXStringW(LobbyText(u"원정대 이름").c_str()));
    if (!error.IsEmpty()) {
        LobbyHost().ShowMessage(ToU16String(error), 1);
        return;
    }
    // Raised before the test: 0 becomes 1 and 1 becomes 2, which only redraw. From 2 it becomes 3,
    // past the last step, and the request follows; both paths below set it back to 2.
    ++m_step;
    if (m_step <= kFellowshipCreateLastStep) {
        UpdateAll();
        return;
    }
    const std::uint32_t cost = FellowshipCreationCost(LobbyHost().Nation());
    // LP equal to the cost is enough: at a cost of 300000, 299999 is refused and 300000 passes.
    if (LobbyHost().LP() < cost) {
        LobbyHost().ShowModelessMessage(LobbyText(u"LP가 부족합니다."));
        m_step = kFellowshipCreateLastStep;
        return;
    }
    m_step = kFellowshipCreateLastStep;
    CSendPacket p(kFcCommand);
    // The withdrawal and application requests carry a fellowship id in this first slot; a creation
    // sends 0.
    p.WriteU32(0);
    p.WriteU8(kFcCreateSub);
    const std::u16string motd = LobbyText(u"오늘의 원정대 메시지를 입력해주세요.");
    const std::u16string mark = FcCode(m_markIndex), background = FcCode(m_backgroundIndex);
    const std::u16string nickname = ToU16String(CMyInfo::GetInstance()->GetNickname());
    // This is the order on the wire. The codes are text, so mark index 4 goes out as "05".
    const std::u16string* fields[] = {&m_name, &motd, &mark, &background, &nickname};
    for (const std::u16string* s : fields)
        p.WriteString(s->c_str(), s->size());
    SendPacket(p, 0, 0);
    LogInfo("[PFellowshipCreatePopup] creation sent: mark %d, background %d", m_markIndex + 1, m_backgroundIndex + 1);
    Close();
}

// A path of length 1 is one of the popup's own buttons. Length 2 beginning with the second step is
// a button inside the mark pane, which Step handles.
int PFellowshipCreatePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1) {
        const int child = DirectChildIndex(id);
        if (child == kConfirm) {
            Confirm();
            return 1;
        }
        if (child == kBack) {
            // Going back from step 0 gives -1 and closes the popup; from 1 or 2 it redraws the
            // step before, with the name and mark kept.
            if (--m_step < 0) {
                m_step = 0;
                LogInfo("[PFellowshipCreatePopup] closed");
                Close();
            } else {
                UpdateAll();
            }
            return 1;
        }
    } else if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kStep2) {
        auto* marks = GetChild<PFellowshipCreatePopup2>(kStep2);
        if (marks && marks->Step(CPaneID::GetIndex(id, 1))) {
            // Copied after each handled click, because the confirmation pane and the request read
            // the popup's values and not the pane's.
            m_markIndex = marks->markIndex;
            m_backgroundIndex = marks->backgroundIndex;
            marks->UpdateAll();
            return 1;
        }
    }
    return Base::OnChildBtnClicked(id, param);
}

PFellowshipCreatePopup* OpenFellowshipCreatePopup()
{
    // The local reference holds the popup while Create runs and is dropped on return. The caller
    // gets a plain pointer that owns nothing.
    ZRef<PFellowshipCreatePopup> popup = new PFellowshipCreatePopup();
    if (!popup->Create()) {
        LogError("[PFellowshipCreatePopup] the layout did not open");
        return nullptr;
    }
    LogInfo("[PFellowshipCreatePopup] shown");
    return popup.get();
}
