// The formation field's player card and the field list's row.
#include "client/screens/team/formationcard.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kStaminaMoveMs = 500;
// The rental mark's flash: blinking, and still.
constexpr int kRentalBlinkPeriod = 0, kRentalBlinkStep = 500, kRentalStillPeriod = 1000, kRentalStillStep = 200;
// A rented player's restriction code.
constexpr int kRentalFirst = 1, kRentalLast = 10;

std::u16string Number(long long v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string Fill1(std::u16string_view pattern, long long a)
{
    std::u16string out(pattern);
    const std::size_t at = out.find(u"%d");
    if (at != std::u16string::npos)
        out.replace(at, 2, Number(a));
    return out;
}

std::u16string Fill2(std::u16string_view pattern, long long a, long long b)
{
    return Fill1(Fill1(pattern, a), b);
}

void ShowChild(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 0);
}

void MoveChildX(CPane* pane, int x)
{
    if (!pane)
        return;
    const PANERECT r = pane->GetRect();
    pane->SetPosition(x, r.top, 0);
}

void SetImageState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

// A text or digit control's number.
void SetNumberText(CPane* pane, int value, int style, int alignment)
{
    if (auto* digits = dynamic_cast<CNumFontCtrl*>(pane))
        digits->SetNumber(value, style, alignment);
    else if (auto* text = dynamic_cast<CTxtCtrl*>(pane))
        text->SetText(Number(value), 1);
}

void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void SetButtonImage(CRawBtnCtrl* b, BTN_STATE state, std::u16string const& path)
{
    BTNSTATEDATA const* old = b->BtnData(state);
    b->TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(path, old ? old->color : 0xFFFFFFFFu));
}

// The children a status lights.
std::vector<int> StatusChildren(int status)
{
    switch (status) {
    case kStatusRedLeague: return {kCardLeagueWarning};
    case kStatusRedWorldTour: return {kCardWorldWarning};
    case kStatusRedBoth: return {kCardLeagueWarning, kCardWorldWarning};
    case kStatusExhausted: return {kCardFatigue};
    case kStatusInjured: return {kCardInjury};
    default: return {};
    }
}

std::u16string NewsLine(char16_t const* text)
{
    return u"\n<font color=blue>" + Localized(text) + u"</font>";
}

} // namespace

std::u16string CardNameMarkup(INSTANTPLAYER const& row, SCardFacts const& facts)
{
    std::u16string shown = ToU16String(GetPlayerNameWithIcon(static_cast<int>(row.PlayerId)));
    if (shown.empty())
        shown = EscapeMarkupText(row.Name.c_str());
    char16_t const* colour = !UnavailableText(row).empty() ? kCardNameUnavailable
                             : facts.deckMark             ? kCardNameDeckMark
                                                          : kCardNameNormal;
    std::u16string text = u"<font color=" + std::u16string(colour) + u">" + shown + u"</font>";
    return facts.captain ? kCardCaptainPrefix + text : text;
}

SMarkerImages CardMarkerImages(int line, bool deckMember, bool manageMode)
{
    static char16_t const* const lines[] = {u"g", u"d", u"m", u"s"};
    if (line < 0 || line > 3)
        return {};
    const std::u16string base = u"teammanagement\\new\\";
    std::u16string stem;
    if (manageMode)
        stem = deckMember ? u"playericon2_deck" : u"playericon2";
    else
        stem = deckMember ? std::u16string(u"playericon1_deck") : u"playericon1_" + std::u16string(lines[line]);
    return {base + stem + u".tga", base + stem + u"_r.tga"};
}

void CTeamFormationFieldListItemPos::SetLabel(std::u16string const& text, std::uint32_t colour)
{
    if (auto* label = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kMarkerLabel))) {
        label->SetFontColor(colour);
        label->SetText(text, 1);
    }
}

void CTeamFormationFieldListItemPos::SetImages(SMarkerImages const& images)
{
    auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kMarkerButton));
    if (!button || images.normal.empty())
        return;
    for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s) {
        const bool normal = s == BTN_STATE_NORMAL || s == BTN_STATE_DISABLED;
        SetButtonImage(button, static_cast<BTN_STATE>(s), normal ? images.normal : images.pressed);
    }
    button->UpdateState();
}

CTeamFormationFieldListItemMain::CTeamFormationFieldListItemMain()
{
    std::fill(std::begin(m_alpha), std::end(m_alpha), kAlphaFull);
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemPos(); }, SStaticID {kCardMarker});
}

int CTeamFormationFieldListItemMain::OnInitialUpdate()
{
    StopTimers();
    return CInrCtrl::OnInitialUpdate();
}

int CTeamFormationFieldListItemMain::ChildAlpha(int child) const
{
    return child >= 0 && child <= kCardDeck ? m_alpha[child] : kAlphaFull;
}

void CTeamFormationFieldListItemMain::SetChildAlpha(int child, int value, int ms)
{
    if (child < 0 || child > kCardDeck)
        return;
    m_alpha[child] = value;
    CPane* pane = GetChildByIndex(child);
    IOBPaneLayer* layer = pane ? pane->GetLayer() : nullptr;
    COBGraphVector* a = layer ? layer->GetAlphaVec() : nullptr;
    if (!a)
        return;
    // Alpha values are offsets from the parent layer's: keep the chain.
    if (ms <= 0)
        a->SetLocalXY(value, a->GetLocalY());
    else
        a->MoveTo(value, a->GetLocalY(), ms, false);
}

void CTeamFormationFieldListItemMain::StopTimers()
{
    KillTimer(kStatusOneTimer);
    KillTimer(kStatusCycleTimer);
    KillTimer(kConditionWaitTimer);
    KillTimer(kConditionShowTimer);
}

void CTeamFormationFieldListItemMain::Fill(STeamFormationInfo const& row, SCardFacts const& facts)
{
    StopTimers();
    m_statuses.clear();
    m_cycle.Start({});
    const int t = std::clamp(facts.tacticSet, 0, 3);
    const int mode = std::clamp(row.displayMode, 0, 2);
    const bool manage = mode == 2;
    const int code = row.PositionCodes[t];
    const SCardElements e = CardElementsFor(mode, row.detailToggle != 0, false, code);

    // The marker and its label.
    if (auto* marker = GetChild<CTeamFormationFieldListItemPos>(kCardMarker)) {
        marker->SetPlayer(static_cast<std::int32_t>(row.PlayerId));
        marker->SetLabel(manage ? std::u16string() : ToU16String(GetPositionName(code, true)),
                         facts.deckMember ? kMarkerLabelDeck : kMarkerLabelNormal);
        marker->SetImages(CardMarkerImages(GetPositidaZuri(row.BaseStats.preferredPosition), facts.deckMember, manage));
    }

    // The name: red when he cannot play, blue for a deck's mark.
    const std::u16string unavailable = UnavailableText(row);
    if (CPane* name = GetChildByIndex(kCardName)) {
        SetText(name, CardNameMarkup(row, facts));
        name->SetTooltipText(Fill1(Localized(u"참가 경기 수 : %d경기"), row.GamesPlayed));
        name->SetTooltipDesc(unavailable);
    }

    ShowChild(GetChildByIndex(kCardArrow), e.arrow);

    // The overall and the rental mark; a teammate close ahead and none
    // behind moves the number left of the marker.
    const bool crowded = facts.teammateAhead && !facts.teammateBehind;
    CPane* overall = GetChildByIndex(kCardOverall);
    if (overall) {
        ShowChild(overall, e.overall);
        const int style = facts.trainingBonus >= 1 ? 5 : 4;
        SetNumberText(overall, SumPlayerStats(row.EffectiveStats, false), style, facts.teammateAhead ? 2 : 0);
        overall->SetTooltipText(facts.trainingBonus >= 1 ? facts.buffName : std::u16string());
        MoveChildX(overall, crowded ? kCardOverallCrowdedX : kCardOverallX);
    }
    const bool contract = e.contractByRule && row.PositionCodes[0] != ePOS_LOCK &&
                          static_cast<std::int32_t>(row.EffectiveStats.termWord) <= kTmContractWarningMatches;
    ShowChild(GetChildByIndex(kCardContract), contract);
    if (CPane* rental = GetChildByIndex(kCardRental)) {
        const bool rented = e.rentalByRule && row.SpecialKind >= kRentalFirst && row.SpecialKind <= kRentalLast;
        ShowChild(rental, rented);
        MoveChildX(rental, crowded ? kCardRentalCrowdedX : kCardRentalX);
        if (rented && !crowded && contract)
            rental->SetFlash(1, kRentalBlinkPeriod, kRentalBlinkStep);
        else
            rental->SetFlash(0, kRentalStillPeriod, kRentalStillStep);
    }

    // The uniform card.
    {
        const STmUniformCard m = UniformCardMark(row.Card, row.CardBonusResult);
        const bool shown = e.uniformCard && m.shown;
        CPane* frame = GetChildByIndex(kCardFrame);
        CPane* bonus = GetChildByIndex(kCardBonus);
        ShowChild(frame, shown);
        ShowChild(bonus, shown);
        if (frame) {
            if (shown)
                SetImageState(frame, m.frame);
            frame->SetTooltipText(shown ? m.title : std::u16string());
            frame->SetTooltipDesc(shown ? m.description : std::u16string());
        }
        if (auto* text = dynamic_cast<CTxtCtrl*>(bonus)) {
            text->SetFontColor(m.bonusColour);
            text->SetText(shown ? m.bonusText : std::u16string(), 1);
        }
    }

    // Stamina: the news effect counts in a league match.
    if (CPane* bar = GetChildByIndex(kCardStamina)) {
        ShowChild(bar, e.stamina);
        const int news = facts.leagueSituation ? facts.newsFatigue : 0;
        const int stamina = StaminaOf(row.Status.fatigue, news);
        std::u16string tip = Fill2(Localized(u"현재체력 : %d/%d"), stamina, 99);
        if (news != 0)
            tip += NewsLine(u"ㆍ뉴스 효과가 선수 체력에 영향을 주고 있습니다.(리그 경기 진행 시)");
        if (auto* prg = dynamic_cast<CPrgCtrl*>(bar)) {
            prg->SetRange(99);
            prg->SetState(StaminaBarState(stamina));
            prg->SetPos(stamina, kStaminaMoveMs, 0);
        }
        bar->SetTooltipText(tip);
    }

    // Condition.
    CPane* condition = GetChildByIndex(kCardCondition);
    if (condition) {
        ShowChild(condition, e.condition);
        const int news = facts.leagueSituation ? facts.newsCondition : 0;
        const int value = ConditionOf(row.Status.condition, news);
        SetImageState(condition, value);
        std::u16string tip = ConditionTitle(value);
        if (news != 0)
            tip += NewsLine(u"ㆍ뉴스 효과가 선수 컨디션에 영향을 주고 있습니다.(리그 경기 진행 시)");
        if (facts.leagueSituation && facts.newsGrowth)
            tip += NewsLine(u"ㆍ뉴스 효과가 선수 성장 속도에 영향을 주고 있습니다.(리그 경기 진행 시)");
        condition->SetTooltipText(tip);
    }

    // Warnings and injury: by count in management mode, else in the strip.
    CPane* league = GetChildByIndex(kCardLeagueWarning);
    CPane* world = GetChildByIndex(kCardWorldWarning);
    bool warningShown = false;
    if (e.warningsByCount) {
        const int lc = row.Status.counters[4], wc = row.Status.counters[5];
        ShowChild(league, lc > 0);
        ShowChild(world, wc > 0);
        SetImageState(league, lc > 1 ? 1 : 0);
        SetImageState(world, wc > 1 ? 1 : 0);
        if (lc > 0 && wc > 0) {
            MoveChildX(league, kCardWarningX[0]);
            MoveChildX(world, kCardWarningX[1]);
        } else {
            MoveChildX(league, kCardWarningX[2]);
            MoveChildX(world, kCardWarningX[2]);
        }
        if (league)
            league->SetTooltipText(std::u16string());
        if (world)
            world->SetTooltipText(std::u16string());
        warningShown = lc > 0 || wc > 0;
        ShowChild(GetChildByIndex(kCardFatigue), false);
    }
    if (e.injuryByDays) {
        CPane* injury = GetChildByIndex(kCardInjury);
        const int days = row.Status.injury;
        ShowChild(injury, days > 0);
        SetImageState(injury, GetInjuryIconState(days));
        if (injury)
            injury->SetTooltipText(days > 0 ? Fill1(Localized(u"부상(%d일 남음)"), days) : std::u16string());
    }
    if (e.condition && warningShown)
        StartConditionCycle();
    else
        for (int c : {kCardLeagueWarning, kCardWorldWarning, kCardCondition})
            SetChildAlpha(c, kAlphaFull, 0);

    ShowChild(GetChildByIndex(kCardAttribute), e.attributeMark && facts.attributePoints);

    // Set pieces (tactics mode).
    if (CPane* setPiece = GetChildByIndex(kCardSetPiece)) {
        const std::u16string duties = e.setPieceMark ? SetPieceDuties(row.PlayerId, facts.takers) : std::u16string();
        ShowChild(setPiece, !duties.empty());
        setPiece->SetTooltipText(duties);
    }

    // The deck mark is always there.
    if (CPane* deck = GetChildByIndex(kCardDeck)) {
        ShowChild(deck, true);
        SetImageState(deck, facts.deckMark);
        deck->SetTooltipText(facts.deckTooltip);
    }

    ShowStatusStrip(row, e.statusStrip);
}

void CTeamFormationFieldListItemMain::ShowStatusStrip(STeamFormationInfo const& row, bool running)
{
    if (!running) {
        ShowChild(GetChildByIndex(kCardStripBack), false);
        return;
    }
    m_statuses = BuildStatusList(row);
    ShowChild(GetChildByIndex(kCardStripBack), !m_statuses.empty());
    for (int c : {kCardLeagueWarning, kCardWorldWarning, kCardFatigue, kCardInjury})
        ShowChild(GetChildByIndex(c), false);
    CPane* league = GetChildByIndex(kCardLeagueWarning);
    CPane* world = GetChildByIndex(kCardWorldWarning);
    SetImageState(league, 1);
    SetImageState(world, 1);
    if (league)
        league->SetTooltipText(Localized(u"레드카드"));
    if (world)
        world->SetTooltipText(Localized(u"월드투어레드카드"));
    const bool both = std::find(m_statuses.begin(), m_statuses.end(), kStatusRedBoth) != m_statuses.end();
    if (both) {
        MoveChildX(league, kCardStripRedX[0]);
        MoveChildX(world, kCardStripRedX[1]);
    }
    if (CPane* fatigue = GetChildByIndex(kCardFatigue))
        fatigue->SetTooltipText(Fill2(Localized(u"현재체력 : %d/%d"), 99 - row.Status.fatigue, 99));
    SetImageState(GetChildByIndex(kCardInjury), GetInjuryIconState(row.Status.injury));
    for (int s : m_statuses)
        for (int c : StatusChildren(s)) {
            ShowChild(GetChildByIndex(c), true);
            SetChildAlpha(c, kAlphaGone, 0);
        }
    m_cycle.Start(m_statuses);
    if (!m_cycle.Timer())
        return;
    // The first step at once, then every 2.5 s.
    m_cycle.Tick();
    ShowStatusAlphas();
    SetTimer(m_cycle.Timer(), kStatusCycleMs, 0);
}

void CTeamFormationFieldListItemMain::ShowStatusAlphas()
{
    for (std::size_t i = 0; i < m_statuses.size(); ++i)
        for (int c : StatusChildren(m_statuses[i]))
            SetChildAlpha(c, m_cycle.Alpha(static_cast<int>(i)), 0);
}

void CTeamFormationFieldListItemMain::StartConditionCycle()
{
    SetChildAlpha(kCardLeagueWarning, kAlphaDimmed, 0);
    SetChildAlpha(kCardWorldWarning, kAlphaDimmed, 0);
    SetChildAlpha(kCardCondition, kAlphaGone, 0);
    SetTimer(kConditionWaitTimer, kStatusCycleMs, 0);
}

void CTeamFormationFieldListItemMain::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id == kStatusOneTimer || id == kStatusCycleTimer) {
        if (id != m_cycle.Timer()) {
            KillTimer(id);
            return;
        }
        m_cycle.Tick();
        ShowStatusAlphas();
        return;
    }
    if (id == kConditionWaitTimer) {
        // The warnings stay dim and the condition shows for a second.
        KillTimer(kConditionWaitTimer);
        SetChildAlpha(kCardLeagueWarning, kAlphaDimmed, 0);
        SetChildAlpha(kCardWorldWarning, kAlphaDimmed, kConditionShowMs);
        SetChildAlpha(kCardCondition, kAlphaShown, 0);
        SetTimer(kConditionShowTimer, kConditionShowMs, 0);
        return;
    }
    if (id == kConditionShowTimer) {
        KillTimer(kConditionShowTimer);
        SetChildAlpha(kCardLeagueWarning, kAlphaShown, 0);
        SetChildAlpha(kCardWorldWarning, kAlphaShown, kConditionShowMs);
        SetChildAlpha(kCardCondition, kAlphaGone, 0);
        SetTimer(kConditionWaitTimer, kStatusCycleMs, 0);
        return;
    }
    CInrCtrl::OnTimer(id, value);
}

// ---- the row

CTeamFormationFieldListItem::CTeamFormationFieldListItem()
{
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemMain(); }, SStaticID {0});
}

int CTeamFormationFieldListItem::OnInitialUpdate()
{
    ShowChild(GetChildByIndex(1), false);
    return CInrCtrl::OnInitialUpdate();
}

CTeamFormationFieldListItemMain* CTeamFormationFieldListItem::Card()
{
    return GetChild<CTeamFormationFieldListItemMain>(0);
}

void CTeamFormationFieldListItem::Place(STeamFormationInfo const& row, SCardFacts const& facts,
                                        SFormationSlots const& block, SFieldPoint at)
{
    m_player = row.PlayerId;
    if (row.PlayerId == 0 || at == SFieldPoint {-1, -1}) {
        Show(0, 0);
        return;
    }
    Show(1, 0);
    SetPosition(at.x, at.y, 0);
    const PANERECT r = GetRect();
    if (CTeamFormationFieldListItemMain* card = Card()) {
        const SFieldPoint in = CardPlaceInRow(block, row.slotIndex, r.right - r.left, r.bottom - r.top);
        card->SetPosition(in.x, in.y, 0);
        card->Fill(row, facts);
    }
}

std::vector<SCrowding> CardCrowding(std::vector<SFieldPoint> const& points, std::vector<bool> const& goalkeeper)
{
    std::vector<SCrowding> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = 0; j < points.size(); ++j) {
            if (i == j || (j < goalkeeper.size() && goalkeeper[j]))
                continue;
            const int dx = points[j].x - points[i].x;
            const int dy = std::abs(points[j].y - points[i].y);
            if (dy >= kCardCrowdedLane || dx == 0 || std::abs(dx) > kCardCrowdedDistance)
                continue;
            if (dx > 0)
                out[i].ahead = true;
            else
                out[i].behind = true;
        }
    return out;
}
