// The fellowship information popup with its championship, history and
// member sections.
#include "client/screens/fellowship/fellowshipuserinfo.h"

#include "client/core/app/log.h"
#include "client/handlers/fellowshipmessages.h"
#include "client/core/framework/markupescape.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/fellowship/fellowshiplist.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

constexpr int kUiLayoutFlags = 2;
constexpr std::uint16_t kUiQuery = 157, kUiInfo = 189, kUiUserInfo = 41, kUiCommand = 156;
// The two values of 10 do not clash: kUiSeasonResult is a sub-code of kUiQuery and of the kUiInfo
// answer, while kUiLeave is a sub-code of kUiCommand.
constexpr std::uint8_t kUiTeamAnswer = 2, kUiSeasonResult = 10, kUiLeave = 10;
constexpr char16_t kUiPlus[] = u"teammanagement\\_bt_plus.tga";
constexpr char16_t kUiMinus[] = u"teammanagement\\_bt_minus.tga";

void UiShow(CPane* p, bool show)
{
    if (p)
        p->Show(show ? 1 : 0, 0);
}

// The year is written for the start only: a season from 5 March 2010 to 2 April 2010 gives
// "2010.03.05 - 04.02".
std::u16string UiSeasonDates(const Fellowship::Season& s)
{
    return LobbyFormat(u"%d.%02d.%02d - %02d.%02d", int(s.start.wYear), int(s.start.wMonth), int(s.start.wDay),
                       int(s.end.wMonth), int(s.end.wDay));
}

// Accepts null, so callers can pass the model's season unchecked. Progress is judged by the
// server's time, not the local clock.
bool UiRunning(const Fellowship::Season* s)
{
    return s && s->IsValid() && s->IsInProgress(LobbyHost().ServerTime());
}

// The param must be null or point to a CTRLDATA, because the cast back from an integer is
// unchecked. The dynamic_cast then turns a record of another type into null, which the rows treat
// as not theirs.
template <class T>
T* UiRecord(std::intptr_t param)
{
    return dynamic_cast<T*>(reinterpret_cast<CTRLDATA*>(param));
}

// Adds up group 0, the points by region that SetScores shows one by one; group 1 holds ranks and
// must stay out of the sum.
std::uint32_t UiSum(const Fellowship::SStatistics& s)
{
    std::uint32_t sum = 0;
    for (std::uint32_t p : s.groups[0])
        sum += p;
    return sum;
}

} // namespace

// The serial that splits the popup: its scores belong to the championship section, lower serials
// to the history. A current season that is not running does not count, so the previous one takes
// its place. With neither, 0 is returned and the history asks for nothing.
std::uint32_t FellowshipLatestSeasonSerial()
{
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::Season* current = model->CurrentSeason();
    if (UiRunning(current))
        return static_cast<std::uint32_t>(current->id);
    if (const Fellowship::Season* previous = model->PreviousSeason())
        return static_cast<std::uint32_t>(previous->id);
    return 0;
}

std::vector<std::uint32_t> FellowshipHistorySerials(std::uint32_t latest)
{
    std::vector<std::uint32_t> out;
    // Signed 64-bit arithmetic keeps the lower bound from wrapping when latest is small. Latest 3
    // gives at most 2 and 1, newest first; latest 1 or 0 gives an empty list, since serials stop
    // above 0.
    const std::int64_t n = latest;
    for (std::int64_t s = n - 1; s > n - 1 - kFellowshipHistorySeasons && s > 0; --s)
        out.push_back(static_cast<std::uint32_t>(s));
    return out;
}

// ---- rows

int PFellowshipUIChampionListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The record is taken only when id is null, that is, when the data is meant for this row
    // itself; otherwise the call goes on to the base unchanged.
    auto* row = id ? nullptr : UiRecord<SFlsChampionListItem>(param);
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    SetPaneText(GetChildByIndex(1), CFellowshipClient::GetRegionName(static_cast<int>(row->region)));
    SetPaneText(GetChildByIndex(2), LobbyFormat(u"<font color='lightblue'>%d</font> 점", static_cast<int>(row->points)));
    // Rank 0 means unranked and is shown as a dash instead of a number.
    SetPaneText(GetChildByIndex(3),
                row->rank ? LobbyFormat(u"%d 위", static_cast<int>(row->rank)) : LobbyText(u"- 위"));
    UiShow(GetChildByIndex(0), row->stripe != 0);
    return CInrCtrl::OnChildItemData(id, param);
}

int PFellowshipUIHistoryListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : UiRecord<SFlsHistoryItem>(param);
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    // A region outside 0 to kRegions - 1 marks a filler row: points, rank and stripe are blanked,
    // while the region name and the text are still set from the record.
    const bool empty = row->region >= static_cast<std::uint32_t>(Fellowship::kRegions);
    SetPaneText(GetChildByIndex(1), CFellowshipClient::GetRegionName(static_cast<int>(row->region)));
    SetPaneText(GetChildByIndex(2), row->text);
    SetPaneText(GetChildByIndex(3),
                empty ? u"" : LobbyFormat(u"<font color='lightblue'>%d</font> 점", static_cast<int>(row->points)));
    SetPaneText(GetChildByIndex(4), empty ? u"" : LobbyFormat(u"%d 위", static_cast<int>(row->rank)));
    UiShow(GetChildByIndex(0), !empty && row->stripe != 0);
    return CInrCtrl::OnChildItemData(id, param);
}

PFellowshipUIMemberListItem::PFellowshipUIMemberListItem()
{
    // OnChildItemData fetches child 0 as a CImgDuoLayer for the badge, so the child has to be
    // created as that type.
    RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {0});
}

int PFellowshipUIMemberListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : UiRecord<SFlsMemberListItem>(param);
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    // An empty nickname marks a filler row, whose number columns are left blank instead of showing
    // zeros.
    const bool empty = row->nickname.empty();
    SetBadgeImage(this, GetChild<CImgDuoLayer>(0), GetChildByIndex(1), static_cast<std::int32_t>(row->badgeCode),
                  static_cast<std::int32_t>(row->badgeArg1), static_cast<std::int32_t>(row->badgeArg2), u"");
    // The nickname is escaped before the grade image is appended. In the other order the image tag
    // would be escaped too and appear as text; without escaping, a nickname could act as markup.
    std::u16string nick = EscapeMarkupText(row->nickname);
    // Grade 5 is the leader, who cannot leave before naming another one (see OnChildBtnClicked of
    // the member section); grade 4 gets its own mark and lower grades get none.
    if (row->grade == 5)
        nick += u"<img>fellowship\\_master.tga</img>";
    else if (row->grade == 4)
        nick += u"<img>fellowship\\_master1.tga</img>";
    SetPaneText(GetChildByIndex(2), nick);
    SetPaneText(GetChildByIndex(3),
                empty ? u"" : LobbyFormat(u"<img>accomplishments\\_lvl.tga</img>%d", static_cast<int>(row->level)));
    SetPaneText(GetChildByIndex(4), empty ? u"" : LobbyFormat(u"%d", static_cast<int>(row->score)));
    SetPaneText(GetChildByIndex(5), empty ? u"" : LobbyFormat(u"%d", static_cast<int>(row->seasonPoints)));
    SetPaneText(GetChildByIndex(6), empty ? u"" : LobbyFormat(u"%d", static_cast<int>(row->userValue)));
    SetPaneText(GetChildByIndex(7), CFellowshipClient::GetRegionName(static_cast<int>(row->region)));
    return CInrCtrl::OnChildItemData(id, param);
}

// Columns count from 1 in their own order and are not the row's child indexes: the level is column
// 1 here but child 3 in the row. Numbers are compared as signed 32-bit values. An unknown column
// gives each row the same empty key, so it does not tell rows apart.
SSortKey GetSortKey(const SFlsMemberListItem& item, int column)
{
    switch (column) {
    case 1: return SSortKey(static_cast<std::int32_t>(item.level));
    case 2: return SSortKey(ZXStringW(item.nickname.c_str(), static_cast<int>(item.nickname.size())));
    case 3: return SSortKey(static_cast<std::int32_t>(item.score));
    case 4: return SSortKey(static_cast<std::int32_t>(item.seasonPoints));
    case 5: return SSortKey(static_cast<std::int32_t>(item.userValue));
    case 6: return SSortKey(static_cast<std::int32_t>(item.region));
    default: return SSortKey(ZXStringW());
    }
}

// ---- the championship section

PFellowshipUIChampionship::PFellowshipUIChampionship()
{
    RegisterChildCreator(&NewPane<PFellowshipUIChampionList>, SStaticID {kList});
}

// The flag flips even when the children are absent, and the new state is returned as 1 for
// collapsed. The plus image stands for a collapsed list, the minus image for an open one.
int PFellowshipUIChampionship::ToggleCollapsed()
{
    m_collapsed = !m_collapsed;
    CPane* toggle = GetChildByIndex(kToggle);
    CPane* list = GetChildByIndex(kList);
    if (toggle && list) {
        toggle->SetBkImage(m_collapsed ? kUiPlus : kUiMinus, 0, 0);
        UiShow(list, !m_collapsed);
    }
    return m_collapsed ? 1 : 0;
}

// Rebuilds the list from scratch with one row per region, ranked or not, unlike the history, which
// skips regions without a rank. Called with the team's own statistics during a running season, and
// with the queried result otherwise.
void PFellowshipUIChampionship::SetScores(const Fellowship::SStatistics& scores)
{
    auto* list = GetChild<PFellowshipUIChampionList>(kList);
    if (!list)
        return;
    list->Items().RemoveAll();
    for (int r = 0; r < Fellowship::kRegions; ++r) {
        ZRef<SFlsChampionListItem> row = new SFlsChampionListItem();
        row->region = static_cast<std::uint32_t>(r);
        // Both groups are indexed by region: group 0 holds the points, group 1 the ranks.
        row->points = scores.groups[0][r];
        row->rank = scores.groups[1][r];
        row->stripe = r % 2 == 0 ? 1 : 0;
        list->Items().Add(row);
    }
    list->RefreshItems(1);
}

// ---- the history section

PFellowshipUIHistory::PFellowshipUIHistory()
{
    RegisterChildCreator(&NewPane<PFellowshipUIHistoryLList>, SStaticID {kLarge});
    RegisterChildCreator(&NewPane<PFellowshipUIHistorySList>, SStaticID {kSmall});
}

// Two independent flags decide what is visible: m_collapsed hides both lists, and m_large picks
// which of them shows when open. At most one list is visible, and collapsing does not lose the
// chosen size.
int PFellowshipUIHistory::ToggleCollapsed()
{
    m_collapsed = !m_collapsed;
    CPane* toggle = GetChildByIndex(kToggle);
    CPane* large = GetChildByIndex(kLarge);
    CPane* small = GetChildByIndex(kSmall);
    if (!toggle || !large || !small)
        return m_collapsed ? 1 : 0;
    toggle->SetBkImage(m_collapsed ? kUiPlus : kUiMinus, 0, 0);
    UiShow(large, !m_collapsed && m_large);
    UiShow(small, !m_collapsed && !m_large);
    return m_collapsed ? 1 : 0;
}

// Swaps the large and the small list and moves the header to match: with the small list, the
// toggle and the title sit kFellowshipHistoryDrop lower than with the large one. A collapsed
// section stays collapsed and only remembers the new size.
int PFellowshipUIHistory::ToggleLarge()
{
    m_large = !m_large;
    CPane* toggle = GetChildByIndex(kToggle);
    CPane* title = GetChildByIndex(kTitle);
    // The places are measured once, before the first move, and later positions are computed from
    // them. Measuring on each call would add the drop again and again.
    if (toggle && title && !m_measured) {
        m_toggleRect = toggle->GetRect();
        m_titleRect = title->GetRect();
        m_measured = true;
    }
    const int drop = m_large ? 0 : kFellowshipHistoryDrop;
    if (toggle)
        toggle->SetPosition(m_toggleRect.left, m_toggleRect.top + drop, 0);
    if (title)
        title->SetPosition(m_titleRect.left, m_titleRect.top + drop, 0);
    // The list going out is hidden first, then the other one is shown unless the section is
    // collapsed.
    UiShow(GetChildByIndex(m_large ? kSmall : kLarge), false);
    UiShow(GetChildByIndex(m_large ? kLarge : kSmall), !m_collapsed);
    return m_large ? 1 : 0;
}

// Rebuilds both lists from the seasons received so far, newest first, one row per ranked region.
// It runs again after each history answer, so answers may arrive in any order, and a season not
// yet in the map is simply passed over.
void PFellowshipUIHistory::Fill(const std::map<std::uint32_t, SFellowshipSeasonHistory>& history)
{
    auto* large = GetChild<PFellowshipUIHistoryLList>(kLarge);
    auto* small = GetChild<PFellowshipUIHistorySList>(kSmall);
    if (large)
        large->Items().RemoveAll();
    if (small)
        small->Items().RemoveAll();
    int count = 0;
    bool stripe = true;
    // Every ranked region is kept: the large list pages, so nothing of a
    // fellowship ranked in many regions is dropped.
    for (std::uint32_t s : FellowshipHistorySerials(FellowshipLatestSeasonSerial())) {
        auto it = history.find(s);
        if (it == history.end())
            continue;
        const Fellowship::Season& season = it->second.season;
        for (int r = 0; r < Fellowship::kRegions; ++r) {
            if (it->second.scores.groups[1][r] == 0)
                continue;
            ZRef<SFlsHistoryItem> row = new SFlsHistoryItem();
            row->region = static_cast<std::uint32_t>(r);
            row->points = it->second.scores.groups[0][r];
            row->rank = it->second.scores.groups[1][r];
            // The stripe alternates over rows added, not over regions, and runs on across seasons:
            // rows for regions 0, 3 and 5 get 1, 0, 1.
            row->stripe = stripe ? 1 : 0;
            row->text = LobbyFormat(u"<font color='green'>%s</font>  %d.%02d.%02d - %02d.%02d",
                                    EscapeMarkupText(ToU16String(season.name)), int(season.start.wYear),
                                    int(season.start.wMonth), int(season.start.wDay), int(season.end.wMonth),
                                    int(season.end.wDay));
            stripe = !stripe;
            if (large)
                large->Items().Add(row);
            // The small list takes only the first kFellowshipHistorySmallRows rows, counted over
            // all seasons. It gets its own copy of each, so the two lists never share a row
            // object.
            if (small && count < kFellowshipHistorySmallRows)
                small->Items().Add(ZRef<SFlsHistoryItem>(new SFlsHistoryItem(*row)));
            ++count;
        }
    }
    if (large)
        large->RefreshItems(0);
    if (small)
        small->RefreshItems(0);
}

// ---- the member section

PFellowshipUIMember::PFellowshipUIMember()
{
    RegisterChildCreator(&NewPane<PFellowshipUIMemberList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

// Joins two sources: userInfos gives the nickname, badge and level, the team gives the score,
// points and grade. Only players found in both get a row, so the list grows as the records arrive.
// A null team empties the list and shows a count of 0.
void PFellowshipUIMember::FillMembers(const Fellowship::Team* team)
{
    auto* list = GetChild<PFellowshipUIMemberList>(kList);
    if (!list)
        return;
    list->Items().RemoveAll();
    const COBPermanentData* data = COBPermanentData::Published();
    if (team) {
        for (const auto& [csn, info] : userInfos) {
            ZRef<Fellowship::Member>* member = team->members.Lookup(static_cast<long>(csn));
            if (!member || !*member)
                continue;
            const Fellowship::Member& m = **member;
            ZRef<SFlsMemberListItem> row = new SFlsMemberListItem();
            // A player without the badge entry keeps the row's initial badge values.
            if (const FreeData* badge = info.freeData.Lookup(CFellowshipClient::kBadgeFreeDataKey)) {
                row->badgeCode = static_cast<std::uint32_t>(badge->m_nArg1);
                row->badgeArg1 = static_cast<std::uint32_t>(badge->arg2);
                row->badgeArg2 = static_cast<std::uint32_t>(badge->arg3);
            }
            row->nickname = ToU16String(info.profile.GetNickname());
            const auto experience = static_cast<std::int16_t>(info.profile.GetExperience());
            // The level is derived from experience through the permanent data; while that is not
            // published, 0 is shown.
            row->level = data ? static_cast<std::uint32_t>(data->GetManagerLevel(experience)) : 0;
            row->score = m.value;
            row->seasonPoints = UiSum(m.statistics);
            // The sixth column: the member's team points from the result.
            row->userValue = info.profile.teamPoints;
            row->region = m.last;
            row->grade = static_cast<std::uint32_t>(m.grade);
            list->Items().Add(row);
        }
    }
    list->RefreshItems(1);
    // Counts the rows in the list, not the team's members, so the number rises while records are
    // still coming in.
    SetPaneText(GetChildByIndex(kCount), LobbyFormat(u"총  <font color='red'>%d</font> 명", list->ItemCount()));
}

// Handles the leave button and hands any other button to the base. Grades 3 and 4 are asked to
// confirm, grade 5 is told to appoint another leader first, and any other grade gets no reaction.
int PFellowshipUIMember::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kLeave))
        return Auto::OnChildBtnClicked(id, param);
    // The popup closes under this handler: keep both alive until it returns.
    ZRef<CPane> keep(this);
    ZRef<CPane> popup(GetParent());
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::Member& own = model->GetMember();
    if (own.grade == 3 || own.grade == 4) {
        const bool yes = LobbyHost().ShowMessage(
            LobbyText(u"정말로 이 원정대에서 <font color='red'>탈퇴</font> 하시겠습니까?"), 3);
        // The member record is read again after the question, because membership or grade can
        // change while the message is open. Someone raised to grade 5 in the meantime sends
        // nothing.
        const Fellowship::Member& now = model->GetMember();
        if (yes && now.IsMember() && (now.grade == 3 || now.grade == 4)) {
            CSendPacket p(kUiCommand);
            p.WriteU32(now.memberId);
            p.WriteU8(kUiLeave);
            SendPacket(p, 0, 0);
            LogInfo("[PFellowshipUserInfo] leave sent");
            // The popup closes as soon as the request is sent, without waiting for the answer.
            if (popup)
                popup->Close();
        }
        return Auto::OnChildBtnClicked(id, param);
    }
    if (own.grade == 5)
        LobbyHost().ShowMessage(
            LobbyText(u"원정대 관리 메뉴에서\n 다른 사람을 원정대장으로 임명해야\n 탈퇴하실 수 있습니다."), 1);
    return 1;
}

// ---- the popup

PFellowshipUserInfo::PFellowshipUserInfo() : Base(kFellowshipUserInfoLayout, kUiLayoutFlags)
{
    RegisterChildCreator(&NewPane<PFellowshipUIChampionship>, SStaticID {kChampionship});
    RegisterChildCreator(&NewPane<PFellowshipUIHistory>, SStaticID {kHistory});
    RegisterChildCreator(&NewPane<PFellowshipUIMember>, SStaticID {kMembers});
}

int PFellowshipUserInfo::OnInitialUpdate()
{
    // The same pair of calls as a click on the championship toggle in OnLButtonUp, so the
    // championship's open state and the history's size change together from the start.
    if (auto* c = GetChild<PFellowshipUIChampionship>(kChampionship))
        c->ToggleCollapsed();
    if (auto* h = GetChild<PFellowshipUIHistory>(kHistory))
        h->ToggleLarge();
    return Base::OnInitialUpdate();
}

// The fields go out in this order: sub-code, fellowship id, season serial. The answer arrives in
// OnInfoReply under the same sub-code and repeats the id and serial, which is how it is matched to
// its request.
void PFellowshipUserInfo::SendSeasonQuery(std::uint32_t id, std::uint32_t serial)
{
    CSendPacket p(kUiQuery);
    p.WriteU8(kUiSeasonResult);
    p.WriteU32(id);
    p.WriteU32(serial);
    SendPacket(p, 0, 0);
}

// Fills the popup along one of two paths: the player's own fellowship is drawn at once from the
// model, any other is requested and drawn when OnInfoReply receives it. Both paths then ask for
// the past seasons. The popup must have been created first, since its children are used here.
void PFellowshipUserInfo::Open(std::uint32_t id)
{
    // The signed comparison rejects 0 and also ids from 0x80000000 up, which turn negative.
    if (static_cast<std::int32_t>(id) < 1)
        return;
    // Set before any query goes out, because OnInfoReply drops season results whose id differs
    // from it.
    m_shownFellowshipId = id;
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    PFellowshipUIMember* members = Members();
    CPane* leave = members ? members->GetChildByIndex(PFellowshipUIMember::kLeave) : nullptr;
    const Fellowship::Team* own = model->MyTeam();
    // The shortcut needs the whole set: matching id, a valid membership, the team data and the
    // team with its members. If one is missing, the fellowship is requested like a foreign one.
    if (id == model->MyFellowshipId() && model->GetMember().IsMember() && model->GetMyTeamData() && own) {
        ShowTeamData(model->GetMyTeamData());
        const std::uint32_t me = FellowshipOwnCsn();
        bool among = false;
        if (members) {
            members->userInfos.clear();
            for (const auto& e : own->members) {
                const auto csn = static_cast<std::uint32_t>(e.key);
                // Members whose record the model does not hold are left out of the map and
                // therefore get no row.
                if (const SUserInfoResult* info = model->FindMemberInfo(csn))
                    members->userInfos.insert_or_assign(csn, *info);
                // An own number of 0 means it is not known and must not match a member, or the
                // leave button would appear wrongly.
                among = among || (me != 0 && csn == me);
            }
            members->FillMembers(own);
        }
        UiShow(leave, among);
        LogInfo("[PFellowshipUserInfo] own fellowship %u shown", id);
    } else {
        // An otherwise unfilled team that carries just the requested id: OnInfoReply compares it
        // with the answer and accepts only the fellowship asked for last.
        m_team = new Fellowship::Team();
        m_team->data.values[0] = id;
        SendPacket(CFellowshipClient::TeamRequest(id), 0, 0);
        UiShow(leave, false);
        LogInfo("[PFellowshipUserInfo] fellowship %u asked", id);
    }
    for (std::uint32_t s : FellowshipHistorySerials(FellowshipLatestSeasonSerial()))
        SendSeasonQuery(id, s);
}

// Fills the header and picks the source of the championship scores. During a running season they
// come with the team data; otherwise the previous season is queried and its result reaches
// SetScores through OnInfoReply. Null data changes nothing.
void PFellowshipUserInfo::ShowTeamData(const Fellowship::TeamData* data)
{
    if (!data)
        return;
    // The texts are picked by position: 0 leader, 1 front mark, 2 back mark, 3 name, 4 message.
    if (CPane* back = GetChildByIndex(kMarkBack))
        back->SetBkImage(FellowshipMarkBackPath(ToU16String(data->texts[2]), 0), 0, 0);
    if (CPane* front = GetChildByIndex(kMarkFront))
        front->SetBkImage(FellowshipMarkFrontPath(ToU16String(data->texts[1]), 0), 0, 0);
    CPane* name = GetChildByIndex(kName);
    SetPaneText(name, FellowshipNameWithBuff(ToU16String(data->texts[3]), data->tail[1]));
    if (name && data->tail[1] == Fellowship::kShoutBuffCode)
        name->SetTooltipText(LobbyText(u"원정대의 함성 LP 50% 혜택 적용 중"));
    SetPaneText(GetChildByIndex(kLeader), EscapeMarkupText(ToU16String(data->texts[0])));
    SetPaneText(GetChildByIndex(kRank), LobbyFormat(u"<font color='lightblue'>%d</font> 위, <font "
                                                    u"color='lightblue'>%d</font> 점",
                                                    static_cast<int>(data->values2[1]),
                                                    static_cast<int>(data->values2[0])));
    SetPaneText(GetChildByIndex(kMotd), EscapeMarkupText(ToU16String(data->texts[4])));
    auto* championship = GetChild<PFellowshipUIChampionship>(kChampionship);
    if (!championship)
        return;
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    CPane* title = championship->GetChildByIndex(PFellowshipUIChampionship::kTitle);
    if (const Fellowship::Season* current = model->CurrentSeason(); UiRunning(current)) {
        SetPaneText(title, UiSeasonDates(*current) + u" / " + LobbyText(u"진행 중인 챔피언쉽"));
        championship->SetScores(data->statistics);
    } else if (const Fellowship::Season* previous = model->PreviousSeason()) {
        SetPaneText(title, UiSeasonDates(*previous) + u" / " + LobbyText(u"지난 챔피언쉽"));
        // With no season running, FellowshipLatestSeasonSerial returns this same id, so the answer
        // goes to the championship section and not to the history.
        SendSeasonQuery(data->values[0], static_cast<std::uint32_t>(previous->id));
    }
}

int PFellowshipUserInfo::OnLButtonDown(SInputEvent& e)
{
    int rx = 0, ry = 0;
    GetPosOnRoot(rx, ry);
    // The press point is kept in root coordinates, so that OnLButtonUp can compare it with
    // GetRectOnRoot of the nested toggles.
    m_downX = rx + e.x;
    m_downY = ry + e.y;
    return Base::OnLButtonDown(e);
}

int PFellowshipUserInfo::OnLButtonUp(SInputEvent& e)
{
    Base::OnLButtonUp(e);
    const auto inside = [&](CPane* p) {
        // The point of the press decides, not that of the release; an x of -1 stands for no press.
        return p && m_downX != -1 && p->GetRectOnRoot().Contains(m_downX, m_downY);
    };
    auto* championship = GetChild<PFellowshipUIChampionship>(kChampionship);
    auto* history = GetChild<PFellowshipUIHistory>(kHistory);
    if (championship && history && inside(championship->GetChildByIndex(PFellowshipUIChampionship::kToggle))) {
        // Both sections change in one step: the history switches between its large and small list
        // whenever the championship opens or closes. The history's own toggle only collapses the
        // history.
        championship->ToggleCollapsed();
        history->ToggleLarge();
    } else if (history && inside(history->GetChildByIndex(PFellowshipUIHistory::kToggle))) {
        history->ToggleCollapsed();
    }
    return 0;
}

void PFellowshipUserInfo::OnInfoReply(CInPacket& packet)
{
    const std::uint8_t sub = packet.ReadU8();
    // The second byte is the result, and 0 means failure with nothing further to read here.
    if (packet.ReadU8() == 0)
        return;
    if (sub == kUiTeamAnswer) {
        ZRef<Fellowship::Team> received = new Fellowship::Team();
        received->Read(packet);
        // An answer for a fellowship other than the one last requested is dropped, as is one that
        // arrives when none was requested.
        if (!m_team || m_team->data.values[0] != received->data.values[0])
            return;
        m_team = received;
        ShowTeamData(&m_team->data);
        // Old records are cleared before the new requests go out. OnUserInfo skips players already
        // in the map, so leftovers would block their fresh records.
        if (PFellowshipUIMember* members = Members())
            members->userInfos.clear();
        for (const auto& e : m_team->members)
            if (e.value)
                SendPacket(CFellowshipClient::MemberInfoRequest(e.value->values[0], e.value->values[1]), 0, 0);
        LogInfo("[PFellowshipUserInfo] fellowship %u came with %u members", m_shownFellowshipId,
                m_team->members.GetCount());
    } else if (sub == kUiSeasonResult) {
        const std::uint32_t id = packet.ReadU32();
        const std::uint32_t serial = packet.ReadU32();
        SFellowshipSeasonHistory entry;
        entry.season.Read(packet);
        Fellowship::ReadStatistics(packet, entry.scores);
        if (id != m_shownFellowshipId)
            return;
        const std::uint32_t latest = FellowshipLatestSeasonSerial();
        // With latest 7, a result for 7 fills the championship, one for 6 joins the history, and
        // one for 8 is ignored.
        if (serial == latest) {
            if (auto* championship = GetChild<PFellowshipUIChampionship>(kChampionship))
                championship->SetScores(entry.scores);
        } else if (serial < latest) {
            m_seasonHistory.insert_or_assign(serial, entry);
            if (auto* history = GetChild<PFellowshipUIHistory>(kHistory))
                history->Fill(m_seasonHistory);
        }
    }
}

// Takes one member's record and refills the list. Records are ignored when no team has been
// requested, when the player is not in that team, or when the player is already in the map, so a
// repeated answer causes no refill.
void PFellowshipUserInfo::OnUserInfo(CInPacket& packet)
{
    SUserInfoResult info;
    ReadUserTeamInfo(info, packet);
    PFellowshipUIMember* members = Members();
    const std::uint32_t csn = info.profile.GetUserId();
    if (!m_team || !members || !m_team->members.Lookup(static_cast<long>(csn)) || members->userInfos.count(csn))
        return;
    members->userInfos.insert_or_assign(csn, info);
    members->FillMembers(m_team.get());
    LogInfo("[PFellowshipUserInfo] record of member %u shown", csn);
}

int PFellowshipUserInfo::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    // The base may have read part of the packet even when it did not take it, so the position is
    // put back before the handlers read from the start. Both handled types still return 0 and are
    // not reported as taken.
    packet.SetReadPos(start);
    if (type == kUiInfo)
        OnInfoReply(packet);
    else if (type == kUiUserInfo)
        OnUserInfo(packet);
    return 0;
}

int PFellowshipUserInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only the log line is added here; the click itself is handled by the base.
    if (CPaneID::IsDirect(id, kCloseButtonIndex))
        LogInfo("[PFellowshipUserInfo] closed (fellowship %u)", m_shownFellowshipId);
    return Base::OnChildBtnClicked(id, param);
}

PFellowshipUserInfo* OpenFellowshipUserInfo(std::uint32_t id)
{
    ZRef<PFellowshipUserInfo> popup = new PFellowshipUserInfo();
    if (!popup->Create()) {
        LogError("[PFellowshipUserInfo] the layout did not open");
        return nullptr;
    }
    // Open comes after Create, because it fills children that exist only then. The pointer
    // returned below carries no reference of its own.
    popup->Open(id);
    return popup.get();
}
