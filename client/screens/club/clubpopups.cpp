// The club master's emblem change and dissolution popups.
#include "client/screens/club/clubpopups.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/namecheck.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/club/clubinfo.h"
#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubtourstate.h"
#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

constexpr char16_t kMarkTitle[] = u"클럽마크를 선택해 주세요.";
constexpr char16_t kMarkLabels[3][6] = {u"마크캐릭터", u"마크배경", u"휘장색상"};
constexpr char16_t kMarkNameFormats[3][6] = {u"마크_%d", u"배경_%d", u"휘장_%d"};
constexpr int kPartCounts[3] = {kClubMarkCount, kClubMarkBgCount, kClubInsigniaCount};
constexpr int kPartNames[3] = {kMarkEdMarkName, kMarkEdBgName, kMarkEdInsigniaName};
constexpr int kPartImages[3] = {kMarkEdMarkImage, kMarkEdBgImage, kMarkEdInsigniaImage};

constexpr char16_t kIntroTitleText[] = u"클럽 소개 글을 입력해 주세요.";
constexpr char16_t kIntroCount[] = u"모든 클럽 목록에 공지할 클럽 소개 글을 설정합니다. (%d/%d자)";
constexpr char16_t kIntroEmpty[] = u"클럽 소개를 작성해 주세요.";
constexpr char16_t kIntroTooLong[] = u"소개글 글자 수는 %d 글자를 넘길 수 없습니다.";

constexpr char16_t kSkinTitleText[] = u"클럽 메인 화면 스킨을 선택해 주세요.";
constexpr char16_t kSkinCostFree[] = u"완료버튼을 클릭하면 클럽 개설이 완료 됩니다.";
constexpr char16_t kSkinCost[] = u"완료버튼을 클릭하면 <font color='red'> %sLP</font>가 차감되고 클럽 개설이 완료 됩니다.";
constexpr char16_t kSkinName[] = u"스킨_%d";

constexpr char16_t kOpenTitle[] = u"클럽 개설";
constexpr char16_t kOpenTextFree[] =
    u"우리들만의 공간인 클럽을 개설합니다.\n클럽 원들과 커뮤니케이션을 하면서 친목을 도모하고 클럽 원들 간의 게임 정보를 공유 해 보세요.\n\n한 클럽에는 최대 <font color='blue'> %d명</font>까지만 가입할 수 있습니다.";
constexpr char16_t kOpenText[] =
    u"우리들만의 공간인 클럽을 개설합니다.\n클럽 원들과 커뮤니케이션을 하면서 친목을 도모하고 클럽 원들 간의 게임 정보를 공유 해 보세요.\n\n클럽은 감독레벨이 <font color='blue'> %d레벨</font> 이상인 감독만 개설 가능하며 개설 비용으로 <font color='blue'> %sLP</font>가 필요합니다. 한 클럽에는 최대 <font color='blue'> %d명</font>까지만 가입할 수 있습니다.";
constexpr char16_t kOpenQuestion[] = u"지금 클럽을 개설하시겠습니까?";
constexpr char16_t kOpenLevel[] = u"%d레벨 이상의 감독이 클럽을 개설할 수 있습니다.";
constexpr char16_t kOpenRequested[] = u"클럽 가입 신청을 한 상태에서는 클럽을 개설할 수 없습니다.";
constexpr char16_t kOpenInClub[] = u"가입된 클럽이 있는 경우 클럽을 개설할 수 없습니다.";
constexpr char16_t kOpenLP[] = u"클럽 개설에는 %sLP가 필요합니다.";
constexpr char16_t kNameMarkTitleText[] = u"클럽명과 마크를 선택해 주세요.";
constexpr char16_t kNameLabel[] = u"클럽명";
constexpr char16_t kNameCheckLabel[] = u"클럽 명";
constexpr char16_t kNameBanned[] = u"[%s] 는 사용할 수 없는 단어입니다.";
constexpr char16_t kNameReserved[] = u"다른 클럽장에 의해 이미 신청된 클럽명입니다.";

constexpr char16_t kUnregTitleText[] = u"클럽 해체";
constexpr char16_t kUnregInstruction[] = u"클럽 해체를 원하시면  <font color='blue'>'지금해체'</font>를 입력하세요.";
constexpr char16_t kUnregCancelled[] = u"해체가 취소되었습니다.";

void SetText(CPane* pane, const std::u16string& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

std::int32_t& Selection(int part)
{
    SClubDraft& d = CClubManager_Client::GetInstance()->Draft();
    return part == 0 ? d.mark : part == 1 ? d.markBg : d.insignia;
}

} // namespace

int StepClubEmblemPart(int value, int d, int count)
{
    const int v = value + d;
    if (v >= count)
        return 0;
    if (v < 0)
        return count - 1;
    return v;
}

PClubMarkModiPopup::PClubMarkModiPopup() : Base(kClubMarkModiLayout, 2) {}

int PClubMarkModiPopup::OnInitialUpdate()
{
    SetText(GetChildByIndex(kMarkModiTitle), Localized(kMarkTitle));
    CPane* editor = GetChildByIndex(kMarkModiEditor);
    if (editor)
        for (int i = 0; i < 3; ++i)
            SetText(editor->GetChildByIndex(kMarkEdLabel1 + i), Localized(kMarkLabels[i]));
    for (int part = 0; part < 3; ++part)
        m_names[part] = ClubEmblemNames(part);
    if (const Club::SClubInfo* club = CClubManager_Client::GetInstance()->GetMyClub()) {
        // The server's values held to their sets before any path is built.
        for (int part = 0; part < 3; ++part) {
            const std::int32_t v = static_cast<std::int32_t>(club->mark[part]);
            Selection(part) = v < 0 ? 0 : v >= kPartCounts[part] ? kPartCounts[part] - 1 : v;
            ShowPart(part);
        }
    }
    return Base::OnInitialUpdate();
}

void PClubMarkModiPopup::ShowPart(int part) { ShowClubEmblemPart(GetChildByIndex(kMarkModiEditor), part, m_names[part], 0); }

void ShowClubEmblemPart(CPane* editor, int part, const std::vector<std::u16string>& names, int insigniaSize)
{
    if (!editor)
        return;
    const int v = Selection(part);
    if (v >= 0 && v < static_cast<int>(names.size()))
        SetText(editor->GetChildByIndex(kPartNames[part]), names[static_cast<std::size_t>(v)]);
    const ZXStringW path = part == 0   ? GetClubMarkPath(v, 1)
                           : part == 1 ? GetClubMarkBgPath(v, 1)
                                       : GetClubInsigniaPath(v, insigniaSize);
    if (CPane* image = editor->GetChildByIndex(kPartImages[part]))
        image->SetBkImage(ToU16String(path), 0, 0);
}

std::vector<std::u16string> ClubEmblemNames(int part)
{
    std::vector<std::u16string> names;
    const std::u16string format = Localized(kMarkNameFormats[part]);
    for (int n = 1; n <= kPartCounts[part]; ++n)
        names.push_back(ToU16String(ZXStringW::Formatted(format.c_str(), n)));
    return names;
}

void PClubMarkModiPopup::Step(int part, int d)
{
    if (part < 0 || part > 2)
        return;
    Selection(part) = StepClubEmblemPart(Selection(part), d, kPartCounts[part]);
    LogInfo("[PClubMarkModiPopup] part %d at %d", part, Selection(part));
    ShowPart(part);
}

int PClubMarkModiPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kMarkModiOk) || CPaneID::IsDirect(id, kMarkModiCancel)) {
        EndDialog(CPaneID::GetIndex(id, 0));
        return 1;
    }
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kMarkModiEditor) {
        switch (CPaneID::GetIndex(id, 1)) {
        case kMarkEdMarkPrev: Step(0, -1); return 1;
        case kMarkEdMarkNext: Step(0, 1); return 1;
        case kMarkEdBgPrev: Step(1, -1); return 1;
        case kMarkEdBgNext: Step(1, 1); return 1;
        case kMarkEdInsigniaPrev: Step(2, -1); return 1;
        case kMarkEdInsigniaNext: Step(2, 1); return 1;
        default: break;
        }
    }
    return Base::OnChildBtnClicked(id, param);
}

PClubUnregPopup::PClubUnregPopup() : Base(kClubUnregLayout, 2) {}

int PClubUnregPopup::OnInitialUpdate()
{
    SetText(GetChildByIndex(kUnregTitle), Localized(kUnregTitleText));
    SetText(GetChildByIndex(kUnregText), Localized(kUnregInstruction));
    return Base::OnInitialUpdate();
}

void PClubUnregPopup::Tell(const std::u16string& text) { ShowMessageBox(text, 1); }

int PClubUnregPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kUnregConfirm)) {
        auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kUnregWord));
        // The word exactly as the string table has it: no trimming.
        if (edit && edit->GetText() == Localized(kClubDissolveWord)) {
            SendPacket(CSendPacket(kClubDissolveRequest), 0, 0);
            LogInfo("[PClubUnregPopup] dissolution asked (256)");
        } else {
            LogInfo("[PClubUnregPopup] dissolution cancelled");
            Tell(Localized(kUnregCancelled));
        }
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    if (CPaneID::IsDirect(id, kUnregCancel)) {
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int RunClubMarkModiPopup()
{
    ZRef<PClubMarkModiPopup> popup = new PClubMarkModiPopup();
    if (!popup->Create()) {
        LogInfo("[PClubMarkModiPopup] layout missing");
        return -1;
    }
    LogInfo("[PClubMarkModiPopup] shown");
    const int result = popup->DoModal();
    LogInfo("[PClubMarkModiPopup] ended with %d", result);
    return result;
}

bool ShowClubUnregPopup()
{
    ZRef<PClubUnregPopup> popup = new PClubUnregPopup();
    const bool shown = popup->Create() != 0;
    LogInfo("[PClubUnregPopup] %s", shown ? "shown" : "missing");
    return shown;
}

// ---------------------------------------------------------------- the introduction

PClubOpenIntroPopup::PClubOpenIntroPopup() : Base(kClubOpenIntroLayout, 2) {}

int PClubOpenIntroPopup::OnInitialUpdate()
{
    SetText(GetChildByIndex(kIntroTitle), Localized(kIntroTitleText));
    CClubManager_Client* m = CClubManager_Client::GetInstance();
    // A club of the user's own: its introduction is the one changed.
    if (const Club::SClubInfo* club = m->GetMyClub())
        m->Draft().introduction = club->introduction;
    if (auto* edit = GetChild<CEditCtrl>(kIntroEdit)) {
        const std::u16string text = ToU16String(m->Draft().introduction);
        edit->SetText(text.substr(0, kClubIntroMaxChars), 0);
        edit->MoveCaret(CEditCtrl::kCaretEnd);
    }
    ShowCount();
    return Base::OnInitialUpdate();
}

void PClubOpenIntroPopup::ShowCount()
{
    auto* edit = GetChild<CEditCtrl>(kIntroEdit);
    const int length = edit ? static_cast<int>(edit->GetText().size()) : 0;
    SetText(GetChildByIndex(kIntroCounter),
            ToU16String(ZXStringW::Formatted(Localized(kIntroCount).c_str(), length, kClubIntroMaxChars)));
}

int PClubOpenIntroPopup::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    auto* edit = GetChild<CEditCtrl>(kIntroEdit);
    if (!CPaneID::IsDirect(id, kIntroEdit) || !edit)
        return Base::OnChildTextChanged(id, param);
    const std::u16string text = edit->GetText();
    if (static_cast<int>(text.size()) > kClubIntroMaxChars) {
        edit->SetText(text.substr(0, kClubIntroMaxChars), 0);
        edit->MoveCaret(CEditCtrl::kCaretEnd);
    }
    ShowCount();
    return 1;
}

int PClubOpenIntroPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    auto* edit = GetChild<CEditCtrl>(kIntroEdit);
    const bool back = CPaneID::IsDirect(id, kIntroBack);
    if ((!back && !CPaneID::IsDirect(id, kIntroNext)) || !edit)
        return Base::OnChildBtnClicked(id, param);
    const std::u16string text = ClubInfo::TrimBlanks(edit->GetText());
    SClubDraft& draft = CClubManager_Client::GetInstance()->Draft();
    if (back) {
        draft.introduction = ZXStringW(text.c_str());
        EndDialog(kIntroBack);
        return 1;
    }
    const COBPermanentData* data = COBPermanentData::Published();
    const std::u16string refusal = ClubInfo::TypedTextRefusal(
        text, data ? data->FindCurseWord(text.c_str()) : nullptr, kClubIntroMaxChars, kIntroEmpty, kIntroTooLong);
    if (!refusal.empty()) {
        LogInfo("[PClubOpenIntroPopup] refused");
        ClubLobbyServices().tell(refusal);
        return 1;
    }
    draft.introduction = ZXStringW(text.c_str());
    EndDialog(kIntroNext);
    return 1;
}

void PClubOpenIntroPopup::SetButtonCaptions(const std::u16string& first, const std::u16string& second, bool swap)
{
    SetClubPopupButtons(GetChildByIndex(kIntroNext), GetChildByIndex(kIntroBack), first, second, swap);
}

void SetClubPopupButtons(CPane* a, CPane* b, const std::u16string& first, const std::u16string& second, bool swap)
{
    if (!a || !b)
        return;
    if (swap) {
        const PANERECT ra = a->GetRect(), rb = b->GetRect();
        a->SetPosition(rb.left, ra.top, 1);
        b->SetPosition(ra.left, rb.top, 1);
    }
    if (auto* btn = dynamic_cast<CBtnCtrl*>(a))
        btn->SetText(first, 0);
    if (auto* btn = dynamic_cast<CBtnCtrl*>(b))
        btn->SetText(second, 0);
}

int RunClubOpenIntroPopup(const std::u16string& confirm, const std::u16string& other)
{
    ZRef<PClubOpenIntroPopup> popup = new PClubOpenIntroPopup();
    if (!popup->Create()) {
        LogInfo("[PClubOpenIntroPopup] layout missing");
        return -1;
    }
    popup->SetButtonCaptions(Localized(confirm), Localized(other), false);
    LogInfo("[PClubOpenIntroPopup] shown");
    const int result = popup->DoModal();
    LogInfo("[PClubOpenIntroPopup] ended with %d", result);
    return result;
}

// ---------------------------------------------------------------- the skin

PClubOpenSkinPopup::PClubOpenSkinPopup(int mode) : Base(kClubOpenSkinLayout, 2), m_mode(mode)
{
    RegisterChildCreator(&NewPane<PClubSkin>, SStaticID {kSkinPopupPreview});
    RegisterChildCreator(&NewPane<PClubLeagueState>, SStaticID {kSkinPopupLeague});
    RegisterChildCreator(&NewPane<PClubInsignia>, SStaticID {kSkinPopupInsignia});
    RegisterChildCreator(&NewPane<PClubLeagueTourState>, SStaticID {kSkinPopupTour});
}

int PClubOpenSkinPopup::OnInitialUpdate()
{
    SClubLobbyServices& s = ClubLobbyServices();
    CClubManager_Client& m = *CClubManager_Client::GetInstance();
    SClubDraft& draft = m.Draft();
    SetText(GetChildByIndex(kSkinPopupTitle), Localized(kSkinTitleText));
    std::u16string cost;
    if (m_mode == 1)
        cost = s.feature(kClubOpenFreeFeature)
                   ? Localized(kSkinCostFree)
                   : ClubFormat(kSkinCost, ToU16String(FormatNumberWithCommas(kClubOpenCost)));
    SetText(GetChildByIndex(kSkinPopupCost), cost);
    const Club::SClubInfo* club = m.GetMyClub();
    auto* insignia = GetChild<PClubInsignia>(kSkinPopupInsignia);
    if (m_mode == 1) {
        if (insignia)
            insignia->SetClub(draft.insignia, draft.mark, draft.markBg, ToU16String(draft.name), 1, s.nickname(), 0,
                              s.serverTime());
    } else {
        if (club) {
            draft.mark = static_cast<std::int32_t>(club->mark[0]);
            draft.markBg = static_cast<std::int32_t>(club->mark[1]);
            draft.insignia = static_cast<std::int32_t>(club->mark[2]);
            draft.skin = static_cast<std::int32_t>(club->Skin());
        }
        if (insignia)
            insignia->ShowClub(m.MyClubId());
    }
    // A skin outside the set starts at the first.
    if (draft.skin < 0 || draft.skin >= kClubSkins)
        draft.skin = 0;
    if (auto* league = GetChild<PClubLeagueState>(kSkinPopupLeague)) {
        const Club::SClubLeague& current = m.League(0);
        const bool mine = m.HasClub() && current.ClubId() == m.MyClubId();
        league->SetLeague(false, mine ? &current : nullptr, m.MyGrade() == 1 || m.MyGrade() == 2, false);
    }
    if (auto* tour = GetChild<PClubLeagueTourState>(kSkinPopupTour))
        tour->SetTour(false, m_mode == 1 ? Club::SClubRoomInfo() : m.Room());
    // After the children's own first update: the board shows the club's
    // skin until it is told the previewed one.
    const int r = Base::OnInitialUpdate();
    ShowSkin();
    return r;
}

void PClubOpenSkinPopup::ShowSkin()
{
    CClubManager_Client& m = *CClubManager_Client::GetInstance();
    const int skin = m.Draft().skin;
    SetText(GetChildByIndex(kSkinPopupName), ClubFormat(kSkinName, skin + 1));
    if (auto* board = GetChild<PClubSkin>(kSkinPopupPreview)) {
        board->SetSkin(skin, m_mode == 1 ? 0 : m.MyClubId());
        board->OnUpdate();
    }
    if (auto* league = GetChild<PClubLeagueState>(kSkinPopupLeague))
        league->SetSkinColours(skin);
    if (auto* tour = GetChild<PClubLeagueTourState>(kSkinPopupTour))
        tour->SetSkinColours(skin);
}

void PClubOpenSkinPopup::Step(int d)
{
    SClubDraft& draft = CClubManager_Client::GetInstance()->Draft();
    draft.skin = StepClubEmblemPart(draft.skin, d, kClubSkins);
    ShowSkin();
}

int PClubOpenSkinPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kSkinPopupDown) || CPaneID::IsDirect(id, kSkinPopupUp)) {
        Step(CPaneID::IsDirect(id, kSkinPopupDown) ? -1 : 1);
        LogInfo("[PClubOpenSkinPopup] skin %d", CClubManager_Client::GetInstance()->Draft().skin);
        return 1;
    }
    for (int button : {kSkinPopupFirst, kSkinPopupSecond})
        if (CPaneID::IsDirect(id, button)) {
            EndDialog(button);
            return 1;
        }
    return Base::OnChildBtnClicked(id, param);
}

void PClubOpenSkinPopup::SetButtonCaptions(const std::u16string& first, const std::u16string& second, bool swap)
{
    SetClubPopupButtons(GetChildByIndex(kSkinPopupSecond), GetChildByIndex(kSkinPopupFirst), first, second, swap);
}

int RunClubOpenSkinPopup(int mode, const std::u16string& confirm, const std::u16string& other)
{
    ZRef<PClubOpenSkinPopup> popup = new PClubOpenSkinPopup(mode);
    if (!popup->Create()) {
        LogInfo("[PClubOpenSkinPopup] layout missing");
        return -1;
    }
    popup->SetButtonCaptions(Localized(confirm), Localized(other), false);
    LogInfo("[PClubOpenSkinPopup] shown (mode %d)", mode);
    const int result = popup->DoModal();
    LogInfo("[PClubOpenSkinPopup] ended with %d", result);
    return result;
}

// ---------------------------------------------------------------- the information step

std::u16string ClubOpenRefusal(int managerLevel, std::int32_t grade, std::int64_t lp, bool free)
{
    const int level = free ? 1 : kClubOpenLevel;
    if (managerLevel < level)
        return ClubFormat(kOpenLevel, level);
    if (grade == 0)
        return Localized(kOpenRequested);
    if (grade >= 1 && grade <= 4)
        return Localized(kOpenInClub);
    const int cost = free ? 0 : kClubOpenCost;
    if (lp < cost)
        return ClubFormat(kOpenLP, ToU16String(FormatNumberWithCommas(cost)));
    return {};
}

PClubOpenInfoPopup::PClubOpenInfoPopup() : Base(kClubOpenInfoLayout, 2) {}

int PClubOpenInfoPopup::OnInitialUpdate()
{
    SetText(GetChildByIndex(kOpenInfoTitle), Localized(kOpenTitle));
    const std::u16string text =
        ClubLobbyServices().feature(kClubOpenFreeFeature)
            ? ToU16String(ZXStringW::Formatted(Localized(kOpenTextFree).c_str(), kClubOpenMaxMembers))
            : ToU16String(ZXStringW::Formatted(Localized(kOpenText).c_str(), kClubOpenLevel,
                                               FormatNumberWithCommas(kClubOpenCost).c_str(), kClubOpenMaxMembers));
    SetText(GetChildByIndex(kOpenInfoText), text);
    SetText(GetChildByIndex(kOpenInfoQuestion), Localized(kOpenQuestion));
    return Base::OnInitialUpdate();
}

int PClubOpenInfoPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kOpenInfoCancel)) {
        EndDialog(-1);
        return 1;
    }
    if (!CPaneID::IsDirect(id, kOpenInfoOpen))
        return Base::OnChildBtnClicked(id, param);
    SClubLobbyServices& s = ClubLobbyServices();
    const std::u16string refusal = ClubOpenRefusal(s.managerLevel(), CClubManager_Client::GetInstance()->MyGrade(),
                                                   s.ownLP(), s.feature(kClubOpenFreeFeature));
    if (!refusal.empty()) {
        LogInfo("[PClubOpenInfoPopup] refused");
        s.tell(refusal);
        EndDialog(-1);
        return 1;
    }
    EndDialog(kOpenInfoOpen);
    return 1;
}

// ---------------------------------------------------------------- the name and emblem

PClubOpenNameMarkPopup::PClubOpenNameMarkPopup() : Base(kClubOpenNameMarkLayout, 2) {}

int PClubOpenNameMarkPopup::OnInitialUpdate()
{
    SClubLobbyServices& s = ClubLobbyServices();
    SetText(GetChildByIndex(kNameMarkTitle), Localized(kNameMarkTitleText));
    SetText(GetChildByIndex(kNameMarkLabel), Localized(kNameLabel));
    CPane* selector = GetChildByIndex(kNameMarkSelector);
    if (selector)
        for (int i = 0; i < 3; ++i)
            SetText(selector->GetChildByIndex(kMarkEdLabel1 + i), Localized(kMarkLabels[i]));
    for (int part = 0; part < 3; ++part) {
        m_names[part] = ClubEmblemNames(part);
        // The mark and its background in their big pictures, the insignia
        // in its middle one.
        ShowClubEmblemPart(selector, part, m_names[part], 1);
    }
    if (auto* edit = GetChild<CEditCtrl>(kNameMarkEdit)) {
        edit->SetMaxText(kClubNameMaxChars);
        const std::u16string reserved = s.reservedNameOf(s.ownAccount());
        edit->SetText(reserved.empty() ? ToU16String(CClubManager_Client::GetInstance()->Draft().name) : reserved, 0);
        edit->MoveCaret(CEditCtrl::kCaretEnd);
    }
    return Base::OnInitialUpdate();
}

int PClubOpenNameMarkPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    SClubDraft& draft = CClubManager_Client::GetInstance()->Draft();
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kNameMarkSelector) {
        int part = -1, d = 0;
        switch (CPaneID::GetIndex(id, 1)) {
        case kMarkEdMarkPrev: part = 0; d = -1; break;
        case kMarkEdMarkNext: part = 0; d = 1; break;
        case kMarkEdBgPrev: part = 1; d = -1; break;
        case kMarkEdBgNext: part = 1; d = 1; break;
        case kMarkEdInsigniaPrev: part = 2; d = -1; break;
        case kMarkEdInsigniaNext: part = 2; d = 1; break;
        default: break;
        }
        if (part >= 0) {
            Selection(part) = StepClubEmblemPart(Selection(part), d, kPartCounts[part]);
            LogInfo("[PClubOpenNameMarkPopup] part %d at %d", part, Selection(part));
            ShowClubEmblemPart(GetChildByIndex(kNameMarkSelector), part, m_names[part], 1);
            return 1;
        }
    }
    auto* edit = GetChild<CEditCtrl>(kNameMarkEdit);
    const bool back = CPaneID::IsDirect(id, kNameMarkBack);
    if ((!back && !CPaneID::IsDirect(id, kNameMarkNext)) || !edit)
        return Base::OnChildBtnClicked(id, param);
    const std::u16string name = ClubInfo::TrimBlanks(edit->GetText());
    if (back) {
        draft.name = ZXStringW(name.c_str());
        EndDialog(kNameMarkBack);
        return 1;
    }
    SClubLobbyServices& s = ClubLobbyServices();
    std::u16string error = ToU16String(ValidateNameText(ZXStringW(name.c_str()), ZXStringW(Localized(kNameCheckLabel).c_str())));
    if (error.empty())
        if (const COBPermanentData* data = COBPermanentData::Published()) {
            const ZXStringW* word = data->FindBannedNameWord(name.c_str());
            if (!word)
                word = data->FindCurseWord(name.c_str());
            if (word)
                error = ClubFormat(kNameBanned, ToU16String(*word));
        }
    const std::uint32_t owner = s.reservedNameOwner(name);
    if (owner > 0 && owner != s.ownAccount())
        error = Localized(kNameReserved);
    if (!error.empty()) {
        LogInfo("[PClubOpenNameMarkPopup] name refused");
        s.tell(error);
        return 1;
    }
    CSendPacket out(kClubNameCheckRequest);
    out.WriteString(ZXStringW(name.c_str()));
    SendPacket(out, 0, 0);
    LogInfo("[PClubOpenNameMarkPopup] name asked (236)");
    return 1;
}

int PClubOpenNameMarkPopup::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    const int r = Base::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type != kClubNameCheckReply)
        return r;
    const ZXStringW error = packet.ReadString();
    const ZXStringW name = packet.ReadString();
    packet.SetReadPos(at);
    auto* edit = GetChild<CEditCtrl>(kNameMarkEdit);
    if (!error.IsEmpty()) {
        LogInfo("[PClubOpenNameMarkPopup] name refused by the server (288)");
        if (edit)
            edit->SetText(u"", 0);
        ClubLobbyServices().tell(ToU16String(error));
        if (edit)
            edit->SetFocus();
        return 1;
    }
    CClubManager_Client::GetInstance()->Draft().name = name;
    LogInfo("[PClubOpenNameMarkPopup] name taken (288)");
    EndDialog(kNameMarkNext);
    return 1;
}

// ---------------------------------------------------------------- the wizard

namespace {

template <class T, class... A>
int RunClubStep(const char* name, A... args)
{
    ZRef<T> popup = new T(args...);
    if (!popup->Create()) {
        LogInfo("[%s] layout missing", name);
        return -1;
    }
    LogInfo("[%s] shown", name);
    const int result = popup->DoModal();
    LogInfo("[%s] ended with %d", name, result);
    return result;
}

} // namespace

int RunClubOpenWizard()
{
    enum { kInfo, kNameMark, kIntro, kSkin } step = kInfo;
    for (;;) {
        switch (step) {
        case kInfo:
            if (RunClubStep<PClubOpenInfoPopup>("PClubOpenInfoPopup") != kOpenInfoOpen)
                return -1;
            step = kNameMark;
            break;
        case kNameMark: {
            const int r = RunClubStep<PClubOpenNameMarkPopup>("PClubOpenNameMarkPopup");
            if (r == kNameMarkBack)
                step = kInfo;
            else if (r == kNameMarkNext)
                step = kIntro;
            else
                return r;
            break;
        }
        case kIntro: {
            const int r = RunClubOpenIntroPopup(kClubWizardNext, kClubWizardBack);
            if (r == kIntroBack)
                step = kNameMark;
            else if (r == kIntroNext)
                step = kSkin;
            else
                return r;
            break;
        }
        case kSkin: {
            const int r = RunClubOpenSkinPopup(1, kClubDone, kClubWizardBack);
            if (r == kSkinPopupFirst)
                step = kIntro;
            else
                return r;
            break;
        }
        }
    }
}
