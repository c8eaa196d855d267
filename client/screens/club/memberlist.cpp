// The club member list, its rows, its sorting and its paging.
#include "client/screens/club/memberlist.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <cstdio>

using namespace Club;

namespace {

constexpr char16_t kOnline[] = u"접속중";
constexpr char16_t kDaysAgo[] = u"%d일전";
constexpr char16_t kHoursAgo[] = u"%d시간전";
constexpr char16_t kMinutesAgo[] = u"%d분전";
constexpr char16_t kOwnTip[] = u"더블클릭 내 정보 확인, 우클릭 : 메뉴";
constexpr char16_t kOtherTip[] = u"더블클릭 유저정보, 우클릭 : 메뉴";
constexpr char16_t kGradeNames[4][5] = {u"클럽장", u"부클럽장", u"정식멤버", u"준멤버"};
// The text children that take the row's colour.
constexpr int kTextChildren[] = {1, 3, 7, 8, 9, 10, 11, 12, 13, 14, 16};

std::int64_t Seconds(const SYSTEMTIME& t)
{
    FILETIME ft {};
    SystemTimeToFileTime(&t, &ft);
    return static_cast<std::int64_t>(platform::FileTimeToU64(ft) / 10000000ull);
}

std::u16string Format(const char16_t* source, int n)
{
    return ToU16String(ZXStringW::Formatted(Localized(source).c_str(), n));
}

void SetText(CPane* pane, const std::u16string& text, std::uint32_t colour)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane)) {
        t->SetText(text, 1);
        t->SetFontColor(colour);
    }
}

std::u16string Number(std::int64_t n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The descending comparison of a column: 1 when key(a) < key(b), else -1;
// the ascending one the other way round.
int Compare(const SClubMemberInfo& a, const SClubMemberInfo& b, int column, bool descending)
{
    const bool less = GetSortKey(a, column) < GetSortKey(b, column);
    return descending ? (less ? 1 : -1) : (less ? -1 : 1);
}

} // namespace

SClubMemberListServices& ClubMemberListServices()
{
    static SClubMemberListServices s {
        [] {
            SYSTEMTIME t {};
            return GetServerTime(t);
        },
        [] {
            const CClientSocket* socket = CClientSocket::Peek();
            return socket ? socket->GetUserSerial() : 0u;
        },
        [] { return CClubManager_Client::GetInstance()->Host().OwnUserNumber(); },
        // The screens' own-information popup: built from the user's own
        // data, nothing when it is already on top.
        [] {
            LogInfo("[PClubMyClubMemberInfoList] own information opened");
            ScreenServices().OpenUserInfo();
        },
        [](const SClubMemberInfo& m, CPane* row) {
            int x = 0, y = 0;
            if (row) {
                const PANERECT r = row->GetRect();
                y = r.bottom - r.top;
            }
            LogInfo("[PClubMyClubMemberInfoList] user menu of member %u", m.head[2]);
            ShowUserPopupMenu(row, ClubMemberMenuTarget(m), x, y);
        },
    };
    return s;
}

std::u16string ClubGradeName(std::uint32_t grade)
{
    return grade >= 1 && grade <= 4 ? Localized(kGradeNames[grade - 1]) : std::u16string();
}

std::u16string ClubLastSeenText(bool online, const SYSTEMTIME& seen, const SYSTEMTIME& now)
{
    if (online)
        return Localized(kOnline);
    // A last-seen time after the server clock is just now, not a negative
    // number of minutes.
    const std::int64_t s = std::max<std::int64_t>(0, Seconds(now) - Seconds(seen));
    const std::int64_t m = s / 60, h = m / 60;
    if (h > 0 && h / 24 > 0)
        return Format(kDaysAgo, static_cast<int>(h / 24));
    if (h > 0)
        return Format(kHoursAgo, static_cast<int>(h));
    return Format(kMinutesAgo, m == 0 ? 1 : static_cast<int>(m));
}

std::u16string ClubMemberSortString(const SYSTEMTIME& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

PClubMyClubMemberInfoListItem::PClubMyClubMemberInfoListItem()
{
    RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kMemberRowBadge});
}

const SClubMemberInfo* PClubMyClubMemberInfoListItem::Record()
{
    return dynamic_cast<SClubMemberInfo*>(m_itemData.get());
}

int PClubMyClubMemberInfoListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* m = dynamic_cast<SClubMemberInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (!m || m->row == -1)
        return CInrCtrl::OnChildItemData(id, param);
    SClubMemberListServices& s = ClubMemberListServices();
    const bool own = m->head[2] == s.ownCsn();
    const std::uint32_t colour = own ? kOwnRowColour : kOtherRowColour;
    SetText(GetChildByIndex(kMemberRowNumber), Number(m->row), colour);
    const COBPermanentData* data = GetPermanentData();
    SetText(GetChildByIndex(kMemberRowLevel),
            Number(data ? data->GetManagerLevel(static_cast<std::int32_t>(m->head[3])) : 0), colour);
    if (auto* badge = dynamic_cast<CImgDuoLayer*>(GetChildByIndex(kMemberRowBadge)))
        SetBadgeImage(this, badge, GetChildByIndex(kMemberRowBadgeTip), m->freeData.m_nArg1, m->freeData.arg2,
                      m->freeData.arg3, ToU16String(m->freeData.text));
    // Names are the members' own: shown as text, never as markup.
    SetText(GetChildByIndex(kMemberRowName), EscapeMarkupText(ToU16String(m->name)), colour);
    SetText(GetChildByIndex(kMemberRowGrade), ClubGradeName(m->Grade()), colour);
    for (int i = 0; i < 3; ++i)
        SetText(GetChildByIndex(kMemberRowCount1 + i), Number(m->values[1 + i]), colour);
    SetText(GetChildByIndex(kMemberRowPercent), Format(u"%d%%", static_cast<int>(m->gap)), colour);
    SetText(GetChildByIndex(kMemberRowWorldTour), Number(m->afterGap), colour);
    const SYSTEMTIME& joined = m->dates[1];
    SetText(GetChildByIndex(kMemberRowJoined),
            ToU16String(ZXStringW::Formatted(u"%4d.%2d.%2d", joined.wYear, joined.wMonth, joined.wDay)), colour);
    if (auto* image = dynamic_cast<CImgCtrl*>(GetChildByIndex(kMemberRowOnlineImage)))
        image->TStateTrigger<int>::SetState(static_cast<int>(m->online));
    SetText(GetChildByIndex(kMemberRowSeen), ClubLastSeenText(m->online == 1, m->dates[2], s.serverTime()), colour);
    if (CPane* button = GetChildByIndex(kMemberRowButton))
        button->SetTooltipText(Localized(own ? kOwnTip : kOtherTip));
    return 1;
}

void OpenClubMemberInfo(CPane* row, std::uint32_t account, std::uint32_t character, const char* who)
{
    SClubMemberListServices& s = ClubMemberListServices();
    if (account == s.ownAccount()) {
        s.openOwnInfo();
        return;
    }
    CSendPacket out(kUserInfoRequest);
    out.WriteU32(account);
    out.WriteU16(11);
    out.WriteU8(1);
    out.WriteU32(character);
    out.WriteU8(1);
    row->SendPacket(out, 0, 0);
    LogInfo("[%s] information of member %u asked (49)", who, character);
}

std::u16string ClubMemberRowTip(std::uint32_t character)
{
    return Localized(character == ClubMemberListServices().ownCsn() ? u"더블클릭 내 정보 확인, 우클릭 : 메뉴"
                                                                    : u"더블클릭 유저정보, 우클릭 : 메뉴");
}

SUserMenuTarget ClubMemberMenuTarget(const SClubMemberInfo& m)
{
    SUserMenuTarget t;
    t.userKey = m.head[1];
    t.userNumber = m.head[2];
    t.name = ToU16String(m.name);
    // The member's experience travels in the menu's fellowship-number slot,
    // and the row's flags (0, 1) offer the challenge but not the fellowship
    // information.
    t.fellowshipNumber = static_cast<std::int32_t>(m.head[3]);
    t.flag1 = 0;
    t.flag2 = 1;
    return t;
}

void OpenClubMemberMenu(CPane* row, std::uint32_t account, std::uint32_t character, std::uint32_t experience,
                        const ZXStringW& name)
{
    SClubMemberInfo m;
    m.head[1] = account;
    m.head[2] = character;
    m.head[3] = experience;
    m.name = name;
    ClubMemberListServices().openUserMenu(m, row);
}

int PClubMyClubMemberInfoListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    const SClubMemberInfo* m = Record();
    if (!CPaneID::IsDirect(id, kMemberRowButton) || !m || m->row == -1)
        return CInrCtrl::OnChildDblClicked(id, param);
    OpenClubMemberInfo(this, m->head[1], m->head[2], "PClubMyClubMemberInfoList");
    return 1;
}

int PClubMyClubMemberInfoListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    const SClubMemberInfo* m = Record();
    if (!CPaneID::IsDirect(id, kMemberRowButton) || !m || m->row == -1)
        return CInrCtrl::OnChildRClicked(id, param);
    ClubMemberListServices().openUserMenu(*m, GetChildByIndex(kMemberRowButton));
    return 1;
}

PClubMyClubMemberInfoList::PClubMyClubMemberInfoList()
{
    for (int r = 0; r < kClubMemberRows; ++r)
        RegisterChildCreator(&NewPane<PClubMyClubMemberInfoListItem>, SStaticID {r});
}

void PClubMyClubMemberInfoList::AddItem(const SClubMemberInfo& record)
{
    ZRef<SClubMemberInfo> r = new SClubMemberInfo(record);
    m_items.Add(r);
}

void PClubMyClubMemberInfoList::SortByColumn(int column)
{
    const auto find = [&](bool descending) {
        return std::find(m_comparators.begin(), m_comparators.end(), std::make_pair(column, descending));
    };
    auto descending = find(true);
    if (descending != m_comparators.end()) {
        m_comparators.erase(descending);
        m_comparators.emplace_back(column, false);
    } else {
        auto ascending = find(false);
        if (ascending != m_comparators.end())
            m_comparators.erase(ascending);
        m_comparators.emplace_back(column, true);
    }
    // One insertion pass a comparison, oldest first: each item goes before
    // the first one placed that compares negative, so the last choice
    // decides and the earlier ones order the ties.
    for (const auto& c : m_comparators) {
        std::vector<ZRef<SClubMemberInfo>> placed;
        for (int i = 0; i < m_items.GetCount(); ++i) {
            ZRef<SClubMemberInfo> x = m_items[i];
            auto at = std::find_if(placed.begin(), placed.end(), [&](const ZRef<SClubMemberInfo>& p) {
                return Compare(*x, *p, c.first, c.second) < 0;
            });
            placed.insert(at, x);
        }
        for (int i = 0; i < static_cast<int>(placed.size()); ++i)
            m_items[i] = placed[static_cast<std::size_t>(i)];
    }
    RefreshItems(1);
}

int PClubMemberListHost::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    for (int k = 1; k <= kClubMemberSortColumns; ++k)
        if (GetPaneID() && CPaneID::IsDirect(id, k)) {
            if (PClubMyClubMemberInfoList* list = GetNthDescendant<PClubMyClubMemberInfoList>(0, true)) {
                list->SortByColumn(k);
                LogInfo("[PClubMyClubMemberInfoList] sorted by column %d, %s", k,
                        list->Comparators().back().second ? "descending" : "ascending");
                UpdateAll();
            }
            break;
        }
    return Base::OnChildBtnClicked(id, param);
}
