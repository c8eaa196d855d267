// The league record screen, its team, relative-rank and formation tabs,
// its opening, and the league play screen's user-count panel. The player
// tab is in leaguerecordplayer.cpp.
#include "client/screens/league/leaguerecordscreen.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zformat.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/net/packet.h"
#include "client/screens/league/cuprecord.h"
#include "client/screens/league/leaguerecordrules.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/squad/leaguerecord.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/noticeitems.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <cmath>

namespace leaguerecscreen {

// Fills and animates the league record screen from the player's league context, and opens that
// screen by tab. On an initial update the panes copy figures out of the context into texts, gauges
// and list rows; on an update they put bars and markers back to a start position and move them to
// their values. OpenLeagueRecordScreen stores the wanted tab before it switches screens, so the
// tab is set before the screen's initial update reads it. The user-count panel asks the server for
// a number, shifts its texts to fit the reply, and its button opens the record screen. Layouts
// kept on first use are the fixed origin for repeated moves.
template <class... A>
std::u16string Plain(char16_t const* fmt, A const&... args)
{
    char16_t buf[512];
    const std::size_t n = ZSPrintf(buf, sizeof buf / sizeof buf[0], fmt, args...);
    // The length is capped at 511 characters, so the string never reads past buf even if the
    // formatter reports more than it wrote.
    return std::u16string(buf, std::min<std::size_t>(n, sizeof buf / sizeof buf[0] - 1));
}

// Only the parent is checked for null here; the child that was looked up goes to SetPaneText as it
// is.
void Text(CPane* parent, int child, std::u16string const& text)
{
    if (parent)
        SetPaneText(parent->GetChildByIndex(child), text);
}

// The pointer looks into the context itself, so it is good only while the context lives. Callers
// hold the shared_ptr for the whole read.
std::uint8_t const* Season(COBLeagueContext const& c) { return c.m_teamStats; }
// This size is the bound for the season reads below. It relies on m_teamStats being an array; a
// pointer member would give the size of a pointer.
constexpr std::size_t kSeasonBytes = sizeof(COBLeagueContext::m_teamStats);
std::int16_t SeasonI16(COBLeagueContext const& c, int at) { return RecordI16(Season(c), kSeasonBytes, at); }
std::uint32_t SeasonU32(COBLeagueContext const& c, int at) { return RecordU32(Season(c), kSeasonBytes, at); }
float SeasonF32(COBLeagueContext const& c, int at) { return RecordF32(Season(c), kSeasonBytes, at); }


// Layout rectangles kept on first use, to put moved children back.
void KeepLayout(CPane* parent, std::initializer_list<int> children, std::vector<PANERECT>& kept)
{
    // The rectangles are taken once. A later call must not refill the list, since the children may
    // already have been moved by then.
    if (!kept.empty() || !parent)
        return;
    for (int c : children) {
        CPane* p = parent->GetChildByIndex(c);
        // A missing child still gets an empty entry, so that the positions in kept go on matching
        // the positions in the children list.
        kept.push_back(p ? p->GetRect() : PANERECT {});
    }
}
// The children must come in the same order as in KeepLayout, because the entries are matched by
// position alone. Unlike KeepLayout, this needs a parent that is not null.
void RestoreLayout(CPane* parent, std::initializer_list<int> children, std::vector<PANERECT> const& kept)
{
    std::size_t i = 0;
    for (int c : children) {
        CPane* p = parent->GetChildByIndex(c);
        if (p && i < kept.size())
            p->SetRect(0, kept[i].left, kept[i].top, kept[i].right, kept[i].bottom);
        // The index moves on for a missing child too, or the next child would get the wrong
        // rectangle.
        ++i;
    }
}

void SetBar(CPane* parent, int child, std::int32_t pos, int ms)
{
    if (auto* bar = parent ? parent->GetChild<CPrgCtrl>(child) : nullptr) {
        // The bar goes to 0 first, so that each call runs from the start and not from the last
        // value. A negative ms leaves it at 0.
        bar->SetPos(0, 0, 0);
        if (ms >= 0)
            bar->SetPos(pos, ms, 0);
    }
}

// Gives 0 for a missing bar, which the callers take as having no scale: their markers then stay at
// the start position.
std::uint32_t BarMax(CPane* parent, int child)
{
    auto* bar = parent ? parent->GetChild<CPrgCtrl>(child) : nullptr;
    return bar ? static_cast<std::uint32_t>(bar->GetMax()) : 0;
}

int Width(CPane* p)
{
    if (!p)
        return 0;
    const PANERECT r = p->GetRect();
    return r.right - r.left;
}

template <class T>
void Finder(char const* name)
{
    // The lambda captures nothing; T alone decides what is looked for. The finder returns the
    // first descendant of that type under the given root.
    RegisterPaneFinder(name, [](CPane* root) -> CPane* { return root->GetNthDescendant<T>(0, true); });
}

// True while OpenLeagueRecordScreen switches screens, so that an opening started from inside the
// switch is refused.
bool g_opening = false;

} // namespace leaguerecscreen

namespace lrs = leaguerecscreen;

std::u16string OwnLeagueName(COBLeagueContext const& c)
{
    // Without published static data there is no name to look up, and the texts that use it get an
    // empty one.
    COBPermanentData const* data = COBPermanentData::Published();
    if (!data)
        return {};
    return ToU16String(data->GetLeagueName(data->FindLeagueOfTeam(c.GetTeamId())));
}

// ---- team record: evaluation

void CLeagueTeamRecordEvaluation::SetRatings(float average, float reference, float lastAverage, float lastReference)
{
    // The two current ratings are kept because OnUpdate draws the bar and the marks from them. A
    // value that is not finite would make its casts to int undefined, so it becomes 0.
    m_average = std::isfinite(average) ? average : 0;
    m_reference = std::isfinite(reference) ? reference : 0;
    lrs::Text(this, kRatings,
              lrs::Plain(u"%2.1f/<font color=red>%2.1f</font>", double(m_average), double(m_reference)));
    lrs::Text(this, kLastSeason,
              LobbyFormat(u"(지난시즌 %2.1f/%2.1f)", double(lastAverage), double(lastReference)));
}

void CLeagueTeamRecordEvaluation::OnUpdate()
{
    // The bar counts in tenths of a rating point, so 6.5 becomes position 65.
    const auto pos = static_cast<std::int32_t>(m_average * 10);
    lrs::SetBar(this, kBar, pos, kLeagueRecordMoveMs);
    const int w = lrs::Width(GetChildByIndex(kBar));
    const std::uint32_t max = lrs::BarMax(this, kBar);
    const auto markX = [&](float v) {
        // Scales the rating to the bar's width in the same tenths: with a width of 200, a maximum
        // of 100 and v = 6.5 the offset is 130 pixels from kMarkX. A maximum of 0 would divide by
        // zero, so the mark stays at kMarkX.
        return max == 0 ? kMarkX : static_cast<int>(double(w) * v * 10 / double(max) + kMarkX);
    };
    if (CPane* m = GetChildByIndex(kAverageMark)) {
        // The mark is put back at the left before it glides. Without this a second update would
        // begin at the old target and show no movement.
        m->SetPosition(kMarkX, kAverageMarkY, 0);
        m->GlideTo(markX(m_average), kAverageMarkY, kLeagueRecordMoveMs);
    }
    if (CPane* m = GetChildByIndex(kReferenceMark)) {
        m->SetPosition(kMarkX, kReferenceMarkY, 0);
        m->GlideTo(markX(m_reference), kReferenceMarkY, kLeagueRecordMoveMs);
    }
    CInrCtrl::OnUpdate();
}

// ---- team record: gauges and field

void CLeagueTeamRecordFieldArrowGauge::SetValue(unsigned percent)
{
    lrs::Text(this, kValue, lrs::Plain(u"%d%%", static_cast<int>(percent)));
    lrs::SetBar(this, kBar, static_cast<std::int32_t>(percent), kLeagueRecordMoveMs);
    CPane* bar = GetChildByIndex(kBar);
    CPane* marker = GetChildByIndex(kMarker);
    CPane* base = GetChildByIndex(kBase);
    // The text and the bar are already set at this point; only the marker's move needs all three
    // panes.
    if (!bar || !marker || !base)
        return;
    const PANERECT b = bar->GetRect(), m = marker->GetRect(), l = base->GetRect();
    // The bar's height is scaled by percent over its maximum: 120 pixels at 33 of 100 gives 39.
    const auto c = static_cast<int>(ScaledOffset(b.bottom - b.top, percent, lrs::BarMax(this, kBar)));
    const int h = m.bottom - m.top;
    // The marker starts with its lower edge on the top of the base and then rises by c. Screen y
    // grows downward, so c is subtracted.
    marker->SetPosition(m.left, l.top - h, 0);
    marker->GlideTo(m.left, l.top - h - c, kLeagueRecordMoveMs);
}

void CLeagueTeamRecordFieldStatGauge::SetValues(std::u16string const& label, std::int16_t successes,
                                                std::int16_t attempts)
{
    lrs::Text(this, kLabel, label);
    const int pct = GaugePercent(successes, attempts);
    // The tooltip repeats this same text. For 1 of 3 it reads "33% (1/3)".
    const std::u16string value = lrs::Plain(u"%d%% (%d/%d)", pct, int(successes), int(attempts));
    lrs::Text(this, kValue, value);
    if (CPane* t = GetChildByIndex(kValue))
        t->SetTooltipText(value);
    lrs::SetBar(this, kBar, pct, kLeagueRecordMoveMs);
}

CLeagueTeamRecordField::CLeagueTeamRecordField()
{
    // OnInitialUpdate and OnUpdate fetch these ids as the types registered here, so the id lists
    // have to stay in step.
    for (int c : {kArrow1, kArrow2, kArrow3})
        RegisterChildCreator(&NewPane<CLeagueTeamRecordFieldArrowGauge>, SStaticID {c});
    for (int c : {kGauge1, kGauge2, kGauge3})
        RegisterChildCreator(&NewPane<CLeagueTeamRecordFieldStatGauge>, SStaticID {c});
}

int CLeagueTeamRecordField::OnInitialUpdate()
{
    if (std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext()) {
        const int g = lrs::SeasonI16(*c, kSeasonGames);
        OBMMTeamStats const* own = c->FindTeamStats(c->GetTeamId());
        // A team without a row in the standings shows 0 goals for and against.
        const double gf = own ? own->goalsFor : 0, ga = own ? own->goalsAgainst : 0;
        // Pairs a text child with a season total. The goals of children 13 and 17 come from the
        // standings row, while the others are read from the season block.
        const struct {
            int child;
            double value;
        } figures[] = {{5, double(lrs::SeasonI16(*c, 26))},  {7, double(lrs::SeasonI16(*c, 40))},
                       {9, double(lrs::SeasonI16(*c, kSeasonShots))}, {11, double(lrs::SeasonI16(*c, kSeasonShotsOnTarget))},
                       {13, gf}, {15, double(lrs::SeasonI16(*c, 42))}, {17, ga}, {19, double(lrs::SeasonI16(*c, 44))},
                       {27, double(lrs::SeasonI16(*c, 46))}, {28, double(lrs::SeasonI16(*c, 48))}};
        // These averages keep one decimal, so 7 shots in 2 games read 3.5, while the gauges cut
        // the same average to 3.
        for (auto const& f : figures)
            lrs::Text(this, f.child, lrs::Plain(u"%2.1f", double(PerGame(f.value, g))));
        const SShares z = ZoneShares(lrs::SeasonU32(*c, kSeasonAttackThird), lrs::SeasonU32(*c, kSeasonMiddleThird),
                                     lrs::SeasonU32(*c, kSeasonDefenceThird));
        lrs::Text(this, kAttackZone,
                  LobbyFormat(u"공격지역\n<font height=14><font color=yellow>%d</font></font>%%", int(z.first)));
        lrs::Text(this, kMiddleZone,
                  LobbyFormat(u"중앙지역\n<font height=14><font color=yellow>%d</font></font>%%", int(z.second)));
        lrs::Text(this, kDefenceZone,
                  LobbyFormat(u"수비지역\n<font height=14><font color=yellow>%d</font></font>%%", int(z.third)));
    }
    // The gauges are emptied here even without a context, and OnUpdate then runs them up to the
    // real values.
    for (int a : {kArrow1, kArrow2, kArrow3})
        if (auto* gauge = GetChild<CLeagueTeamRecordFieldArrowGauge>(a))
            gauge->SetValue(0);
    for (int s : {kGauge1, kGauge2, kGauge3})
        if (auto* gauge = GetChild<CLeagueTeamRecordFieldStatGauge>(s))
            gauge->SetValues({}, 0, 0);
    return CInrCtrl::OnInitialUpdate();
}

void CLeagueTeamRecordField::OnUpdate()
{
    if (std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext()) {
        const SShares p = ArrowShares(lrs::SeasonU32(*c, kSeasonArrowX), lrs::SeasonU32(*c, kSeasonArrowY),
                                      lrs::SeasonU32(*c, kSeasonArrowZ));
        // Gauge 2 shows the third counter's share, gauge 3 the second's.
        const unsigned values[3] = {p.first, p.third, p.second};
        // Adding i to kArrow1 needs the three arrow ids to be consecutive.
        for (int i = 0; i < 3; ++i)
            if (auto* gauge = GetChild<CLeagueTeamRecordFieldArrowGauge>(kArrow1 + i))
                gauge->SetValue(values[i]);
        const int g = lrs::SeasonI16(*c, kSeasonGames);
        const struct {
            int child;
            char16_t const* label;
            int done, tried;
        } gauges[] = {
            {kGauge1, u"슈팅정확도", kSeasonShotsOnTarget, kSeasonShots},
            {kGauge2, u"패스성공률", kSeasonPassesDone, kSeasonPasses},
            {kGauge3, u"태클성공률", kSeasonTacklesWon, kSeasonTackles},
        };
        // Both totals are cut to whole numbers per game before the percent is taken. 3 of 7 shots
        // in 2 games becomes 1 of 3, so the gauge reads 33 percent and not 42.
        for (auto const& s : gauges)
            if (auto* gauge = GetChild<CLeagueTeamRecordFieldStatGauge>(s.child))
                gauge->SetValues(Localized(s.label), PerGameTrunc(lrs::SeasonI16(*c, s.done), g),
                                 PerGameTrunc(lrs::SeasonI16(*c, s.tried), g));
    }
    CInrCtrl::OnUpdate();
}

// ---- team record: standings

int CLeagueTeamRecordRankListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The param must hold a CTRLDATA pointer, as the cast back goes through that base before
    // dynamic_cast finds the row type. Another kind of item gives null and hides the row.
    auto* r = dynamic_cast<SLeagueTeamRecordRankInfo*>(reinterpret_cast<CTRLDATA*>(param));
    // Only a null id means this row's own data; any other id goes to the base class unchanged.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    if (!r || r->team == 0 || r->rank == 0) {
        Show(0, 1);
        return CInrCtrl::OnChildItemData(id, param);
    }
    // A pane hidden for an empty item has to be shown again when it gets a real one.
    Show(1, 1);
    if (CPane* crest = GetChildByIndex(kCrest)) {
        crest->SetBkImage(r->crest, 0, 0);
        // The crest fills a square of 23 pixels whose upper left corner is at (38, 2) in the row.
        crest->SetRect(0, 38, 2, 38 + 23, 2 + 23);
    }
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    const bool own = c && r->team == c->GetTeamId();
    if (CPane* mark = GetChildByIndex(kHighlight))
        mark->Show(own ? 1 : 0, 0);
    char16_t const* colour = own ? u"red" : u"darkgray";
    // The order must follow the child ids from kPoints up to 10, because the loop below picks the
    // entry by i - kPoints.
    const int values[8] = {r->points, r->games, r->wins, r->draws, r->losses, r->goalsFor, r->goalsAgainst,
                           r->difference};
    for (int i = kRank; i <= 10; ++i) {
        auto* t = GetChild<CTxtCtrl>(i);
        if (!t)
            continue;
        t->SetFontSize(own ? 15 : 12, 0);
        if (i == kRank)
            t->SetText(lrs::Plain(u"<font color=%s>%d</font>", colour, r->rank), 1);
        else if (i == kName)
            t->SetText(lrs::Plain(u"<font color=%s>%s</font>", colour, r->name.c_str()), 1);
        else
            t->SetText(lrs::Plain(u"<font color=%s>%d</font>", colour, values[i - kPoints]), 1);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

CLeagueTeamRecordRankList::CLeagueTeamRecordRankList()
{
    // One creator for kAny serves the rows whatever their index.
    RegisterChildCreator(&NewPane<CLeagueTeamRecordRankListItem>, SStaticID {SStaticID::kAny});
}

CLeagueTeamRecordRank::CLeagueTeamRecordRank()
{
    RegisterChildCreator(&NewPane<CLeagueTeamRecordRankList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

int CLeagueTeamRecordRank::OnInitialUpdate()
{
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    CLeagueTeamRecordRankList* list = List();
    if (c && list) {
        std::vector<std::pair<int, OBMMTeamStats>> rows;
        for (OBMMTeamStats const& s : c->m_standings)
            rows.emplace_back(c->GetTeamRank(s.teamId), s);
        // The stable sort keeps teams of equal rank in the order of m_standings.
        std::stable_sort(rows.begin(), rows.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
        // The list is emptied before it is filled, so a second initial update does not double the
        // rows.
        list->Items().RemoveAll();
        list->RefreshItems(1);
        for (auto const& [rank, s] : rows) {
            ZRef<SLeagueTeamRecordRankInfo> r = new SLeagueTeamRecordRankInfo();
            r->team = s.teamId;
            r->rank = rank;
            r->crest = ToU16String(GetTeamCrestImagePath(s.teamId, 0));
            // A user-made team (negative id) shows the own team's name.
            r->name = EscapeMarkupText(ToU16String(c->m_teamBlock.GetTeamName(s.teamId, nullptr)));
            // Points and games are derived from the results: 5 wins, 2 draws and 1 loss give 17
            // points in 8 games.
            r->points = 3 * s.wins + s.draws;
            r->games = s.wins + s.draws + s.losses;
            r->wins = s.wins;
            r->draws = s.draws;
            r->losses = s.losses;
            r->goalsFor = s.goalsFor;
            r->goalsAgainst = s.goalsAgainst;
            r->difference = s.goalsFor - s.goalsAgainst;
            list->Items().Add(r);
        }
        list->RefreshItems(1);
        LogInfo("[CLeagueTeamRecordRank] %d teams", list->ItemCount());
    }
    // The base class runs after the rows are in, so it finds the filled list.
    return TAutoPrevNextCtrl<CLeagueTeamRecordRankList, CInrCtrl>::OnInitialUpdate();
}

CLeagueTeamRecord::CLeagueTeamRecord()
{
    RegisterChildCreator(&NewPane<CLeagueTeamRecordEvaluation>, SStaticID {kEvaluation});
    RegisterChildCreator(&NewPane<CLeagueTeamRecordRank>, SStaticID {kRank});
    RegisterChildCreator(&NewPane<CLeagueTeamRecordField>, SStaticID {kField});
}

int CLeagueTeamRecord::OnInitialUpdate()
{
    if (std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext())
        if (auto* e = GetChild<CLeagueTeamRecordEvaluation>(kEvaluation)) {
            const int rounds = lrs::SeasonI16(*c, kSeasonGames);
            // The current average is worked out by the context from the games played, while the
            // reference and last season's figures are read from the season block.
            e->SetRatings(c->GetAverageRating(rounds, false), lrs::SeasonF32(*c, kSeasonReference),
                          lrs::SeasonF32(*c, kSeasonLastAverage), lrs::SeasonF32(*c, kSeasonLastReference));
        }
    return CInrCtrl::OnInitialUpdate();
}

// ---- relative rank

bool BuildRankRecords(COBLeagueContext const& c, std::vector<SRankRecordInfo>& out)
{
    OBMMTeamStats const* own = c.FindTeamStats(c.GetTeamId());
    // A team without standings gives false and leaves out as it was; it is cleared only after this
    // test.
    if (!own)
        return false;
    out.clear();
    const int w = own->wins, d = own->draws, l = own->losses, gf = own->goalsFor, ga = own->goalsAgainst;
    const int g = w + d + l;
    // Both start at 0, and an id of 0 is taken below as having no top scorer.
    std::int32_t topGoals = 0;
    std::uint32_t top = 0;
    c.GetTopScorer(&topGoals, &top);
    const float average = c.GetAverageRating(lrs::SeasonI16(c, kSeasonGames), true);
    for (int row = 0; row < kSeasonGradeCount; ++row) {
        SRankRecordInfo r;
        // The row number picks the grade byte, so the cases below must keep the order of the
        // bytes. This read has no bounds check: offsets 74 to 78 are the last five of the 79-byte
        // block.
        const std::uint8_t b = lrs::Season(c)[kSeasonGrades + row];
        r.current = static_cast<std::uint8_t>(b % 10);
        r.previous = static_cast<std::uint8_t>(b / 10);
        // A current grade of 0 turns the figures into dashes, even when the team has results.
        const bool set = r.current != 0;
        switch (row) {
        case 0:
            r.label = Localized(u"리그승률");
            r.value = set ? LobbyFormat(u"%d승 %d무 %d패", w, d, l) : Localized(u"- 승 - 무 - 패");
            // The test of g avoids a division by zero before the first game. 5 wins in 8 games
            // read 62.5%.
            r.second = set ? lrs::Plain(u"%3.1f%%", g ? double(w) / g * 100 : 0.0) : u"-";
            break;
        case 1:
            r.label = Localized(u"팀득점");
            r.value = set ? LobbyFormat(u"%d득점/%d경기", gf, g) : Localized(u"- 득점/ - 경기");
            r.second = set ? lrs::Plain(u"%d", gf) : u"-";
            break;
        case 2:
            r.label = Localized(u"팀실점");
            r.value = set ? LobbyFormat(u"%d실점/%d경기", ga, g) : Localized(u"- 실점/ - 경기");
            r.second = set ? lrs::Plain(u"%d", ga) : u"-";
            break;
        case 3:
            r.label = Localized(u"선수개인득점");
            // A name needs both a grade and a scorer. Without static data the name is empty, while
            // the goals are still shown.
            if (set && top != 0) {
                COBPermanentData const* data = COBPermanentData::Published();
                const std::u16string name =
                    data ? ToU16String(data->GetPlayerDisplayName(static_cast<std::int32_t>(top))) : std::u16string();
                r.value = LobbyFormat(u"%s", name.c_str());
            } else {
                r.value = u"-";
            }
            r.second = set ? lrs::Plain(u"%d", int(topGoals)) : u"-";
            break;
        default:
            r.label = Localized(u"평균평점");
            // A negative average is shown as a dash, like a missing grade.
            r.value = set && average >= 0 ? LobbyFormat(u"%2.1f", double(average)) : u"-";
            r.second = r.value;
            break;
        }
        out.push_back(r);
    }
    return true;
}

PLeagueRelativeRankTotal::PLeagueRelativeRankTotal()
{
    for (int c : {kEmblem, kTrend})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {c});
}

// The child indexes come from the caller, so a pane with another layout can be filled by the same
// code.
void FillRankTotal(CPane* pane, SRankTotalChildren const& at)
{
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    if (!c || !pane)
        return;
    std::uint8_t bytes[kSeasonGradeCount];
    // AverageRecordGrade takes an array of exactly five bytes by reference, so the grades are
    // copied out of the block first.
    std::copy_n(lrs::Season(*c) + kSeasonGrades, kSeasonGradeCount, bytes);
    const int prev = AverageRecordGrade(bytes, true), cur = AverageRecordGrade(bytes, false);
    if (CPane* img = pane->GetChildByIndex(at.grade))
        img->SetBkImage(GetRecordGradeImagePath(cur, false), 0, 0);
    const std::u16string league = OwnLeagueName(*c);
    lrs::Text(pane, at.description,
              LobbyFormat(u"● <font color='blue'> %s</font>를 즐기는 전체 유저들과 비교한 내 팀 성적의 위치를 "
                          u"확인할 수 있습니다.\n● 선수 개인 득점은 팀 내 가장 높은 득점을 기록한 선수를 기준으로 "
                          u"비교합니다.",
                          league.c_str()));
    if (auto* trend = pane->GetChild<CImgCtrl>(at.trend)) {
        // Without a current grade the trend is hidden. GetRecordGradeTrend would report a fall for
        // a previous 4 and a current 0.
        trend->Show(cur ? 1 : 0, 0);
        if (cur)
            trend->SetState(GetRecordGradeTrend(prev, cur));
    }
    const int grade = MyLeagueGrade().current;
    // The league grade counts from 0. The text adds 1 for the reader, while the emblem's state
    // takes the number as it is.
    lrs::Text(pane, at.leagueGrade, LobbyFormat(u"%d", grade + 1));
    if (auto* emblem = pane->GetChild<CImgCtrl>(at.emblem))
        emblem->SetState(grade);
}

// The row must not be null: Text would let it pass, but the image and trend lookups use it
// directly.
void FillRankRecord(CPane* row, SRankRecordInfo const& r, SRankRecordChildren const& at)
{
    lrs::Text(row, at.label, r.label);
    lrs::Text(row, at.value, r.value);
    lrs::Text(row, at.second, r.second);
    if (CPane* img = row->GetChildByIndex(at.grade))
        img->SetBkImage(GetRecordGradeImagePath(r.current, true), 0, 0);
    if (auto* trend = row->GetChild<CImgCtrl>(at.trend)) {
        trend->Show(r.current ? 1 : 0, 0);
        if (r.current)
            trend->SetState(GetRecordGradeTrend(r.previous, r.current));
    }
}

int PLeagueRelativeRankTotal::OnInitialUpdate()
{
    FillRankTotal(this, {kGrade, kDescription, kLeagueGrade, kEmblem, kTrend});
    return CInrCtrl::OnInitialUpdate();
}

PLeagueRelativeRankRecord::PLeagueRelativeRankRecord()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kTrend});
}

int PLeagueRelativeRankRecord::OnInitialUpdate()
{
    // The first call keeps the rectangles before anything has moved; the restore then undoes the
    // glides of an earlier showing.
    lrs::KeepLayout(this, {kBar, kMarker, kSecond}, m_layout);
    lrs::RestoreLayout(this, {kBar, kMarker, kSecond}, m_layout);
    return CInrCtrl::OnInitialUpdate();
}

void PLeagueRelativeRankRecord::OnUpdate()
{
    // For grade 2 the bar's edge moves by 249 and the marker by 191. Grade 0 gives 550 for both.
    const int d = RecordGradeBandEnd(m_grade), m = RecordGradeMarker(m_grade);
    lrs::KeepLayout(this, {kBar, kMarker, kSecond}, m_layout);
    // The moves below start from the current rectangles, so the kept ones must be back first.
    // Without this each update would add its distance to the last one: 191 pixels, then 382.
    lrs::RestoreLayout(this, {kBar, kMarker, kSecond}, m_layout);
    if (CPane* bar = GetChildByIndex(kBar)) {
        const PANERECT r = bar->GetRect();
        // The bar's left edge moves d pixels right; its right edge stays.
        bar->GlideRectTo(std::min(r.left + d, r.right), r.top, r.right, r.bottom, kLeagueRecordMoveMs);
    }
    for (int c : {kMarker, kSecond})
        if (CPane* p = GetChildByIndex(c)) {
            // The second figure travels the same distance as the marker, so the two keep their
            // spacing.
            const PANERECT r = p->GetRect();
            p->GlideTo(r.left + m, r.top, kLeagueRecordMoveMs);
        }
    CInrCtrl::OnUpdate();
}

int PLeagueRelativeRankRecord::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = dynamic_cast<SRankRecordInfo*>(reinterpret_cast<CTRLDATA*>(param));
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // An item of another type or one without a label hides the row and leaves m_grade unchanged.
    if (!r || r->label.empty()) {
        Show(0, 1);
        return CInrCtrl::OnChildItemData(id, param);
    }
    Show(1, 1);
    FillRankRecord(this, *r, {kLabel, kValue, kSecond, kGrade, kTrend});
    // OnUpdate reads this grade for the bar and the marker, so it has to be set before the update
    // that animates them.
    m_grade = r->current;
    return CInrCtrl::OnChildItemData(id, param);
}

PLeagueRelativeRankList::PLeagueRelativeRankList()
{
    RegisterChildCreator(&NewPane<PLeagueRelativeRankRecord>, SStaticID {SStaticID::kAny});
}

int PLeagueRelativeRankList::OnInitialUpdate()
{
    std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext();
    std::vector<SRankRecordInfo> rows;
    // When the records cannot be built, the list keeps the rows it has.
    if (c && BuildRankRecords(*c, rows)) {
        Items().RemoveAll();
        RefreshItems(1);
        for (SRankRecordInfo const& r : rows)
            Items().Add(ZRef<SRankRecordInfo>(new SRankRecordInfo(r)));
        RefreshItems(1);
    }
    return TSelCtrl<SRankRecordInfo>::OnInitialUpdate();
}

CLeagueRelativeRank::CLeagueRelativeRank()
{
    RegisterChildCreator(&NewPane<PLeagueRelativeRankTotal>, SStaticID {kTotal});
    RegisterChildCreator(&NewPane<PLeagueRelativeRankList>, SStaticID {kList});
}

// ---- the screen

CLeagueRecordPane::CLeagueRecordPane() : CPartedPane(kLeagueRecordLayout, 25, 1, 1)
{
    RegisterChildCreator(&NewPane<CLeagueTeamRecord>, SStaticID {kTeam});
    RegisterChildCreator(&NewPane<CLeaguePlayerRecord>, SStaticID {kPlayer});
    RegisterChildCreator(&NewPane<CLeagueRelativeRank>, SStaticID {kRelative});
    RegisterChildCreator(&NewPane<CInrCtrl>, SStaticID {kFormation});
    // The formation record has the two-part id {kFormation, 1}, and OnInitialUpdate looks it up by
    // that same id.
    RegisterChildCreator(&NewPane<CLeagueFormationRecord>, SStaticID {kFormation, 1});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
}

void CLeagueRecordPane::ShowTab(int tab, int notify)
{
    // The tab panes must have consecutive ids from kTeam on. A tab outside the range, such as -1
    // for no selection, hides them all.
    for (int i = 0; i < kLeagueRecordTabs; ++i)
        if (CPane* p = GetChildByIndex(kTeam + i))
            p->Show(i == tab ? 1 : 0, notify);
}

int CLeagueRecordPane::OnInitialUpdate()
{
    if (std::shared_ptr<COBLeagueContext> c = GetMyLeagueContext())
        if (auto* f = FindById<CLeagueFormationRecord>(SStaticID {kFormation, 1}))
            f->SetRecords(c->m_pastFormations, c->m_formationRecords);
    FillTabSelector(GetChild<CSelCtrl>(kTabs), kLeagueRecordTabs);
    // The pane for m_tab is shown at once and without notice; the selector follows later, when the
    // timer fires.
    ShowTab(m_tab, 0);
    // A timer still waiting from an earlier showing would carry that showing's tab, so it is
    // stopped before the new one is set.
    KillTimer(kLeagueRecordTabTimer);
    // The tab travels as the timer's value, and OnTimer selects that one.
    SetTimer(kLeagueRecordTabTimer, kLeagueRecordTabMs, m_tab);
    LogInfo("[CLeagueRecordPane] shown on tab %d", int(m_tab));
    return CPartedPane::OnInitialUpdate();
}

void CLeagueRecordPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kLeagueRecordTabTimer) {
        CPartedPane::OnTimer(id, value);
        return;
    }
    // Stopping the timer on its first call makes it fire once per showing.
    KillTimer(kLeagueRecordTabTimer);
    if (auto* tabs = GetChild<CSelCtrl>(kTabs))
        tabs->SelectItem(static_cast<int>(value), 0, 0);
    UpdateAll();
    LogInfo("[CLeagueRecordPane] tab selector on %d", static_cast<int>(value));
}

int CLeagueRecordPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    auto* tabs = GetChild<CSelCtrl>(kTabs);
    // Changes from other selectors inside the screen go to the base class, so they do not switch
    // tabs.
    if (!tabs || FindPaneByID(id) != tabs)
        return CPartedPane::OnChildSelChanged(id, param);
    const int k = tabs ? tabs->GetCurSel() : -1;
    // The choice is not stored in m_tab, which holds the tab that the opening asked for.
    ShowTab(k, 1);
    UpdateAll();
    LogInfo("[CLeagueRecordPane] tab %d", k);
    return 0;
}

int CLeagueRecordPane::OnAppEvent2049(std::uint32_t)
{
    LogInfo("[CLeagueRecordPane] left");
    ChangeMainScreen(this, SlideInMainScreen);
    return 1;
}

namespace leaguerecscreen {

CPane* CreateRecordScreen()
{
    ZRef<CLeagueRecordPane> s = new CLeagueRecordPane();
    return s->Create(0) ? s.get() : nullptr;
}

// Carries the tab into SStore's static functions, which are passed as plain function pointers and
// cannot capture it.
int g_requestedTab = 0;

} // namespace leaguerecscreen

CLeagueRecordPane* FindLeagueRecordScreen(CPane* root)
{
    // This looks for a cached screen under the root and does not create one.
    return root ? ReuseCachedScreen<CLeagueRecordPane>(root) : nullptr;
}

CLeagueRecordPane* OpenLeagueRecordScreen(int tab)
{
    // A nested call would overwrite g_requestedTab while the outer switch still needs it, so it is
    // refused with null.
    if (lrs::g_opening) {
        LogInfo("[CLeagueRecordPane] an opening runs: tab %d refused", tab);
        return nullptr;
    }
    CPane* root = CPaneMan::PublishedRoot();
    if (!root)
        return nullptr;
    lrs::g_opening = true;
    // The tab goes in before the new or raised screen's initial update.
    struct SStore {
        static CPane* Create()
        {
            CPane* p = lrs::CreateRecordScreen();
            // A failed creation gives a null p. The cast then yields null too, and no tab is set.
            if (auto* s = dynamic_cast<CLeagueRecordPane*>(p))
                s->SetTab(lrs::g_requestedTab);
            return p;
        }
        static bool IsA(CPane const* p)
        {
            // This test also sets the tab, because a screen that already exists is raised without
            // passing through Create. The predicate gets a const pane, hence the const_cast.
            auto* s = const_cast<CLeagueRecordPane*>(dynamic_cast<CLeagueRecordPane const*>(p));
            if (s)
                s->SetTab(lrs::g_requestedTab);
            return s != nullptr;
        }
    };
    // This must come before SwitchMainScreen, since both callbacks read it during the switch.
    lrs::g_requestedTab = tab;
    // The ZRef holds the screen while the flag is cleared and the cast is made; the caller gets a
    // plain pointer without a reference of its own.
    ZRef<CPane> shown(SwitchMainScreen(&SStore::IsA, &SStore::Create, SlideInMainScreen, true));
    lrs::g_opening = false;
    return dynamic_cast<CLeagueRecordPane*>(shown.get());
}

// ---- user-count panel

int PLeagueCharCntPane::OnInitialUpdate()
{
    lrs::KeepLayout(this, {kCount, kMovingText}, m_layout);
    lrs::RestoreLayout(this, {kCount, kMovingText}, m_layout);
    // The dots stand in for the number until OnPacket replaces them.
    lrs::Text(this, kCount, u"....");
    CSendPacket request(kUserCountRequest);
    SendPacket(request, kUserCountReply, kUserCountTimeoutMs);
    return CInrCtrl::OnInitialUpdate();
}

int PLeagueCharCntPane::OnPacket(int type, CInPacket& packet)
{
    // The count takes 4 bytes. A shorter reply goes to the base class, and the dots stay.
    if (type != kUserCountReply || packet.GetRemaining() < 4)
        return CInrCtrl::OnPacket(type, packet);
    const std::uint32_t body = packet.GetReadPos();
    const std::uint32_t count = packet.ReadU32();
    // The read position goes back to the start of the body, so that a later reader of the same
    // packet finds the count again.
    packet.SetReadPos(body);
    lrs::Text(this, kCount, UserCountText(count));
    const int shift = UserCountShift(count);
    // The shift is added to the current position, so the texts go back to their places first.
    // Otherwise two replies of 123456 would move them 34 pixels and not 17.
    lrs::RestoreLayout(this, {kCount, kMovingText}, m_layout);
    if (shift)
        for (int c : {kCount, kMovingText})
            if (CPane* p = GetChildByIndex(c)) {
                const PANERECT r = p->GetRect();
                p->SetPosition(r.left + shift, r.top, 0);
            }
    LogInfo("[PLeagueCharCntPane] %u users, shift %d", count, shift);
    return 0;
}

int PLeagueCharCntPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    (void)param;
    if (!CPaneID::IsDirect(id, kButton))
        return 0;
    LogInfo("[PLeagueCharCntPane] record screen asked");
    // Tabs count from 0, so 2 is the third pane, the child kTeam + 2.
    OpenLeagueRecordScreen(2);
    return 1;
}

CPane* NewLeagueUserCountPanel() { return new PLeagueCharCntPane(); }

void RegisterLeagueRecordScreens()
{
    // The manager information pane's league button asks for tab 0 by name.
    RegisterDialogOpener("CLeagueRecordPane", [](SDialogRequest const& r) {
        // The first value of the request is the tab; a request without values opens tab 0.
        OpenLeagueRecordScreen(r.values.empty() ? 0 : static_cast<int>(r.values[0]));
    });
    // The formation records' evaluation (the record screen and the
    // dialog of message 43).
    SetLeagueEvaluationCreator(&NewPane<CLeagueTeamRecordEvaluation>);
    lrs::Finder<CLeagueRecordPane>("leaguerecord");
    lrs::Finder<PLeagueCharCntPane>("leagueusercount");
}
