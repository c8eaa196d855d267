// The member grade page, its list and rows, and the grade permission popup.
#include "client/screens/club/clubgrade.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubrules.h"
#include "client/screens/club/memberlist.h"
#include "client/ui/controls/editctrl.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdio>

using namespace Club;
using namespace ClubGrade;

namespace {

constexpr char16_t kGradeNothingChanged[] = u"변경 된 내용이 없습니다.";
constexpr char16_t kGradeApplied[] = u"변경된 등급 설정이 적용되었습니다.";
constexpr char16_t kGradeExpelled[] = u"<font color='blue'>%s</font>님이 클럽에서 추방 되었습니다.";
constexpr char16_t kGradeExpelAsk[] = u"<font color ='blue'>%s</font>님을 클럽에서 추방 하시겠습니까?";
constexpr char16_t kGradeHandOverAsk[] = u"클럽장을 위임하고 부클럽장으로 강등됩니다.\n정말 위임하시겠습니까?";

bool GradeMaster()
{
    const CClubManager_Client& m = ClubModel();
    return m.MyGrade() == 1 && static_cast<std::int32_t>(m.MyClubId()) > 0;
}

void SendGradeChange(CPane* from, std::uint32_t last, const SChange& c)
{
    CSendPacket out(kClubGradeChangeRequest);
    out.WriteU32(last);
    SClubGradeEntry e;
    e.a = c.account;
    e.b = c.character;
    e.name = c.name;
    e.c = static_cast<std::uint32_t>(c.from);
    e.d = static_cast<std::uint32_t>(c.to);
    WriteGradeEntry(out, e);
    from->SendPacket(out, 0, 0);
    LogInfo("[PClubManagementGrade] grade of member %u: %d to %d, last %u (248)", c.character, c.from, c.to, last);
}

std::u16string GradeDateText(const SYSTEMTIME& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d.%2d.%2d", t.wYear, t.wMonth, t.wDay);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

} // namespace

// ---------------------------------------------------------------- rules

namespace ClubGrade {

std::vector<SClubMemberInfoLite_grade> GradeRows(const CClubManager_Client& model, const std::u16string& filter)
{
    std::vector<SClubMemberInfoLite_grade> rows;
    for (auto& p : model.Members()) {
        const SClubMemberInfo& m = p.value;
        const std::uint32_t g = m.Grade(), state = m.State();
        if (g == 0 || g == 1 || (state != 1 && state != 2))
            continue;
        const std::u16string name = ToU16String(m.name);
        if (!filter.empty() && name.find(filter) == std::u16string::npos)
            continue;
        SClubMemberInfoLite_grade r;
        r.row = static_cast<std::int32_t>(rows.size());
        r.values[0] = m.head[1];
        r.values[1] = m.head[2];
        r.values[2] = m.head[3];
        r.text1 = m.name;
        r.value = g;
        r.date = const_cast<SClubMemberInfo&>(m).JoinTime();
        r.text2 = ZXStringW(ClubMemberSortString(r.date).c_str());
        rows.push_back(r);
    }
    return rows;
}

std::int32_t StepGrade(std::int32_t grade, bool up)
{
    if (!ClubRules::IsValidClubGrade(grade))
        return grade;
    return up ? std::max(grade - 1, 2) : std::min(grade + 1, 4);
}

std::vector<SChange> Changes(const CClubManager_Client& model, const std::vector<SClubMemberInfoLite_grade>& rows)
{
    std::vector<SChange> out;
    for (const SClubMemberInfoLite_grade& r : rows) {
        const std::int32_t current = model.GetMemberGrade(Character(r));
        if (current != Grade(r))
            out.push_back({Account(r), Character(r), r.text1, current, Grade(r)});
    }
    return out;
}

} // namespace ClubGrade

// ---------------------------------------------------------------- rows

int PClubManagementGradeListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* r = dynamic_cast<SClubMemberInfoLite_grade*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || r->row == -1)
        return 1;
    m_row = *r;
    if (m_base < 0)
        m_base = r->row + 1;
    ClubSetText(GetChildByIndex(kGradeRowNumber), ClubNumberText(PClubManagementGrade::CurrentPage * kClubGradeRows + m_base));
    const COBPermanentData* data = GetPermanentData();
    ClubSetText(GetChildByIndex(kGradeRowLevel),
                ClubNumberText(data ? data->GetManagerLevel(static_cast<std::int32_t>(Experience(*r))) : 0));
    ClubSetText(GetChildByIndex(kGradeRowName), EscapeMarkupText(ToU16String(r->text1)));
    ClubSetText(GetChildByIndex(kGradeRowGrade), ClubGradeName(r->value));
    ClubSetText(GetChildByIndex(kGradeRowJoined), GradeDateText(r->date));
    const std::int32_t g = Grade(*r);
    ClubEnableChild(this, kGradeRowRaise, g != 1);
    ClubEnableChild(this, kGradeRowLower, g != 1 && g != 4);
    if (CPane* back = GetChildByIndex(kGradeRowBack))
        back->SetTooltipText(ClubMemberRowTip(Character(*r)));
    return CInrCtrl::OnChildItemData(id, param);
}

int PClubManagementGradeListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kGradeRowBack) || m_row.row == -1)
        return CInrCtrl::OnChildDblClicked(id, param);
    // A double click between the raise and the lower buttons is theirs.
    CPane* raise = GetChildByIndex(kGradeRowRaise);
    CPane* lower = GetChildByIndex(kGradeRowLower);
    POINT cursor {};
    if (raise && lower && GetCursorPos(&cursor)) {
        const int left = raise->GetRectOnRoot().left, right = lower->GetRectOnRoot().right;
        if (cursor.x >= left && cursor.x <= right)
            return 1;
    }
    OpenClubMemberInfo(this, Account(m_row), Character(m_row), "PClubManagementGrade");
    return 1;
}

int PClubManagementGradeListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kGradeRowBack) || m_row.row == -1)
        return CInrCtrl::OnChildRClicked(id, param);
    OpenClubMemberMenu(this, Account(m_row), Character(m_row), Experience(m_row), m_row.text1);
    return 1;
}

PClubManagementGradeList::PClubManagementGradeList()
{
    for (int i = 0; i < kClubGradeRows; ++i)
        RegisterChildCreator(&NewPane<PClubManagementGradeListItem>, SStaticID {i});
}

int PClubManagementGradeList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 2)
        return TSelCtrl::OnChildBtnClicked(id, param);
    const int child = CPaneID::GetIndex(id, 1);
    if (child != kGradeRowRaise && child != kGradeRowLower && child != kGradeRowExpel && child != kGradeRowHandOver &&
        child != kGradeRowApply)
        return TSelCtrl::OnChildBtnClicked(id, param);
    const int index = GetPage() * kClubGradeRows + CPaneID::GetIndex(id, 0);
    if (!GradeMaster() || index < 0 || index >= ItemCount())
        return 1;
    SClubMemberInfoLite_grade r = *Items()[index];
    SClubLobbyServices& s = ClubLobbyServices();
    const ZXStringW name = r.text1;
    switch (child) {
    case kGradeRowRaise:
    case kGradeRowLower:
        r.value = static_cast<std::uint32_t>(StepGrade(Grade(r), child == kGradeRowRaise));
        *Items()[index] = r;
        RefreshItems(1);
        LogInfo("[PClubManagementGrade] member %u at grade %u in the list", Character(r), r.value);
        break;
    case kGradeRowExpel:
        if (s.ask(ClubFormat(kGradeExpelAsk, EscapeMarkupText(ToU16String(name))))) {
            CSendPacket out(kClubExpelRequest);
            out.WriteU32(Account(r));
            out.WriteU32(Character(r));
            out.WriteString(name.c_str(), static_cast<std::size_t>(name.GetLength()));
            SendPacket(out, 0, 0);
            LogInfo("[PClubManagementGrade] member %u expelled (254)", Character(r));
        }
        break;
    case kGradeRowHandOver:
        if (s.ask(Localized(kGradeHandOverAsk)))
            SendGradeChange(this, 1, {Account(r), Character(r), name, Grade(r), 1});
        break;
    default: {
        const std::int32_t current = ClubModel().GetMemberGrade(Character(r));
        if (current == Grade(r))
            s.tell(Localized(kGradeNothingChanged));
        else
            SendGradeChange(this, 1, {Account(r), Character(r), name, current, Grade(r)});
    }
    }
    return 1;
}

// ---------------------------------------------------------------- the page

std::int32_t PClubManagementGrade::CurrentPage = 0;

PClubManagementGrade::PClubManagementGrade()
{
    RegisterChildCreator(&NewPane<PClubManagementGradeList>, SStaticID {kGradeList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kGradePager});
}

int PClubManagementGrade::OnInitialUpdate()
{
    RebuildList(u"");
    return Base::OnInitialUpdate();
}

void PClubManagementGrade::RebuildList(const std::u16string& filter)
{
    CurrentPage = 0;
    PClubManagementGradeList* list = List();
    if (!list)
        return;
    ClubReplaceRows(*list, GradeRows(ClubModel(), filter));
    LogInfo("[PClubManagementGrade] %d members listed", list->ItemCount());
}

void PClubManagementGrade::Search()
{
    auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kGradeSearchText));
    const std::u16string text = ClubRules::TrimBlanks(edit ? edit->GetText() : std::u16string());
    if (text.empty())
        return;
    RebuildList(text);
}

int PClubManagementGrade::ApplyChanges()
{
    if (!GradeMaster())
        return 0;
    PClubManagementGradeList* list = List();
    std::vector<SClubMemberInfoLite_grade> rows;
    for (int i = 0; list && i < list->ItemCount(); ++i)
        rows.push_back(*list->Items()[i]);
    const std::vector<SChange> changes = Changes(ClubModel(), rows);
    if (changes.empty()) {
        ClubLobbyServices().tell(Localized(kGradeNothingChanged));
        return 0;
    }
    for (std::size_t i = 0; i < changes.size(); ++i)
        SendGradeChange(this, i + 1 == changes.size() ? 1 : 0, changes[i]);
    return static_cast<int>(changes.size());
}

int PClubManagementGrade::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PClubManagementGradeList* list = List();
    if (CPaneID::IsDirect(id, kGradeSearch)) {
        Search();
        return 1;
    }
    if (CPaneID::IsDirect(id, kGradeClear)) {
        if (auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kGradeSearchText)))
            edit->SetText(u"", 0);
        RebuildList(u"");
    } else if (id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kGradePager && list) {
        // The rows number themselves by the page the pager turns to.
        if (CPaneID::GetIndex(id, 1) == 0)
            CurrentPage = std::max(list->GetPage() - 1, 0);
        else
            CurrentPage = std::min(list->GetPage() + 1, std::max(list->GetPageCount() - 1, 0));
    } else if (CPaneID::IsDirect(id, kGradeApplyAll)) {
        ApplyChanges();
    } else if (CPaneID::IsDirect(id, kGradeHelp)) {
        ShowClubGradeInfoPopup();
    } else if (CPaneID::IsDirect(id, kGradeReload)) {
        RebuildList(u"");
    }
    return Base::OnChildBtnClicked(id, param);
}

int PClubManagementGrade::OnKeyUp(SInputEvent& e)
{
    if (e.Key() != 13)
        return 0;
    Search();
    return 1;
}

int PClubManagementGrade::OnMouseWheel(SInputEvent& e)
{
    if (PClubManagementGradeList* list = List()) {
        CurrentPage = list->GetPage();
        list->RefreshItems(1);
    }
    return Base::OnMouseWheel(e);
}

int PClubManagementGrade::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return Base::OnChildMenuCommand(id, param);
    if (param == 100)
        RebuildList(u"");
    return 0;
}

int PClubManagementGrade::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    Base::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type == kClubGradeChangeReply) {
        const ZXStringW text = packet.ReadString();
        const std::uint32_t last = packet.ReadU32();
        LogInfo("[PClubManagementGrade] grade change answered (300), last %u", last);
        if (last != 0)
            ClubLobbyServices().tell(text.IsEmpty() ? Localized(kGradeApplied) : ToU16String(text));
    } else if (type == kClubExpelReply) {
        const ZXStringW text = packet.ReadString();
        LogInfo("[PClubManagementGrade] expulsion answered (306)");
        if (!text.IsEmpty())
            ClubLobbyServices().tell(ToU16String(text));
        else
            ClubLobbyServices().tell(ClubFormat(kGradeExpelled, EscapeMarkupText(ToU16String(packet.ReadString()))));
    }
    packet.SetReadPos(start);
    return 0;
}

// ---------------------------------------------------------------- the permission popup

namespace {

constexpr char16_t kGradeInfoTitle[] = u"등급별 권한 안내";
constexpr char16_t kGradeDot[] = u"<img>club\\new\\dot.tga</img>";
constexpr const char16_t* kMasterLines[] = {
    u"<font color=blue>클럽장에게는 부클럽장이 가지는 모든 권한이 부여됩니다.</font>\n",
    u"<font color=darkgray>클럽원 등급 설정 : </font>클럽원 등급을 관리하여 권한을 설정할 수 있습니다.\n",
    u"<font color=darkgray>클럽원 추방 : </font>클럽원을 강제로 탈퇴시킬 수 있습니다.\n",
    u"<font color=darkgray>라커룸 게시물 삭제 : </font>라커룸에 등록된 게시물이나 답글을 임의로 삭제 할 수 있습니다.\n",
    u"<font color=darkgray>라커룸 게시물의 배경 : </font><font color=purple>보라색</font>\n"};
constexpr const char16_t* kViceLines[] = {
    u"<font color=blue>부클럽장에게는 정식멤버가 가지는 모든 권한이 부여됩니다.</font>\n",
    u"<font color=darkgray>클럽 소개 변경 : </font>클럽 소개 문구를 변경할 수 있습니다.\n",
    u"<font color=darkgray>클럽 마크 변경 : </font>클럽 마크를 변경할 수 있습니다.\n",
    u"<font color=darkgray>클럽 스킨 변경 : </font>클럽정보에 적용되는 클럽 메인 화면 스킨을 변경할 수 있습니다.\n",
    u"<font color=darkgray>클럽 리그 개최 : </font>리그를 개최할 수 있습니다. 클럽 리그를 개최하면 클럽 멤버들이 리그에 "
    u"참가할 수 있습니다.\n",
    u"<font color=darkgray>클럽 공지사항 편집 : </font>클럽 정보 화면의 공지사항을 편집할 수 있습니다.\n",
    u"<font color=darkgray>클럽원 초대 : </font>클럽에 소속되지 않은 감독을 클럽원으로 초대할 수 있습니다. 초대된 감독은 "
    u"준멤버로 임명됩니다.\n",
    u"<font color=darkgray>클럽원 가입 승인 : </font>가입 신청 목록을 확인하고 클럽 가입여부를 결정할 수 있습니다.\n",
    u"<font color=darkgray>라커룸 게시물의 배경 : </font><font color=red>붉은색</font>\n"};
constexpr const char16_t* kMemberLines[] = {
    u"<font color=blue>준멤버가 가지는 모든 권한이 부여됩니다.</font>\n",
    u"<font color=darkgray>라커룸 게시물의 배경 : </font><font color=green>녹색</font>\n"};
constexpr const char16_t* kAssociateLines[] = {
    u"<font color=darkgray>라커룸 글쓰기 권한 : </font>라커룸 대화창에 게시물을 등록할 수 있습니다.\n",
    u"<font color=darkgray>라커룸 답글 쓰기 권한 : </font>라커룸에 등록된 게시물에 답글을 등록할 수 있습니다.\n"};

template <std::size_t N>
std::u16string GradeInfoBody(const char16_t* const (&lines)[N])
{
    // Each line is translated on its own, then the bullet follows it.
    std::u16string text;
    for (const char16_t* line : lines)
        text += Localized(line) + kGradeDot;
    return text;
}

} // namespace

PClubManagementGradeInfoPopup::PClubManagementGradeInfoPopup() : Base(kClubGradeInfoLayout, 2) {}

int PClubManagementGradeInfoPopup::OnInitialUpdate()
{
    ClubSetText(GetChildByIndex(1), Localized(kGradeInfoTitle));
    ClubSetText(GetChildByIndex(2), Localized(u"클럽장 권한"));
    ClubSetText(GetChildByIndex(3), GradeInfoBody(kMasterLines));
    ClubSetText(GetChildByIndex(4), Localized(u"부클럽장 권한"));
    ClubSetText(GetChildByIndex(5), GradeInfoBody(kViceLines));
    ClubSetText(GetChildByIndex(6), Localized(u"정식멤버 권한"));
    ClubSetText(GetChildByIndex(7), GradeInfoBody(kMemberLines));
    ClubSetText(GetChildByIndex(8), Localized(u"준멤버 권한"));
    ClubSetText(GetChildByIndex(9), GradeInfoBody(kAssociateLines));
    return Base::OnInitialUpdate();
}

int PClubManagementGradeInfoPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, 10)) {
        ZRef<CPane> self(this);
        Close();
    }
    return Base::OnChildBtnClicked(id, param);
}

bool ShowClubGradeInfoPopup()
{
    ZRef<PClubManagementGradeInfoPopup> popup = new PClubManagementGradeInfoPopup();
    const bool shown = popup->Create() != 0;
    LogInfo("[PClubManagementGradeInfoPopup] %s", shown ? "shown" : "missing");
    return shown;
}
