// The my-club panel's club league tab.
#include "client/screens/club/clubleague.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/handlers/clubmessages.h"
#include "client/net/packet.h"
#include "client/screens/club/clubleaguepanes.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubmanagement.h"
#include "client/screens/club/memberlist.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

using namespace Club;

namespace {

constexpr char16_t kNoneText1[] = u"현재 개최된 클럽 리그가 없습니다.";
constexpr char16_t kNoneText2[] =
    u"클럽 리그는 클럽 멤버들이 참가하여 실력을 겨루는 리그 형식의 대회 입니다.\n클럽 리그 참가비는 전액 상금으로 축적되며 많은 "
    u"멤버가 참가할수록 보상은 증가합니다.\n<font color=blue>클럽 리그에 참가하여 클럽 최강자의 자리에 도전해 보세요!</font>";
constexpr char16_t kNoneText3[] = u"클럽 리그는 클럽장과 부클럽장이 개최할 수 있습니다.";
constexpr char16_t kEntryAbout[] = u"클럽 리그는 클럽 멤버들이 참가하여 실력을 겨루는 리그 형식의 대회입니다.\n";
constexpr char16_t kEntryAbout2[] = u"클럽 리그 참가비는 전액 상금으로 축적되어 많은 멤버가 참가할수록 보상은 증가합니다.\n";
constexpr char16_t kEntryAbout3[] = u"<font color = 'blue'>클럽 리그에 참가하여 클럽 최강자의 자리에 도전해 보세요!</font>";
constexpr char16_t kEntryRule[] = u"총 <font color = 'blue'> %d명 </font> 이상 참가해야 리그를 개최할 수 있습니다.\n";
constexpr char16_t kEntryRule2[] =
    u"참가신청 취소 시 즉시 LP가 반환되며, 인원이 부족하여 리그가 취소될 경우,\n선물함에서 참가비를 돌려받을 수 있습니다.\n";
constexpr char16_t kEntryRule3[] = u"리그 참가를 원하시면 <font color = 'blue'> 참가신청 </font> 버튼을 클릭해 주세요.";
constexpr char16_t kEntryCountdownText[] = u"리그 개최까지 <font color = 'yellow'> %s</font> 남았습니다.";
constexpr char16_t kEntryCountText[] = u"총 참가 신청자\t<font color = 'yellow'>%d명</font>";
constexpr char16_t kEntryAsk[] =
    u"클럽리그에 참가하려면  <font color = 'green'>%sLP</font>를 지불해야 합니다.\n참가를 취소할 경우 참가비를 돌려받을 수 "
    u"있습니다.\n\n단, 참가비는 클럽에서 탈퇴하거나\n추방당해도 돌려받을 수 없으며,\n클럽이 해체될 경우에도 돌려받을 수 "
    u"없습니다.\n클럽리그에 참가하시겠습니까?";
constexpr char16_t kLeagueCancelAsk[] =
    u"참가 취소 시 참가 비용을 돌려받습니다.\n참가 취소 후 재 신청도 가능합니다.\n클럽 리그 참가를 취소하시겠습니까?";
constexpr char16_t kNoMember[] = u"경기 가능한 멤버가 없습니다.\n\n접속한 멤버가 초대를 받을 수 없는 화면에 있거나\n입장 "
                                 u"불가능한 채널에 있을 경우 경기를 할 수 없습니다.";
constexpr char16_t kPlaceLabels[4][4] = {u"우승", u"준우승", u"3위", u"4위"};

// The record's values by meaning.
enum : int { kRecRank = 2, kRecCsn = 3, kRecPoints = 4, kRecGames = 5 };

std::int32_t Serial(const SClubLeague& l) { return l.Stage(); }
int Participants(const SClubLeague& l) { return static_cast<int>(l.entries.GetCount()); }

bool FullMember()
{
    const CClubManager_Client& m = ClubModel();
    return static_cast<std::int32_t>(m.MyClubId()) >= 1 && m.MyGrade() >= 1 && m.MyGrade() <= 4 && m.MyState() == 2;
}

// The current league when it is the user's club's and has a serial.
SClubLeague* OwnLeague()
{
    CClubManager_Client& m = ClubModel();
    SClubLeague& l = m.League(0);
    return l.ClubId() == m.MyClubId() && m.MyClubId() != 0 && Serial(l) != -1 ? &l : nullptr;
}

std::u16string Number(std::int64_t n) { return ToU16String(FormatNumberWithCommas(static_cast<int>(n))); }

const SClubLeagueRecord* OwnEntry(const SClubLeague& l)
{
    return l.entries.Lookup(static_cast<int>(ClubLobbyServices().ownUser()));
}

} // namespace

namespace ClubRules {

int LeagueTabPane(const SClubLeague& league, std::uint32_t myClub, const SYSTEMTIME& now, bool& reset)
{
    reset = false;
    if (league.ClubId() != myClub || myClub == 0 || league.Stage() == -1)
        return kLeagueNonePane;
    const int status = GetLeagueStatus(league, now);
    if (status == 0)
        return kLeagueEntryPane;
    if (static_cast<int>(league.entries.GetCount()) >= kClubLeagueMinParticipants)
        return kLeagueInfoPane;
    reset = true;
    return kLeagueNonePane;
}

bool LeagueNoticeDue(const FreeData* seen, std::uint32_t club, std::int32_t serial, int kind)
{
    return !seen || static_cast<std::uint32_t>(seen->m_nArg1) != club || seen->arg2 != serial || seen->arg3 != kind;
}

int LeagueResultPopup(std::uint32_t final, std::uint32_t rank, std::uint32_t prize)
{
    if (final != 1)
        return 0;
    if (prize > 0 && rank == 0)
        return 1;
    if (prize > 0 && rank >= 1 && rank <= 3)
        return 2;
    return 3;
}

int LeagueMaxPlays(int participants) { return participants <= 10 ? 3 : participants <= 20 ? 2 : 1; }

std::vector<SLeagueCandidate> LeagueCandidates(const SClubLeague& league, const std::vector<SClubMemberInfo>& members,
                                               std::uint32_t me, int maxPlays,
                                               const std::function<std::uint32_t(std::uint32_t csn)>& plays)
{
    std::vector<SLeagueCandidate> out;
    for (auto& p : league.entries) {
        const std::uint32_t csn = p.value.values[kRecCsn];
        if (csn == me)
            continue;
        const auto member = std::find_if(members.begin(), members.end(),
                                         [&](const SClubMemberInfo& m) { return m.UserId() == csn; });
        if (member == members.end() || member->online != 1)
            continue;
        const std::uint32_t played = plays(csn);
        char name[128] = {};
        WideToUtf8(ToU16String(member->name).c_str(), name, sizeof name);
        if (static_cast<int>(played) < maxPlays) {
            out.push_back({member->head[1], csn, ToU16String(member->name)});
            LogInfo("[PClubMyClubLeagueInfo::OnChildBtnClicked] insert usn-%u, csn-%u, name-%s, matchingcnt-%u",
                    member->head[1], csn, name, played);
        } else {
            LogInfo("[PClubMyClubLeagueInfo::OnChildBtnClicked] pass usn-%u, csn-%u, name-%s, matchingcnt-%u",
                    member->head[1], csn, name, played);
        }
    }
    return out;
}

void ShuffleCandidates(std::vector<SLeagueCandidate>& c, std::mt19937& random)
{
    if (c.empty())
        return;
    std::uniform_int_distribution<std::size_t> pick(0, c.size() - 1);
    for (int pass = 0; pass < 10; ++pass)
        for (std::size_t i = 0; i < c.size(); ++i)
            std::swap(c[i], c[pick(random)]);
}

} // namespace ClubRules

// ---------------------------------------------------------------- no league

int PClubMyClubLeagueNone::OnInitialUpdate()
{
    ClubSetText(GetChildByIndex(kLeagueNoneText1), Localized(kNoneText1));
    ClubSetText(GetChildByIndex(kLeagueNoneText2), Localized(kNoneText2));
    ClubSetText(GetChildByIndex(kLeagueNoneText3), Localized(kNoneText3));
    return CInrCtrl::OnInitialUpdate();
}

void PClubMyClubLeagueNone::OnUpdate()
{
    const std::int32_t grade = ClubModel().MyGrade();
    const bool opens = grade == 1 || grade == 2;
    ClubShowChild(this, kLeagueNoneText3, !opens);
    ClubShowChild(this, kLeagueNoneOpen, opens);
}

int PClubMyClubLeagueNone::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kLeagueNoneOpen))
        return CInrCtrl::OnChildBtnClicked(id, param);
    ClubManagementServices().openLeagueOpening();
    return 1;
}

// ---------------------------------------------------------------- the entry period

int PClubMyClubLeagueSubscription::OnInitialUpdate()
{
    m_clock = ClubLobbyServices().serverTime();
    ClubSetText(GetChildByIndex(kEntryText2), Localized(kEntryAbout) + Localized(kEntryAbout2) + Localized(kEntryAbout3));
    ClubSetText(GetChildByIndex(kEntryText3),
                ClubFormat(kEntryRule, kClubLeagueMinParticipants) + Localized(kEntryRule2) + Localized(kEntryRule3));
    Countdown(false);
    ClubSetText(GetChildByIndex(kEntryCount), ClubFormat(kEntryCountText, 0));
    const int r = CInrCtrl::OnInitialUpdate();
    OnUpdate();
    return r;
}

void PClubMyClubLeagueSubscription::OnUpdate()
{
    const SClubLeague* league = OwnLeague();
    if (!league) {
        ClubShowChild(this, kEntryApply, false);
        ClubShowChild(this, kEntryCancel, false);
        return;
    }
    ClubSetText(GetChildByIndex(kEntryCount), ClubFormat(kEntryCountText, Participants(*league)));
    const bool entered = OwnEntry(*league) != nullptr;
    ClubShowChild(this, kEntryApply, !entered);
    ClubShowChild(this, kEntryCancel, entered);
}

void PClubMyClubLeagueSubscription::Countdown(bool fromTimer)
{
    const SClubLeague* league = OwnLeague();
    if (!league)
        return;
    KillTimer(kClubLeagueCountdownTimer);
    ClubSetText(GetChildByIndex(kEntryCountdown),
                ClubFormat(kEntryCountdownText, ClubLeague::TimeLeft(m_clock, league->dates[ClubLeague::kLeagueStart])));
    if (IsVisible() && fromTimer && GetLeagueStatus(*league, m_clock) != 0) {
        ClubModel().RequestLeagueRecord(league->ClubId());
        return;
    }
    SetTimer(kClubLeagueCountdownTimer, kClubLeagueCountdownMs, 0);
}

void PClubMyClubLeagueSubscription::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kClubLeagueCountdownTimer) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    AddSecondsToSystemTime(m_clock, 60);
    Countdown(true);
}

int PClubMyClubLeagueSubscription::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const bool apply = CPaneID::IsDirect(id, kEntryApply), cancel = CPaneID::IsDirect(id, kEntryCancel);
    if (!apply && !cancel)
        return CInrCtrl::OnChildBtnClicked(id, param);
    const SClubLeague* league = OwnLeague();
    if (!league)
        return 1;
    const std::u16string question =
        apply ? ClubFormat(kEntryAsk, Number(league->values[ClubLeague::kLeagueFee])) : Localized(kLeagueCancelAsk);
    if (!ClubLobbyServices().ask(question))
        return 1;
    CSendPacket out(kClubLeagueEntryRequest);
    out.WriteU32(league->ClubId());
    out.WriteU32(static_cast<std::uint32_t>(Serial(*league)));
    out.WriteU32(apply ? 1 : 0);
    SendPacket(out, kClubLeagueEntryMessage, kClubLeagueEntryTimeoutMs);
    LogInfo("[PClubMyClubLeagueSubscription] %s league %d (266)", apply ? "entry to" : "entry cancelled for",
            Serial(*league));
    return 1;
}

int PClubMyClubLeagueSubscription::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    const int r = CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kClubLeagueRecordMessage) {
        m_clock = ReadSystemTime(packet);
        packet.SetReadPos(at);
        Countdown(false);
    } else if (type == kClubLeagueEntryMessage) {
        OnUpdate();
    }
    return r;
}

// ---------------------------------------------------------------- the league

std::mt19937& PClubMyClubLeagueInfo::Random()
{
    static std::mt19937 random {std::random_device {}()};
    return random;
}

int PClubMyClubLeagueInfoListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* r = dynamic_cast<SClubLeagueRecord*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r)
        return 1;
    const bool own = r->Key() == static_cast<std::int32_t>(ClubLobbyServices().ownUser());
    const auto value = [r](int v) { return static_cast<std::int32_t>(r->values[v]); };
    for (int c = 0; c < kLeagueRowColumns; ++c) {
        auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(c));
        if (!t)
            continue;
        std::u16string text;
        if (c == kLeagueRowRank)
            text = value(kRecGames) == 0 ? u"-" : Number(value(kRecRank) + 1);
        else if (c == kLeagueRowName)
            text = EscapeMarkupText(ToU16String(r->name));
        else
            text = Number(value(kRecPoints + c - kLeagueRowPoints));
        t->SetText(text, 1);
        t->SetFontColor(own ? kOwnRowColour : kOtherRowColour);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PClubMyClubLeagueInfoList::PClubMyClubLeagueInfoList()
{
    for (int i = 0; i < kLeagueInfoRows; ++i)
        RegisterChildCreator(&NewPane<PClubMyClubLeagueInfoListItem>, SStaticID {i});
}

int PClubMyClubLeagueInfoRank::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kLeagueRankRewardInfo))
        return CInrCtrl::OnChildBtnClicked(id, param);
    ZRef<PClubLeagueRewardInfoPopup> popup = new PClubLeagueRewardInfoPopup();
    if (!popup->Create())
        return 1;
    LogInfo("[PClubMyClubLeagueInfoRank] prize rules shown");
    popup->DoModal();
    return 1;
}

PClubMyClubLeagueInfo::PClubMyClubLeagueInfo()
{
    RegisterChildCreator(&NewPane<PClubMyClubLeagueInfoList>, SStaticID {kLeagueInfoList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kLeagueInfoPager});
    RegisterChildCreator(&NewPane<PClubMyClubLeagueInfoRank>, SStaticID {kLeagueInfoRank});
}

void PClubMyClubLeagueInfo::FillStandings()
{
    const SClubLeague* league = OwnLeague();
    PClubMyClubLeagueInfoList* list = List();
    if (!league || !list)
        return;
    list->Items().RemoveAll();
    for (const SClubLeagueRecord& r : RankedStandings(*league))
        list->Items().Add(ZRef<SClubLeagueRecord>(new SClubLeagueRecord(r)));
    list->RefreshItems(1);
}

int PClubMyClubLeagueInfo::OnInitialUpdate()
{
    const int r = PClubMyClubLeagueInfoBase::OnInitialUpdate();
    ClubShowChild(this, kLeagueInfoOver, false);
    FillStandings();
    FillTexts();
    FillRanks();
    return r;
}

void PClubMyClubLeagueInfo::OnUpdate()
{
    FillRanks();
    FillTexts();
    PClubMyClubLeagueInfoBase::OnUpdate();
}

void PClubMyClubLeagueInfo::FillTexts()
{
    const SClubLeague* league = OwnLeague();
    if (!league)
        return;
    int online = 0;
    for (auto& p : league->entries)
        if (const SClubMemberInfo* m = ClubModel().FindMember(p.value.values[kRecCsn]))
            online += m->online == 1 ? 1 : 0;
    const bool over = GetLeagueStatus(*league, ClubLobbyServices().serverTime()) == 2;
    std::u16string participants =
        over ? ClubFormat(u"%d 명", Participants(*league))
             : ToU16String(ZXStringW::Formatted(Localized(u"%d 명 /  <font color = 'red'>%d</font> 명 접속중").c_str(),
                                                Participants(*league), online));
    ClubSetText(GetChildByIndex(kLeagueInfoParticipants), participants);
    SYSTEMTIME end = league->dates[ClubLeague::kLeagueEnd];
    SubtractSecondsFromSystemTime(end, 180);
    const SYSTEMTIME& start = league->dates[ClubLeague::kLeagueStart];
    ClubSetText(GetChildByIndex(kLeagueInfoPeriod),
                ToU16String(ZXStringW::Formatted(u"%d.%02d.%02d ~ %d.%02d.%02d", start.wYear, start.wMonth, start.wDay,
                                                 end.wYear, end.wMonth, end.wDay)));
}

void PClubMyClubLeagueInfo::FillRanks()
{
    const SClubLeague* league = OwnLeague();
    CPane* rank = GetChildByIndex(kLeagueInfoRank);
    if (!league) {
        for (int c : {kLeagueInfoRank, kLeagueInfoStart, kLeagueInfoHidden, kLeagueInfoOpen})
            ClubShowChild(this, c, false);
        return;
    }
    ClubShowChild(this, kLeagueInfoRank, true);
    const bool over = GetLeagueStatus(*league, ClubLobbyServices().serverTime()) == 2;
    std::u16string texts[4];
    if (over) {
        for (std::u16string& t : texts)
            t = u"-";
        std::vector<SClubLeagueRecord> ranked;
        for (const SClubLeagueRecord& r : RankedStandings(*league))
            if (static_cast<std::int32_t>(r.values[kRecPoints]) > 0)
                ranked.push_back(r);
        for (std::size_t i = 0, place = 0; i < ranked.size() && place < 4;) {
            std::size_t k = 1;
            while (i + k < ranked.size() && ranked[i + k].values[kRecRank] == ranked[i].values[kRecRank])
                ++k;
            texts[place] = ClubLeague::SharedPlaceName(ToU16String(ranked[i].name), static_cast<int>(k));
            place += k;
            i += k;
        }
    } else {
        for (int p = 0; p < 4; ++p)
            if (league->values[ClubLeague::kLeaguePrize1 + p] > 0)
                texts[p] = Number(league->values[ClubLeague::kLeaguePrize1 + p]) + u" LP     ";
    }
    if (rank) {
        ClubSetText(rank->GetChildByIndex(kLeagueRankTitle), Localized(over ? u"최종순위" : u"상금"));
        for (int p = 0; p < 4; ++p)
            if (CPane* item = rank->GetChildByIndex(kLeagueRankPlace1 + p)) {
                ClubSetText(item->GetChildByIndex(0), Localized(kPlaceLabels[p]));
                ClubSetText(item->GetChildByIndex(1), texts[p]);
                if (auto* t = dynamic_cast<CTxtCtrl*>(item->GetChildByIndex(1)))
                    t->SetAlign(over ? 0 : 2);
            }
    }
    const std::int32_t grade = ClubModel().MyGrade();
    ClubShowChild(this, kLeagueInfoOver, over);
    ClubShowChild(this, kLeagueInfoStart, !over && OwnEntry(*league));
    ClubShowChild(this, kLeagueInfoHidden, false);
    ClubShowChild(this, kLeagueInfoOpen, over && (grade == 1 || grade == 2));
}

bool PClubMyClubLeagueInfo::StartMatch()
{
    SClubLobbyServices& s = ClubLobbyServices();
    const SClubLeague* league = OwnLeague();
    if (!league || !s.leagueMatchAllowed(this))
        return false;
    CClubManager_Client& m = ClubModel();
    const int maxPlays = ClubRules::LeagueMaxPlays(Participants(*league));
    LogInfo("[PClubMyClubLeagueInfo::OnChildBtnClicked] start LeagueMatch. maxplaycount-%d, club-%u, leaguesrl-%d",
            maxPlays, league->ClubId(), Serial(*league));
    std::vector<SClubMemberInfo> members;
    for (auto& p : m.Members())
        members.push_back(p.value);
    std::vector<ClubRules::SLeagueCandidate> candidates = ClubRules::LeagueCandidates(
        *league, members, s.ownUser(), maxPlays, [&m](std::uint32_t csn) { return m.GetLeagueValue(csn); });
    if (candidates.empty()) {
        LogInfo("[PClubMyClubLeagueInfo::OnChildBtnClicked] no member");
        s.tell(Localized(kNoMember));
        return false;
    }
    ClubRules::ShuffleCandidates(candidates, Random());
    CSendPacket out(kClubLeagueMatchRequest);
    out.WriteU32(static_cast<std::uint32_t>(candidates.size()));
    for (const ClubRules::SLeagueCandidate& c : candidates) {
        out.WriteU32(c.usn);
        out.WriteU32(c.csn);
        out.WriteString(c.name.c_str(), c.name.size());
    }
    SendPacket(out, 0, 0);
    s.openLeagueSearch(this);
    LogInfo("[PClubMyClubLeagueInfo::OnChildBtnClicked] start LeagueMatch. all count-%d",
            static_cast<int>(candidates.size()));
    return true;
}

int PClubMyClubLeagueInfo::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kLeagueInfoStart)) {
        StartMatch();
        return 1;
    }
    if (CPaneID::IsDirect(id, kLeagueInfoOpen)) {
        ClubManagementServices().openLeagueOpening();
        return 1;
    }
    return PClubMyClubLeagueInfoBase::OnChildBtnClicked(id, param);
}

int PClubMyClubLeagueInfo::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    const int r = PClubMyClubLeagueInfoBase::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kClubNotifyMessage) {
        // Members joining, leaving or changing (after the event's time).
        ReadSystemTime(packet);
        const std::uint32_t kind = packet.ReadU32();
        if (kind == 0 || kind == 1 || kind == 4)
            FillStandings();
    } else if (type == kClubLeagueRecordMessage) {
        FillStandings();
        FillTexts();
        FillRanks();
    }
    packet.SetReadPos(at);
    return r;
}

// ---------------------------------------------------------------- the tab

PClubMyClubLeague::PClubMyClubLeague()
{
    RegisterChildCreator(&NewPane<PClubMyClubLeagueNone>, SStaticID {ClubRules::kLeagueNonePane});
    RegisterChildCreator(&NewPane<PClubMyClubLeagueSubscription>, SStaticID {ClubRules::kLeagueEntryPane});
    RegisterChildCreator(&NewPane<PClubMyClubLeagueInfo>, SStaticID {ClubRules::kLeagueInfoPane});
}

int PClubMyClubLeague::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    CClubManager_Client& m = ClubModel();
    // Nothing is asked while clubs are switched off.
    if (ClubLobbyServices().feature(kClubServiceFeature) && m.League(0).ClubId() != m.MyClubId()) {
        m.RequestLeagueRecord(0);
        m.RequestLeagueStatus(0);
    }
    return r;
}

void PClubMyClubLeague::OnUpdate()
{
    if (!FullMember())
        return;
    CClubManager_Client& m = ClubModel();
    SClubLeague& league = m.League(0);
    const SYSTEMTIME now = ClubLobbyServices().serverTime();
    bool reset = false;
    const int pane = ClubRules::LeagueTabPane(league, m.MyClubId(), now, reset);
    const bool decided = league.ClubId() == m.MyClubId() && Serial(league) != -1;
    const int status = decided ? GetLeagueStatus(league, now) : -1;
    if (reset) {
        league = SClubLeague();
        LogInfo("[PClubMyClubLeague] a started league of fewer than %d reset", kClubLeagueMinParticipants);
    }
    for (int c = 0; c < 3; ++c)
        ClubShowChild(this, c, c == pane);
    if (pane != m_shown)
        LogInfo("[PClubMyClubLeague] pane %d shown", pane);
    m_shown = pane;
    // The results and the notices wait until the user looks at the tab: a
    // notice over another page would stop what the user is doing there.
    // Nor during a channel move: the answers would reach the next channel.
    if (!reset && status >= 0 && status <= 2 && IsVisible() && !CMyInfo::GetInstance()->m_moving) {
        m.RequestLeagueResult(this, league);
        Notices(status);
    }
}

void PClubMyClubLeague::Notices(int status)
{
    SClubLobbyServices& s = ClubLobbyServices();
    CClubManager_Client& m = ClubModel();
    const SClubLeague& league = m.League(0);
    if (status == 1 && !OwnEntry(league))
        return;
    if (status != 0 && status != 1)
        return;
    if (!ClubRules::LeagueNoticeDue(s.findFreeData(kClubLeagueNoticeFreeData), m.MyClubId(), Serial(league), status))
        return;
    FreeData d;
    d.id = kClubLeagueNoticeFreeData;
    d.m_nArg1 = static_cast<std::int32_t>(m.MyClubId());
    d.arg2 = Serial(league);
    d.arg3 = status;
    ClubStoreAndSendFreeData(this, d);
    if (status == 0) {
        ZRef<PClubLeagueOpenNotiPopup> popup = new PClubLeagueOpenNotiPopup();
        if (popup->Create())
            popup->SetLeague(&league);
    } else {
        ZRef<PClubLeagueStartPopup> popup = new PClubLeagueStartPopup();
        if (popup->Create())
            popup->SetLeague(&league);
    }
    LogInfo("[PClubMyClubLeague] %s notice of league %d shown", status == 0 ? "open" : "start", Serial(league));
}

int PClubMyClubLeague::ShowResult(std::int32_t serial, std::uint32_t final, std::uint32_t rank, std::uint32_t prize)
{
    CClubManager_Client& m = ClubModel();
    const SClubLeague* league = Serial(m.League(0)) == serial   ? &m.League(0)
                                : Serial(m.League(1)) == serial ? &m.League(1)
                                                                : nullptr;
    const int kind = ClubRules::LeagueResultPopup(final, rank, prize);
    // A result of neither league has nothing to show.
    if (kind == 0 || !league)
        return 0;
    if (kind == 3) {
        ZRef<PClubLeagueResultThirdPlacePopup> popup = new PClubLeagueResultThirdPlacePopup();
        if (popup->Create())
            popup->SetLeague(league);
    } else {
        ZRef<PClubLeaguePrizePopup> popup;
        if (kind == 1)
            popup = new PClubLeagueResultFirstplacePopup();
        else
            popup = new PClubLeagueResultSecondplacePopup();
        if (popup->Create())
            popup->SetResult(league);
    }
    LogInfo("[PClubMyClubLeague] result of league %d: popup %d", serial, kind);
    return kind;
}

int PClubMyClubLeague::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    const int r = CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    CClubManager_Client& m = ClubModel();
    if (type == kClubNotifyMessage) {
        ReadSystemTime(packet);
        if (packet.ReadU32() == 15)
            UpdateAll();
    } else if (type == kClubJoinAnswerMessage) {
        packet.ReadU32();
        if (packet.ReadU32() == 1) {
            m.RequestLeagueRecord(0);
            m.RequestLeagueStatus(0);
        }
    } else if (type == kClubLeagueRecordMessage) {
        UpdateAll();
    } else if (type == kClubLeagueResultMessage) {
        const auto serial = static_cast<std::int32_t>(packet.ReadU32());
        const std::uint32_t final = packet.ReadU32(), rank = packet.ReadU32(), prize = packet.ReadU32();
        ShowResult(serial, final, rank, prize);
    }
    packet.SetReadPos(at);
    return r;
}

int PClubMyClubLeague::OnChildMenuCommand(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildMenuCommand(id, param);
    if (param == kClubRefreshMembers || param == kClubRefreshRecord)
        UpdateAll();
    return 0;
}
