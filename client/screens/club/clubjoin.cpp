// The join request page, its list and rows.
#include "client/screens/club/clubjoin.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/clubmessages.h"
#include "client/net/packet.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubrules.h"
#include "client/screens/club/memberlist.h"
#include "platform/base/threads.h"

#include <algorithm>
#include <cstdio>

using namespace Club;
using namespace ClubJoin;

namespace {

constexpr char16_t kJoinChooseApprove[] = u"가입을 승인할 감독을 선택해 주세요.";
constexpr char16_t kJoinChooseReject[] = u"가입을 거부할 감독을 선택해 주세요.";
constexpr char16_t kJoinLimit[] = u"최대 %d명까지만 클럽에 가입할 수 있습니다.\n멤버 수를 확인해 주세요";
constexpr char16_t kJoinApproved[] = u"가입을 승인하였습니다.";
constexpr char16_t kJoinRefused[] = u"가입 승인을 거부하였습니다.";
// The batch's pause after each request.
constexpr DWORD kJoinSendGapMs = 1;

std::u16string JoinText(const char* format, const SYSTEMTIME& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

} // namespace

namespace ClubJoin {

int JoinWinRate(std::uint32_t wins, std::uint32_t draws, std::uint32_t losses)
{
    const std::uint32_t games = wins + draws + losses;
    if (wins == 0 || games == 0)
        return 0;
    const float rate = static_cast<float>(wins) / static_cast<float>(games) * 100.0f;
    return static_cast<int>(rate);
}

std::vector<SClubJoinMember> JoinRows(const CClubManager_Client& model)
{
    std::vector<SClubJoinMember> rows;
    for (auto& p : model.Members()) {
        const SClubMemberInfo& m = p.value;
        if (m.Grade() != 0 || m.State() != 0)
            continue;
        SClubJoinMember r;
        r.row = static_cast<std::int32_t>(rows.size());
        r.head[0] = m.head[1];
        r.head[1] = m.head[2];
        r.head[2] = m.head[3];
        r.text1 = m.name;
        r.values[0] = m.afterGap;
        r.values[1] = m.values[1];
        r.values[2] = m.values[2];
        r.values[3] = m.values[3];
        r.values[4] = static_cast<std::uint32_t>(JoinWinRate(m.values[1], m.values[2], m.values[3]));
        r.date = m.dates[0];
        r.text2 = ZXStringW(JoinText("%4d%02d%02d%02d%02d", r.date).c_str());
        r.last = 0;
        rows.push_back(r);
    }
    return rows;
}

bool OverMemberLimit(const CClubManager_Client& model, int count)
{
    const SClubInfo* club = model.GetMyClub();
    if (!club)
        return false;
    return static_cast<std::int64_t>(count) + club->memberCount > CClubManager_Client::kMaxMembers;
}

} // namespace ClubJoin

// ---------------------------------------------------------------- rows

int PClubManagementJoinListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* r = dynamic_cast<SClubJoinMember*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r || r->row == -1)
        return 1;
    m_row = *r;
    if (m_base < 0)
        m_base = r->row + 1;
    ClubSetText(GetChildByIndex(kJoinRowNumber), ClubNumberText(PClubManagementJoin::CurrentPage * kClubJoinRows + m_base));
    const COBPermanentData* data = GetPermanentData();
    ClubSetText(GetChildByIndex(kJoinRowLevel),
                ClubNumberText(data ? data->GetManagerLevel(static_cast<std::int32_t>(r->head[2])) : 0));
    ClubSetText(GetChildByIndex(kJoinRowName), EscapeMarkupText(ToU16String(r->text1)));
    for (int i = 0; i < 4; ++i)
        ClubSetText(GetChildByIndex(kJoinRowFigure + i), ClubNumberText(r->values[i]));
    ClubSetText(GetChildByIndex(kJoinRowRate), ClubFormat(u"%d%%", static_cast<int>(r->values[4])));
    ClubSetText(GetChildByIndex(kJoinRowApplied), JoinText("%4d.%2d.%2d", r->date));
    ClubSetImageState(GetChildByIndex(kJoinRowCheck), Marked(*r) ? 1 : 0);
    return CInrCtrl::OnChildItemData(id, param);
}

int PClubManagementJoinListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kJoinRowBack) || m_row.row == -1)
        return CInrCtrl::OnChildDblClicked(id, param);
    OpenClubMemberInfo(this, Account(m_row), Character(m_row), "PClubManagementJoin");
    return 1;
}

int PClubManagementJoinListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kJoinRowBack) || m_row.row == -1)
        return CInrCtrl::OnChildRClicked(id, param);
    OpenClubMemberMenu(this, Account(m_row), Character(m_row), m_row.head[2], m_row.text1);
    return 1;
}

PClubManagementJoinList::PClubManagementJoinList()
{
    for (int i = 0; i < kClubJoinRows; ++i)
        RegisterChildCreator(&NewPane<PClubManagementJoinListItem>, SStaticID {i});
}

int PClubManagementJoinList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != kJoinRowBack)
        return TSelCtrl::OnChildBtnClicked(id, param);
    const int index = GetPage() * kClubJoinRows + CPaneID::GetIndex(id, 0);
    if (index >= 0 && index < ItemCount()) {
        SClubJoinMember& r = *Items()[index];
        r.last = Marked(r) ? 0 : 1;
        LogInfo("[PClubManagementJoin] request of %u %s", Character(r), Marked(r) ? "marked" : "unmarked");
        RefreshItems(1);
    }
    return 1;
}

// ---------------------------------------------------------------- the page

std::int32_t PClubManagementJoin::CurrentPage = 0;

PClubManagementJoin::PClubManagementJoin()
{
    RegisterChildCreator(&NewPane<PClubManagementJoinList>, SStaticID {kJoinPageList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kJoinPager});
}

int PClubManagementJoin::OnInitialUpdate()
{
    RebuildList();
    ClubShowChild(this, kJoinMarkAll, true);
    ClubShowChild(this, kJoinUnmarkAll, false);
    return Base::OnInitialUpdate();
}

void PClubManagementJoin::RebuildList()
{
    CurrentPage = 0;
    PClubManagementJoinList* list = List();
    if (!list)
        return;
    ClubReplaceRows(*list, JoinRows(ClubModel()));
    LogInfo("[PClubManagementJoin] %d requests listed", list->ItemCount());
}

void PClubManagementJoin::MarkAll(bool on)
{
    // The two buttons swap even over an empty list.
    ClubShowChild(this, kJoinMarkAll, !on);
    ClubShowChild(this, kJoinUnmarkAll, on);
    PClubManagementJoinList* list = List();
    if (!list)
        return;
    for (int i = 0; i < list->ItemCount(); ++i)
        list->Items()[i]->last = on ? 1 : 0;
    list->RefreshItems(1);
    LogInfo("[PClubManagementJoin] %d requests %s", list->ItemCount(), on ? "marked" : "unmarked");
}

int PClubManagementJoin::Decide(bool approve)
{
    PClubManagementJoinList* list = List();
    std::vector<SClubJoinMember> marked;
    for (int i = 0; list && i < list->ItemCount(); ++i)
        if (Marked(*list->Items()[i]))
            marked.push_back(*list->Items()[i]);
    SClubLobbyServices& s = ClubLobbyServices();
    if (marked.empty()) {
        s.tell(Localized(approve ? kJoinChooseApprove : kJoinChooseReject));
        return 0;
    }
    if (approve && OverMemberLimit(ClubModel(), static_cast<int>(marked.size()))) {
        s.tell(ClubFormat(kJoinLimit, CClubManager_Client::kMaxMembers));
        return 0;
    }
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const SClubJoinMember& r = marked[i];
        const std::uint32_t last = i + 1 == marked.size() ? 1 : 0;
        CSendPacket out(kClubJoinDecisionRequest);
        out.WriteU32(approve ? 1 : 0);
        out.WriteU32(Account(r));
        out.WriteU32(Character(r));
        out.WriteString(r.text1.c_str(), static_cast<std::size_t>(r.text1.GetLength()));
        out.WriteU32(last);
        SendPacket(out, 0, 0);
        LogInfo("[PClubManagementJoin] request of %u %s, last %u (243)", Character(r), approve ? "approved" : "rejected",
                last);
        Sleep(kJoinSendGapMs);
    }
    return static_cast<int>(marked.size());
}

int PClubManagementJoin::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PClubManagementJoinList* list = List();
    if (CPaneID::IsDirect(id, kJoinMarkAll)) {
        MarkAll(true);
    } else if (CPaneID::IsDirect(id, kJoinUnmarkAll)) {
        MarkAll(false);
    } else if (id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kJoinPager && list) {
        if (CPaneID::GetIndex(id, 1) == 0)
            CurrentPage = std::max(list->GetPage() - 1, 0);
        else
            CurrentPage = std::min(list->GetPage() + 1, std::max(list->GetPageCount() - 1, 0));
    } else if (CPaneID::IsDirect(id, kJoinApprove)) {
        Decide(true);
    } else if (CPaneID::IsDirect(id, kJoinReject)) {
        Decide(false);
    }
    return Base::OnChildBtnClicked(id, param);
}

int PClubManagementJoin::OnMouseWheel(SInputEvent& e)
{
    if (PClubManagementJoinList* list = List()) {
        CurrentPage = list->GetPage();
        list->RefreshItems(1);
    }
    return Base::OnMouseWheel(e);
}

int PClubManagementJoin::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return Base::OnChildMenuCommand(id, param);
    if (param == 100)
        RebuildList();
    return 0;
}

int PClubManagementJoin::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    Base::OnPacket(type, packet);
    packet.SetReadPos(start);
    if (type == kClubJoinDecisionReply) {
        const std::uint32_t decision = packet.ReadU32();
        const ZXStringW text = packet.ReadString();
        const std::uint32_t last = packet.ReadU32();
        LogInfo("[PClubManagementJoin] decision answered (295), last %u", last);
        if (last != 0 && ClubRules::IsClubManagerGrade(ClubModel().MyGrade()))
            ClubLobbyServices().tell(!text.IsEmpty() ? ToU16String(text)
                                                     : Localized(decision ? kJoinApproved : kJoinRefused));
    } else if (type == kClubNotifyMessage) {
        ReadSystemTime(packet);
        const std::int32_t code = static_cast<std::int32_t>(packet.ReadU32());
        if (code >= 12 && code <= 14)
            RebuildList();
    }
    packet.SetReadPos(start);
    return 0;
}
