// The team record tab: field zones, statistics and events of the match.
#include "client/screens/results/resultteamrecord.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/results/resultpane.h"
#include "client/screens/results/resultscore.h"
#include "client/data/static/teamcrest.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "engine/interface/parmatch.h"

#include <algorithm>

namespace {

constexpr int kTeamRecordFadeMs = 1000;
constexpr int kEventFilter = 2, kEventPager = 3;
constexpr int kStatPager = 9;

std::u16string RecordText(ZXString<char16_t> const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

std::uint32_t LeU32(std::uint8_t const* b) { return b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24; }
std::uint16_t LeU16(std::uint8_t const* b) { return static_cast<std::uint16_t>(b[0] | b[1] << 8); }

IResultHost& Host() { return ResultHost(); }

// After an engine match the pages read the engine record too.
bool FromEngineRecord()
{
    IResultHost& h = Host();
    return !h.SimulatedLeague() && !(h.Online() && h.RoomKind() == 3) && h.Match() != nullptr;
}

SResultScore EngineScore() { return ScoreFromMatch(*Host().Match(), Host().UserTeamIndex(), Host().WorldCupStyle()); }

void CopyStats(std::int32_t (&to)[kTeamStatValues], std::int32_t const (&from)[kTeamStatValues])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

}  // namespace

// ------------------------------------------------------------ field zones

std::pair<int, int> ZoneShares(std::int32_t v1, std::int32_t v2, bool userFirstSide)
{
    const double s = double(v1) + double(v2);
    if (s == 0)
        return {0, 0};
    int p1 = static_cast<int>(v1 * 100.0 / s), p2 = static_cast<int>(v2 * 100.0 / s);
    if (userFirstSide)
        p2 = v2 == 0 ? 0 : 100 - p1;
    else
        p1 = v1 == 0 ? 0 : 100 - p2;
    return {p1, p2};
}

void CResultTeamRecordFieldArea::ShowShares(std::u16string const& name, std::int32_t v1, std::int32_t v2,
                                            bool userFirstSide)
{
    SetPaneText(GetChildByIndex(0), name);
    const auto [p1, p2] = ZoneShares(v1, v2, userFirstSide);
    for (auto [child, p] : {std::pair {1, p1}, std::pair {2, p2}})
        if (auto* bar = GetChild<CPrgCtrl>(child)) {
            bar->SetPos(bar->GetMax() / 2, 0, 0);
            bar->SetPos(p, kTeamRecordFadeMs, 0);
        }
    SetPaneText(GetChildByIndex(3), RecordText(FormatLocalized(kPercentFormat, p1)));
    SetPaneText(GetChildByIndex(4), RecordText(FormatLocalized(kPercentFormat, p2)));
}

CResultTeamRecordField::CResultTeamRecordField()
{
    for (int a : {4, 5, 6})
        RegisterChildCreator(&NewPane<CResultTeamRecordFieldArea>, SStaticID {a});
}

void CResultTeamRecordField::ShowCrests(std::int32_t first, std::int32_t second)
{
    IResultHost& h = Host();
    for (auto [child, team] : {std::pair {2, first}, std::pair {3, second}}) {
        auto* crest = GetChild<CImgCtrl>(child);
        if (!crest)
            continue;
        if (h.WorldCupStyle())
            crest->SetBkImage(h.TeamFlagPath(team, 2), 0, 0);
        else
            crest->SetBkImage(ToU16String(GetTeamCrestImagePath(team, 1)), 0, 0);
    }
}

int CResultTeamRecordField::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kMatchRecordMessage) {
        SMatchResultRecord r;
        ReadMatchResultRecord(packet, r);
        CopyStats(m_first, r.teams[0].stats);
        CopyStats(m_second, r.teams[1].stats);
        UpdateAll();
    } else if (type == kResultScoreMessage) {
        std::int32_t a = static_cast<std::int32_t>(packet.ReadU32()), b = static_cast<std::int32_t>(packet.ReadU32());
        IResultHost& h = Host();
        if (!(h.Online() && h.RoomKind() == 3) && b == h.OwnTeamId())
            std::swap(a, b);
        ShowCrests(a, b);
    }
    return 0;
}

void CResultTeamRecordField::OnUpdate()
{
    if (FromEngineRecord()) {
        const SResultScore s = EngineScore();
        ShowCrests(s.team1, s.team2);
    }
    const bool firstSide = Host().UserTeamIndex() == 0;
    struct Zone {
        int child;
        char16_t const* name;
        int stat;
    };
    for (Zone z : {Zone {4, kZoneAttackText, kStatAttackZone}, Zone {5, kZoneMidfieldText, kStatMidfieldZone},
                   Zone {6, kZoneDefenceText, kStatDefenceZone}})
        if (auto* area = GetChild<CResultTeamRecordFieldArea>(z.child))
            area->ShowShares(RecordText(FormatLocalized(z.name)), m_first[z.stat], m_second[z.stat], firstSide);
    CInrCtrl::OnUpdate();
}

// ------------------------------------------------------------ statistics

bool SameRecord(SResultTeamRecordStatInfo const& a, SResultTeamRecordStatInfo const& b)
{
    return a.first == b.first && a.second == b.second && a.name == b.name;
}

namespace {

constexpr char16_t kStatRedFormat[] = u"<font color=red>%d</font>";
constexpr char16_t kStatBlueFormat[] = u"<font color=blue>%d</font>";
constexpr char16_t kStatGrayFormat[] = u"<font color=darkgray>%d</font>";
constexpr char16_t kStatHeaderFormat[] = u"%d - %d";
constexpr char16_t kGaugeFormat[] = u"%d%%";
constexpr char16_t const* kStatNames[kStatRows] = {u"득점",   u"슛 시도", u"유효 슛",  u"패널티킥",  u"코너킥",
                                                   u"세이브", u"파울",    u"옐로카드", u"레드카드", u"오프사이드"};
constexpr int kStatOfRow[kStatRows] = {kStatGoals, kStatShots, kStatShotsOnTarget, -1, kStatCorners,
                                       kStatSaves, kStatFouls, kStatYellow,        kStatRed, kStatOffsides};
constexpr char16_t kGaugeShotText[] = u"슈팅정확도";
constexpr char16_t kGaugePassText[] = u"패스성공률";
constexpr char16_t kGaugeTackleText[] = u"태클성공률";

// The record's side flag: entries of that side belong to the second team.
bool SecondSide(SMatchResultRecord const& r, bool entrySide) { return entrySide == (r.d != 0); }

}  // namespace

int GaugeShare(std::int32_t a, std::int32_t b) { return b == 0 ? 0 : static_cast<int>(a * 100LL / b); }

int StatHeaderFontSize(int goals1, int goals2)
{
    if (goals1 >= 100 || goals2 >= 100)
        return 18;
    if (goals1 >= 10 || goals2 >= 10)
        return 22;
    return 24;
}

std::vector<SResultTeamRecordStatInfo> TeamStatRows(SMatchResultRecord const& r)
{
    int penalties[2] = {};
    for (auto const& g : r.goals)
        if (g[0] & 4)
            ++penalties[SecondSide(r, g[0] & 1) ? 1 : 0];
    std::vector<SResultTeamRecordStatInfo> rows;
    for (int row = 0; row < kStatRows; ++row) {
        const int stat = kStatOfRow[row];
        const int a = stat < 0 ? penalties[0] : r.teams[0].stats[stat];
        const int b = stat < 0 ? penalties[1] : r.teams[1].stats[stat];
        // The first six: the larger red; the rest (fouls and cards): the
        // larger blue. Ties: red goes first, blue second.
        const bool good = row < 6;
        char16_t const* strong = good ? kStatRedFormat : kStatBlueFormat;
        const bool firstStrong = good ? a >= b : a > b;
        const bool secondStrong = good ? b > a : b >= a;
        SResultTeamRecordStatInfo info;
        info.first = RecordText(FormatLocalized(firstStrong ? strong : kStatGrayFormat, a));
        info.second = RecordText(FormatLocalized(secondStrong ? strong : kStatGrayFormat, b));
        info.name = RecordText(FormatLocalized(kStatNames[row]));
        rows.push_back(info);
    }
    return rows;
}

int CResultTeamRecordStatListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<SResultTeamRecordStatInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    SetPaneText(GetChildByIndex(0), row->first);
    SetPaneText(GetChildByIndex(1), row->name);
    SetPaneText(GetChildByIndex(2), row->second);
    return 1;
}

CResultTeamRecordStatList::CResultTeamRecordStatList()
{
    for (int r = 0; r < kStatListRows; ++r)
        RegisterChildCreator(&NewPane<CResultTeamRecordStatListItem>, SStaticID {r});
}

void CResultTeamRecordStatGauge::ShowGauge(std::u16string const& name, int first, int second)
{
    SetPaneText(GetChildByIndex(3), name);
    SetPaneText(GetChildByIndex(2), RecordText(FormatLocalized(kGaugeFormat, first)));
    SetPaneText(GetChildByIndex(6), RecordText(FormatLocalized(kGaugeFormat, second)));
    for (auto [child, v] : {std::pair {1, first}, std::pair {5, second}})
        if (auto* bar = GetChild<CPrgCtrl>(child)) {
            bar->SetPos(0, 0, 0);
            bar->SetPos(v, kTeamRecordFadeMs, 0);
        }
}

CResultTeamRecordStat::CResultTeamRecordStat()
{
    RegisterChildCreator(&NewPane<CResultTeamRecordStatList>, SStaticID {5});
    for (int g : {6, 7, 8})
        RegisterChildCreator(&NewPane<CResultTeamRecordStatGauge>, SStaticID {g});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kStatPager});
}

void CResultTeamRecordStat::ShowHeader(std::u16string const& name1, std::u16string const& name2, int goals1,
                                       int goals2, int so1, int so2)
{
    SetPaneText(GetChildByIndex(0), name1);
    SetPaneText(GetChildByIndex(1), name2);
    if (auto* t = GetChild<CTxtCtrl>(2)) {
        t->SetFontSize(StatHeaderFontSize(goals1, goals2), 0);
        t->SetText(RecordText(FormatLocalized(kStatHeaderFormat, goals1, goals2)), 1);
    }
    if (so1 != 0 || so2 != 0) {
        if (auto* t = GetChild<CTxtCtrl>(3))
            t->SetTextInt(so1);
        if (auto* t = GetChild<CTxtCtrl>(4))
            t->SetTextInt(so2);
    }
}

int CResultTeamRecordStat::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kMatchRecordMessage) {
        SMatchResultRecord r;
        ReadMatchResultRecord(packet, r);
        CopyStats(m_first, r.teams[0].stats);
        CopyStats(m_second, r.teams[1].stats);
        if (auto* list = GetChild<CResultTeamRecordStatList>(5)) {
            list->Items().RemoveAll();
            for (SResultTeamRecordStatInfo const& row : TeamStatRows(r))
                list->Items().Add(ZRef<SResultTeamRecordStatInfo>(new SResultTeamRecordStatInfo(row)));
            list->RefreshItems(1);
        }
    } else if (type == kResultScoreMessage) {
        std::uint32_t v[6];
        for (std::uint32_t& x : v)
            x = packet.ReadU32();
        IResultHost& h = Host();
        if (!(h.Online() && h.RoomKind() == 3) && static_cast<std::int32_t>(v[0]) != h.OwnTeamId()) {
            std::swap(v[0], v[1]);
            std::swap(v[2], v[3]);
            std::swap(v[4], v[5]);
        }
        COBPermanentData const* data = COBPermanentData::Published();
        OBTeam const* a = data ? data->FindTeam(static_cast<std::int32_t>(v[0])) : nullptr;
        OBTeam const* b = data ? data->FindTeam(static_cast<std::int32_t>(v[1])) : nullptr;
        if (a && b)
            ShowHeader(RecordText(a->name), RecordText(b->name), int(v[2]), int(v[3]), int(v[4]), int(v[5]));
        UpdateAll();
    }
    return 0;
}

void CResultTeamRecordStat::OnUpdate()
{
    TAutoPrevNextCtrl<CResultTeamRecordStatList, CInrCtrl>::OnUpdate();
    if (FromEngineRecord()) {
        const SResultScore s = EngineScore();
        // A side record's name counts only with its name flag: without it
        // the header keeps the team's name of message 84.
        Tarn::CParMatch const& m = *Host().Match();
        const int own = Host().UserTeamIndex() == 0 ? 0 : 1;
        auto kept = [this](int child, std::u16string const& name, bool flagged) {
            if (flagged)
                return name;
            auto* t = GetChild<CTxtCtrl>(child);
            return t ? t->GetText() : std::u16string();
        };
        ShowHeader(kept(0, s.name1, m.teams[own].overrideTeamName != 0),
                   kept(1, s.name2, m.teams[1 - own].overrideTeamName != 0), s.goals1, s.goals2, s.shootOut1,
                   s.shootOut2);
    }
    if (m_first[kStatGauges] == 0 && m_second[kStatGauges] == 0)
        return;
    struct Gauge {
        int child;
        char16_t const* name;
        int done, tried;
    };
    for (Gauge g : {Gauge {6, kGaugeShotText, kStatShotsOnTarget, kStatShots},
                    Gauge {7, kGaugePassText, kStatPassesDone, kStatPasses},
                    Gauge {8, kGaugeTackleText, kStatTacklesWon, kStatTackles}})
        if (auto* gauge = GetChild<CResultTeamRecordStatGauge>(g.child))
            gauge->ShowGauge(RecordText(FormatLocalized(g.name)), GaugeShare(m_first[g.done], m_first[g.tried]),
                             GaugeShare(m_second[g.done], m_second[g.tried]));
}

// ------------------------------------------------------------ events

namespace {

constexpr char16_t const* kEventFilters[] = {u"전체", u"골", u"카드", u"교체"};
constexpr char16_t kEventMinuteFormat[] = u"%d'";
constexpr std::uint32_t kSubstitutionSideBit = 0x80000000u;

std::u16string EventPlayerName(std::uint32_t id) { return RecordText(GetPlayerDisplayName(static_cast<int>(id))); }

}  // namespace

bool SameRecord(SResultTeamRecordEventInfo const& a, SResultTeamRecordEventInfo const& b)
{
    return a.kind == b.kind && a.time == b.time && a.name == b.name && a.note == b.note;
}

void TeamEventRows(SMatchResultRecord const& r, std::vector<SResultTeamRecordEventInfo>& first,
                   std::vector<SResultTeamRecordEventInfo>& second)
{
    first.clear();
    second.clear();
    auto add = [&](bool side, int kind, int time, std::uint32_t player, std::u16string note) {
        SResultTeamRecordEventInfo e;
        e.kind = kind;
        e.time = time;
        e.name = EventPlayerName(player);
        e.note = std::move(note);
        (SecondSide(r, side) ? second : first).push_back(e);
    };
    // Goals and cards: flags (bit 0 side, bit 1 own goal or red), the
    // player at 4, the time at 8.
    for (auto const& g : r.goals)
        add(g[0] & 1, 0, LeU16(&g[8]), LeU32(&g[4]), (g[0] & 2) ? u"(og)" : u"");
    for (auto const& c : r.cards)
        add(c[0] & 1, (c[0] & 2) ? 2 : 1, LeU16(&c[8]), LeU32(&c[4]), u"");
    // Substitutions (12 bytes): the time with the side in its top bit, the
    // player coming on, the player going off.
    for (auto const& s : r.substitutions) {
        const std::uint32_t t = LeU32(&s[0]);
        const bool side = (t & kSubstitutionSideBit) != 0;
        const int time = static_cast<int>(t & ~kSubstitutionSideBit);
        add(side, 3, time, LeU32(&s[8]), u"(out)");
        add(side, 3, time, LeU32(&s[4]), u"(in)");
    }
    // The fourth kind (8 bytes): side byte, time at 2, player at 4.
    for (auto const& f : r.otherEvents)
        add(f[0] != 0, 4, LeU16(&f[2]), LeU32(&f[4]), u"");
    // Stable: a substitution reads "(out)" before "(in)", and equal times
    // keep the order of the record.
    auto byTime = [](auto const& a, auto const& b) { return a.time < b.time; };
    std::stable_sort(first.begin(), first.end(), byTime);
    std::stable_sort(second.begin(), second.end(), byTime);
}

bool EventPasses(SResultTeamRecordEventInfo const& row, int filter)
{
    switch (filter) {
    case 0: return true;
    case 1: return row.kind == 0;
    case 2: return row.kind == 1 || row.kind == 2;
    case 3: return row.kind == 3;
    default: return false;
    }
}

int CResultTeamRecordEventListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<SResultTeamRecordEventInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    const bool shown = row->kind >= 0 && row->kind <= 4 && row->time != 0 && !row->name.empty();
    Show(shown ? 1 : 0, 0);
    if (!shown)
        return 1;
    if (auto* icon = GetChild<CImgCtrl>(0))
        icon->SetState(row->kind);
    SetPaneText(GetChildByIndex(1), RecordText(FormatLocalized(kEventMinuteFormat, row->time / 60)));
    SetPaneText(GetChildByIndex(2), row->name);
    SetPaneText(GetChildByIndex(3), row->note);
    return 1;
}

CResultTeamRecordEventList::CResultTeamRecordEventList()
{
    for (int r = 0; r < kEventListRows; ++r)
        RegisterChildCreator(&NewPane<CResultTeamRecordEventListItem>, SStaticID {r});
}

CResultTeamRecordEvent::CResultTeamRecordEvent()
{
    RegisterChildCreator(&NewPane<CResultTeamRecordEventList>, SStaticID {0});
    RegisterChildCreator(&NewPane<CResultTeamRecordEventList>, SStaticID {1});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kEventPager});
}

int CResultTeamRecordEvent::OnInitialUpdate()
{
    if (auto* combo = GetChild<CComboCtrl>(kEventFilter)) {
        combo->ResetContent();
        for (int i = 0; i < 4; ++i)
            combo->AddItem(RecordText(FormatLocalized(kEventFilters[i])), i, 0, 0, u"");
        combo->SetCurSel(0, 0);
    }
    return CInrCtrl::OnInitialUpdate();
}

std::u16string CResultTeamRecordEvent::PageText() const
{
    auto* pager = const_cast<CResultTeamRecordEvent*>(this)->GetChildByIndex(kEventPager);
    auto* t = pager ? dynamic_cast<CTxtCtrl*>(pager->GetChildByIndex(2)) : nullptr;
    return t ? t->GetText() : std::u16string();
}

void CResultTeamRecordEvent::Fill(int filter)
{
    auto* l1 = GetChild<CResultTeamRecordEventList>(0);
    auto* l2 = GetChild<CResultTeamRecordEventList>(1);
    for (auto [list, rows] : {std::pair {l1, &m_first}, std::pair {l2, &m_second}}) {
        if (!list)
            continue;
        list->Items().RemoveAll();
        for (SResultTeamRecordEventInfo const& e : *rows)
            if (EventPasses(e, filter))
                list->Items().Add(ZRef<SResultTeamRecordEventInfo>(new SResultTeamRecordEventInfo(e)));
        list->SetPage(0);
        list->RefreshItems(1);
        list->Show(1, 0);
    }
    CPane* pager = GetChildByIndex(kEventPager);
    if (!pager || !l1 || !l2)
        return;
    SetPaneText(pager->GetChildByIndex(2), PagerMarkup(l1->GetPage(), l1->GetPageCount()));
    if (CPane* prev = pager->GetChildByIndex(0))
        prev->Enable(0);
    if (CPane* next = pager->GetChildByIndex(1))
        next->Enable(std::max(l1->GetPageCount(), l2->GetPageCount()) > 1 ? 1 : 0);
}

void CResultTeamRecordEvent::Page(bool next)
{
    auto* l1 = GetChild<CResultTeamRecordEventList>(0);
    auto* l2 = GetChild<CResultTeamRecordEventList>(1);
    CPane* pager = GetChildByIndex(kEventPager);
    if (!l1 || !l2 || !pager)
        return;
    if (next) {
        for (auto* l : {l1, l2})
            if (l->HasNextPage())
                l->NextPage();
        l1->Show(l1->GetPage() < l2->GetPage() ? 0 : 1, 0);
        l2->Show(l2->GetPage() < l1->GetPage() ? 0 : 1, 0);
    } else if (l1->GetPage() != l2->GetPage()) {
        (l1->GetPage() > l2->GetPage() ? l1 : l2)->PrevPage();
        l1->Show(l1->GetPage() < l2->GetPage() ? 0 : 1, 0);
        l2->Show(l2->GetPage() < l1->GetPage() ? 0 : 1, 0);
    } else {
        l1->Show(1, 0);
        l2->Show(1, 0);
        for (auto* l : {l1, l2})
            if (l->HasPrevPage())
                l->PrevPage();
    }
    const int page = std::max(l1->GetPage(), l2->GetPage());
    const int pages = std::max(l1->GetPageCount(), l2->GetPageCount());
    SetPaneText(pager->GetChildByIndex(2), PagerMarkup(page, pages));
    if (CPane* p = pager->GetChildByIndex(0))
        p->Enable(next || page > 0 ? 1 : 0);
    if (CPane* n = pager->GetChildByIndex(1))
        n->Enable(!next || page + 1 < pages ? 1 : 0);
}

int CResultTeamRecordEvent::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kEventPager, 0})) {
        Page(false);
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kEventPager, 1})) {
        Page(true);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int CResultTeamRecordEvent::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::GetIndex(id, 0) == kEventFilter && CPaneID::Length(id) == 1)
        Fill(static_cast<int>(param & 0xFF));
    return CInrCtrl::OnChildSelChanged(id, param);
}

int CResultTeamRecordEvent::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    if (type == kMatchRecordMessage) {
        SMatchResultRecord r;
        ReadMatchResultRecord(packet, r);
        TeamEventRows(r, m_first, m_second);
        Fill(0);
    }
    return 0;
}

CResultTeamRecord::CResultTeamRecord()
{
    RegisterChildCreator(&NewPane<CResultTeamRecordField>, SStaticID {kTeamRecordField});
    RegisterChildCreator(&NewPane<CResultTeamRecordStat>, SStaticID {kTeamRecordStat});
    RegisterChildCreator(&NewPane<CResultTeamRecordEvent>, SStaticID {kTeamRecordEvent});
}
