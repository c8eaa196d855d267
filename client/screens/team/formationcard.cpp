// The formation field's player card and the field list's row.
#include "client/screens/team/formationcard.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/screens/team/formationtendency.h"
#include "client/screens/squad/playerbuff.h"

#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/formationtext.h"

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

using formation_ui::MoveChildX;
using formation_ui::Number;
using formation_ui::SetText;
using formation_ui::ShowChild;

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


void SetButtonImage(CRawBtnCtrl* b, BTN_STATE state, std::u16string const& path)
{
    BTNSTATEDATA const* old = b->BtnData(state);
    b->TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(path, old ? old->color : 0xFFFFFFFFu));
}

std::u16string NewsLine(char16_t const* text)
{
    return u"\n<font color=blue>" + Localized(text) + u"</font>";
}

} // namespace

std::u16string CardNameMarkup(INSTANTPLAYER const& row, SCardFacts const& facts, bool coloured)
{
    std::u16string shown = ToU16String(GetPlayerNameWithIcon(static_cast<int>(row.PlayerId)));
    if (shown.empty())
        shown = EscapeMarkupText(row.Name.c_str());
    if (!coloured)
        return shown;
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

int CFormationListItemBtn::OnLButtonDown(SInputEvent& e)
{
    if (CPane* marker = GetParent())
        marker->OnLButtonDown(e);
    return CRawBtnCtrl::OnLButtonDown(e);
}

int CFormationListItemBtn::OnLButtonUp(SInputEvent& e)
{
    if (CTeamFormationMain* screen = FindTeamFormationMain(this))
        screen->SetFocusPlayer(0);
    return CRawBtnCtrl::OnLButtonUp(e);
}

CTeamFormationFieldListItemPos::CTeamFormationFieldListItemPos()
{
    RegisterChildCreator([]() -> CPane* { return new CFormationListItemBtn(); }, SStaticID {kMarkerButton});
}

int CTeamFormationFieldListItemPos::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    formation_ui::DrawScaled(GetChildByIndex(kMarkerLabel), kMarkerLabelZoom);
    return r;
}

bool CTeamFormationFieldListItemPos::OnPitch()
{
    return dynamic_cast<CTeamFormationFieldListItemMain*>(GetParent()) != nullptr;
}

int CTeamFormationFieldListItemPos::OnLButtonDown(SInputEvent& e)
{
    if (CTeamFormationMain* screen = FindTeamFormationMain(this); screen && m_player > 0)
        screen->SetFocusPlayer(static_cast<std::uint32_t>(m_player));
    return CInrCtrl::OnLButtonDown(e);
}

int CTeamFormationFieldListItemPos::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kMarkerButton}))
        if (CTeamFormationMain* screen = FindTeamFormationMain(this)) {
            screen->ShowPlayerPanel(m_player > 0 ? static_cast<std::uint32_t>(m_player) : 0);
            screen->OfferSwap(this);
        }
    return CInrCtrl::OnChildMouseEnter(id, param);
}

int CTeamFormationFieldListItemPos::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kMarkerButton}))
        if (CTeamFormationMain* screen = FindTeamFormationMain(this))
            screen->ShowPlayerPanel(0);
    return CInrCtrl::OnChildMouseLeave(id, param);
}

int CTeamFormationFieldListItemPos::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::MatchesStaticID(id, SStaticID {kMarkerButton}) && m_player > 0)
        if (CTeamFormationMain* screen = FindTeamFormationMain(this)) {
            screen->SelectPlayer(static_cast<std::uint32_t>(m_player));
            return 1;
        }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int CTeamFormationFieldListItemPos::OnChildDropped(CPaneID* id, std::intptr_t param)
{
    // Only a drag's own notification (no sender path) of a marker's drag.
    auto* data = id ? nullptr : dynamic_cast<CTeamFormationDragData*>(reinterpret_cast<CDragData*>(param));
    auto* source = data ? dynamic_cast<CTeamFormationFieldListItemPos*>(data->source) : nullptr;
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    if (!source || source == this || !screen || m_player <= 0 || source->PlayerId() <= 0)
        return 0;
    const bool query = data->overTarget != 0;
    const auto s = static_cast<std::uint32_t>(source->PlayerId()), t = static_cast<std::uint32_t>(m_player);
    const int answer = OnPitch() ? screen->DropOnPitchMarker(s, source->OnPitch(), t, query)
                                 : screen->DropOnListMarker(s, source->OnPitch(), t, query);
    if (answer)
        data->accepted = 1;
    return answer;
}

int CTeamFormationFieldListItemPosDrag::OnLButtonDown(SInputEvent& e)
{
    NotePress(e.x, e.y);
    const int r = CTeamFormationFieldListItemPos::OnLButtonDown(e);
    if (CTeamFormationMain* screen = OnPitch() ? FindTeamFormationMain(this) : nullptr; screen && PlayerId() > 0)
        screen->BringCardToFront(static_cast<std::uint32_t>(PlayerId()));
    return r;
}

void CTeamFormationFieldListItemPosDrag::BeforeDrag()
{
    ClearDropListeners();
    CTeamFormationMain* screen = OnPitch() ? FindTeamFormationMain(this) : nullptr;
    if (!screen)
        return;
    for (int child : {7, 8})
        if (auto* list = dynamic_cast<CTeamFormationSub*>(screen->GetChildByIndex(child)))
            AddDropListener(list);
}

int CTeamFormationSub::OnChildDropped(CPaneID* id, std::intptr_t param)
{
    auto* data = id ? nullptr : dynamic_cast<CTeamFormationDragData*>(reinterpret_cast<CDragData*>(param));
    auto* source = data ? dynamic_cast<CTeamFormationFieldListItemPos*>(data->source) : nullptr;
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    if (!source || !screen || !source->OnPitch())
        return 0;
    screen->MarkSuitable(static_cast<std::uint32_t>(std::max(source->PlayerId(), 0)), data->overTarget != 0);
    // The lists take nothing themselves.
    return 0;
}

int CTeamFormationFieldListItemPosDrag::OnLButtonUp(SInputEvent& e)
{
    if (CTeamFormationMain* screen = FindTeamFormationMain(this))
        screen->SetFocusPlayer(0);
    return TDraggedPane::OnLButtonUp(e);
}

void CTeamFormationFieldListItemBoundary::SetUpForPlayer(std::uint32_t player, int left, int top, int right,
                                                         int bottom, int x, int y)
{
    m_player = player;
    const int w = left + right, h = top + bottom;
    if (CPane* image = GetChildByIndex(0))
        image->SetRect(0, 0, 0, w, h);
    const int nx = x - left + kBoundaryShiftX, ny = y - top + kBoundaryShiftY;
    SetRect(1, nx, ny, nx + w, ny + h);
}

int CTeamFormationFieldListItemBoundary::OnChildDropped(CPaneID* id, std::intptr_t param)
{
    auto* data = id ? nullptr : dynamic_cast<CTeamFormationDragData*>(reinterpret_cast<CDragData*>(param));
    if (!data)
        return 0;
    auto* source = dynamic_cast<CTeamFormationFieldListItemPos*>(data->source);
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    // Anything but a pitch marker is taken and nothing done.
    if (!source || !source->OnPitch() || !screen || source->PlayerId() <= 0)
        return 1;
    const int answer = screen->DropOnMoveArea(static_cast<std::uint32_t>(source->PlayerId()), true,
                                              data->targetOffsetX, data->targetOffsetY, data->overTarget != 0);
    if (answer)
        data->accepted = 1;
    return answer;
}

void CTeamFormationFieldListItemPos::SetLabel(std::u16string const& text, std::uint32_t colour)
{
    if (auto* label = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kMarkerLabel))) {
        label->SetFontColor(colour);
        label->SetText(text, 1);
        // A text may give the label a new canvas at full size.
        formation_ui::DrawScaled(label, kMarkerLabelZoom);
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

CFormationPlayerPanes::CFormationPlayerPanes()
{
    std::fill(std::begin(m_alpha), std::end(m_alpha), kAlphaFull);
}

int CFormationPlayerPanes::OnInitialUpdate()
{
    StopTimers();
    return CInrCtrl::OnInitialUpdate();
}

int CFormationPlayerPanes::ChildAlpha(int child) const
{
    return child >= 0 && child < kPlayerPanesChildren ? m_alpha[child] : kAlphaFull;
}

CPane* CFormationPlayerPanes::Child(int index) { return index >= 0 ? GetChildByIndex(index) : nullptr; }

void CFormationPlayerPanes::SetChildAlpha(int child, int value, int ms)
{
    if (child < 0 || child >= kPlayerPanesChildren)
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

void CFormationPlayerPanes::StopTimers()
{
    KillTimer(kStatusOneTimer);
    KillTimer(kStatusCycleTimer);
    KillTimer(kConditionWaitTimer);
    KillTimer(kConditionShowTimer);
}

std::vector<int> CFormationPlayerPanes::StatusChildren(int status) const
{
    switch (status) {
    case kStatusRedLeague: return {m_at.league};
    case kStatusRedWorldTour: return {m_at.world};
    case kStatusRedBoth: return {m_at.league, m_at.world};
    case kStatusExhausted: return {m_at.fatigue};
    case kStatusInjured: return {m_at.injury};
    default: return {};
    }
}

void CFormationPlayerPanes::FillPlayer(STeamFormationInfo const& row, SCardFacts const& facts, SPlayerPanes const& at)
{
    m_at = at;
    StopTimers();
    m_statuses.clear();
    m_cycle.Start({});
    const int t = std::clamp(facts.tacticSet, 0, 3);
    const int mode = std::clamp(row.displayMode, 0, 2);
    const bool manage = mode == 2;
    const int code = row.PositionCodes[t];
    const SCardElements e = CardElementsFor(mode, row.detailToggle != 0, at.list, code);
    const bool trainee = at.list && row.PositionCodes[0] == ePOS_TRA;

    // The marker and its label: the position in the set on the pitch, the
    // natural one in a list.
    if (auto* marker = dynamic_cast<CTeamFormationFieldListItemPos*>(Child(at.marker))) {
        marker->SetPlayer(static_cast<std::int32_t>(row.PlayerId));
        const int labelCode = at.list ? static_cast<int>(row.BaseStats.preferredPosition) : code;
        marker->SetLabel(manage ? std::u16string() : ToU16String(GetPositionName(labelCode, true)),
                         facts.deckMember ? kMarkerLabelDeck : kMarkerLabelNormal);
        const int line = GetPositidaZuri(row.BaseStats.preferredPosition);
        SMarkerImages images = CardMarkerImages(line, facts.deckMember && !at.list, manage);
        if (trainee && !manage && !images.normal.empty())
            images = {u"teammanagement\\new\\playericon1_training.tga", u"teammanagement\\new\\playericon1_training_r.tga"};
        marker->SetImages(images);
        marker->EnableDrag(!trainee);
    }

    // The name.
    const std::u16string unavailable = UnavailableText(row);
    for (int index : {at.name, at.nameAlone}) {
        CPane* name = Child(index);
        if (!name)
            continue;
        if (at.list) {
            SetText(name, CardNameMarkup(row, {}, false));
            if (auto* text = dynamic_cast<CFontCtrl*>(name))
                text->SetFontColor(!unavailable.empty() ? kRowNameUnavailable
                                   : facts.deckMark     ? kRowNameDeckMark
                                                        : kRowNameNormal);
        } else {
            SetText(name, CardNameMarkup(row, facts));
        }
        name->SetTooltipText(Fill1(Localized(u"참가 경기 수 : %d경기"), row.GamesPlayed));
        name->SetTooltipDesc(unavailable);
    }

    ShowChild(Child(at.arrow), e.arrow);

    // The overall and the rental mark. On the pitch a teammate close ahead
    // and none behind moves the number left of the marker.
    const bool crowded = !at.list && facts.teammateAhead && !facts.teammateBehind;
    if (CPane* overall = Child(at.overall)) {
        ShowChild(overall, e.overall);
        const int style = facts.trainingBonus >= 1 ? 5 : 4;
        const int shade = at.list || facts.teammateAhead ? 2 : 0;
        SetNumberText(overall, SumPlayerStats(row.EffectiveStats, false), style, shade);
        if (facts.trainingBonus >= 1)
            GetPlayerBuffName(overall, static_cast<std::int32_t>(row.PlayerId));
        else
            overall->SetTooltipText(std::u16string());
        if (!at.list)
            MoveChildX(overall, crowded ? kCardOverallCrowdedX : kCardOverallX);
    }
    if (at.nameAlone >= 0) {
        ShowChild(Child(at.name), e.overall);
        ShowChild(Child(at.nameAlone), !e.overall);
    }
    const bool contract = e.contractByRule && row.PositionCodes[0] != ePOS_LOCK &&
                          static_cast<std::int32_t>(row.EffectiveStats.termWord) <= kTmContractWarningMatches;
    ShowChild(Child(at.contract), contract);
    if (CPane* rental = Child(at.rental)) {
        const bool rented = e.rentalByRule && row.SpecialKind >= kRentalFirst && row.SpecialKind <= kRentalLast;
        ShowChild(rental, rented);
        if (!at.list)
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
        CPane* frame = Child(at.frame);
        CPane* bonus = Child(at.bonus);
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
    if (CPane* bar = Child(at.stamina)) {
        ShowChild(bar, e.stamina);
        const int news = facts.leagueSituation ? facts.newsFatigue : 0;
        const STmStamina stamina = StaminaOf(row.Status.fatigue, news, true);
        std::u16string tip = stamina.tooltip;
        if (news != 0)
            tip += NewsLine(u"ㆍ뉴스 효과가 선수 체력에 영향을 주고 있습니다.(리그 경기 진행 시)");
        if (auto* prg = dynamic_cast<CPrgCtrl*>(bar)) {
            prg->SetRange(99);
            prg->SetState(stamina.state);
            prg->SetPos(stamina.value, kStaminaMoveMs, 0);
        }
        bar->SetTooltipText(tip);
    }

    // Condition.
    if (CPane* condition = Child(at.condition)) {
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
    CPane* league = Child(at.league);
    CPane* world = Child(at.world);
    bool warningShown = false;
    if (e.warningsByCount) {
        const int lc = row.Status.counters[4], wc = row.Status.counters[5];
        ShowChild(league, lc > 0);
        ShowChild(world, wc > 0);
        SetImageState(league, lc > 1 ? 1 : 0);
        SetImageState(world, wc > 1 ? 1 : 0);
        MoveChildX(league, lc > 0 && wc > 0 ? at.warningX[0] : at.warningX[2]);
        MoveChildX(world, lc > 0 && wc > 0 ? at.warningX[1] : at.warningX[2]);
        if (league)
            league->SetTooltipText(std::u16string());
        if (world)
            world->SetTooltipText(std::u16string());
        warningShown = lc > 0 || wc > 0;
        ShowChild(Child(at.fatigue), false);
    }
    if (e.injuryByDays) {
        CPane* injury = Child(at.injury);
        const int days = row.Status.injury;
        ShowChild(injury, days > 0);
        SetImageState(injury, GetInjuryIconState(days));
        if (injury)
            injury->SetTooltipText(days > 0 ? Fill1(Localized(u"부상(%d일 남음)"), days) : std::u16string());
    }
    if (e.condition && warningShown)
        StartConditionCycle();
    else
        for (int c : {at.league, at.world, at.condition})
            SetChildAlpha(c, kAlphaFull, 0);

    ShowChild(Child(at.attribute), e.attributeMark && facts.attributePoints);

    // Set pieces (tactics mode, the pitch only).
    if (CPane* setPiece = Child(at.setPiece)) {
        const std::u16string duties = e.setPieceMark ? SetPieceDuties(row.PlayerId, facts.takers) : std::u16string();
        ShowChild(setPiece, !duties.empty());
        setPiece->SetTooltipText(duties);
    }

    // The deck mark is always there.
    if (CPane* deck = Child(at.deck)) {
        ShowChild(deck, true);
        SetImageState(deck, facts.deckMark);
        deck->SetTooltipText(facts.deckTooltip);
    }

    ShowStatusStrip(row, e.statusStrip);
}

void CFormationPlayerPanes::ShowStatusStrip(STeamFormationInfo const& row, bool running)
{
    if (!running) {
        ShowChild(Child(m_at.stripBack), false);
        return;
    }
    m_statuses = BuildStatusList(row);
    ShowChild(Child(m_at.stripBack), !m_statuses.empty());
    for (int c : {m_at.league, m_at.world, m_at.fatigue, m_at.injury})
        ShowChild(Child(c), false);
    CPane* league = Child(m_at.league);
    CPane* world = Child(m_at.world);
    SetImageState(league, 1);
    SetImageState(world, 1);
    if (league)
        league->SetTooltipText(Localized(u"레드카드"));
    if (world)
        world->SetTooltipText(Localized(u"월드투어레드카드"));
    if (std::find(m_statuses.begin(), m_statuses.end(), kStatusRedBoth) != m_statuses.end()) {
        MoveChildX(league, m_at.stripRedX[0]);
        MoveChildX(world, m_at.stripRedX[1]);
    }
    if (CPane* fatigue = Child(m_at.fatigue))
        fatigue->SetTooltipText(Fill2(Localized(u"현재체력 : %d/%d"), 99 - row.Status.fatigue, 99));
    SetImageState(Child(m_at.injury), GetInjuryIconState(row.Status.injury));
    for (int s : m_statuses)
        for (int c : StatusChildren(s)) {
            ShowChild(Child(c), true);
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

void CFormationPlayerPanes::ShowStatusAlphas()
{
    for (std::size_t i = 0; i < m_statuses.size(); ++i)
        for (int c : StatusChildren(m_statuses[i]))
            SetChildAlpha(c, m_cycle.Alpha(static_cast<int>(i)), 0);
}

void CFormationPlayerPanes::StartConditionCycle()
{
    SetChildAlpha(m_at.league, kAlphaDimmed, 0);
    SetChildAlpha(m_at.world, kAlphaDimmed, 0);
    SetChildAlpha(m_at.condition, kAlphaGone, 0);
    SetTimer(kConditionWaitTimer, kStatusCycleMs, 0);
}

void CFormationPlayerPanes::OnTimer(std::int32_t id, std::uint32_t value)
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
    // The warnings stay dim while the condition shows for a second, then
    // come back while it is gone for 2.5 s (the world-tour one fading).
    if (id == kConditionWaitTimer)
        ConditionTurn(id, kAlphaDimmed, kAlphaShown, kConditionShowTimer, kConditionShowMs);
    else if (id == kConditionShowTimer)
        ConditionTurn(id, kAlphaShown, kAlphaGone, kConditionWaitTimer, kStatusCycleMs);
    else
        CInrCtrl::OnTimer(id, value);
}

void CFormationPlayerPanes::ConditionTurn(std::int32_t fired, int warnings, int condition, std::int32_t next, int ms)
{
    KillTimer(fired);
    SetChildAlpha(m_at.league, warnings, 0);
    SetChildAlpha(m_at.world, warnings, kConditionShowMs);
    SetChildAlpha(m_at.condition, condition, 0);
    SetTimer(next, ms, 0);
}

// ---- the card

CTeamFormationFieldListItemMain::CTeamFormationFieldListItemMain()
{
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemPosDrag(); }, SStaticID {kCardMarker});
    RegisterChildCreator(&NewPane<CTeamFormationFieldListItemArrow>, SStaticID {kCardArrow});
}

void CTeamFormationFieldListItemMain::Fill(STeamFormationInfo const& row, SCardFacts const& facts)
{
    FillPlayer(row, facts, SPlayerPanes());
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
    m_slot = row.slotIndex;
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
        if (auto* tendencies = card->GetChild<CTeamFormationFieldListItemArrow>(kCardArrow))
            LoadTendencyLevels(row.slotIndex, block, *tendencies);
    }
}

// ---- the list row

bool IsSecondaryRoomSlot(int code)
{
    if (code == kNotInRoomSlot || code > 100)
        return false;
    const int m = code % 5;
    return m == 1 || m == 2 || m == 3;
}

namespace {

SPlayerPanes ListRowPanes()
{
    SPlayerPanes at;
    at.list = true;
    at.marker = kRowMarker;
    at.stripBack = 2;
    at.arrow = -1;
    at.overall = kRowOverall;
    at.frame = 6;
    at.bonus = 7;
    at.name = kRowName;
    at.nameAlone = kRowNameAlone;
    at.stamina = 11;
    at.condition = 12;
    at.league = 13;
    at.world = 14;
    at.fatigue = 15;
    at.injury = 16;
    at.contract = 17;
    at.attribute = 18;
    at.setPiece = -1;
    at.rental = 19;
    at.deck = 20;
    at.warningX[0] = 84;
    at.warningX[1] = 94;
    at.warningX[2] = 89;
    at.stripRedX[0] = 84;
    at.stripRedX[1] = 94;
    return at;
}

void MoveChildY(CPane* pane, int y)
{
    if (!pane)
        return;
    const PANERECT r = pane->GetRect();
    pane->SetPosition(r.left, y, 0);
}

void SetPaneAlpha(CPane* pane, int value)
{
    IOBPaneLayer* layer = pane ? pane->GetLayer() : nullptr;
    if (COBGraphVector* a = layer ? layer->GetAlphaVec() : nullptr)
        a->SetLocalXY(value, a->GetLocalY());
}

} // namespace

CTeamFormationListItem::CTeamFormationListItem()
    : m_scroll({[this](std::int32_t id, int ms) {
                    KillTimer(id);
                    SetTimer(id, ms, 0);
                },
                [this](std::int32_t id) { KillTimer(id); },
                [this](int step) {
                    // A wheel step up shows the rows before.
                    if (CTeamFormationMain* screen = FindTeamFormationMain(this))
                        screen->ScrollReserve(-step);
                }})
{
    RegisterChildCreator([]() -> CPane* { return new CTeamFormationFieldListItemPosDrag(); }, SStaticID {kRowMarker});
}

int CTeamFormationListItem::OnInitialUpdate()
{
    const int r = CFormationPlayerPanes::OnInitialUpdate();
    ShowChild(GetChildByIndex(kRowHighlight), false);
    ShowChild(GetChildByIndex(kRowMenu), false);
    return r;
}

int CTeamFormationReserve::OnMouseWheel(SInputEvent& e)
{
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    if (!screen || e.wheelNotches == 0)
        return CTeamFormationSub::OnMouseWheel(e);
    screen->ScrollReserve(e.wheelNotches > 0 ? -1 : 1);
    return 1;
}

int CTeamFormationListItem::OnMouseWheel(SInputEvent& e)
{
    if (e.x >= 0 && e.y >= 0 && e.x < kRowWheelRight && e.y < kRowWheelBottom)
        return 1;
    return CFormationPlayerPanes::OnMouseWheel(e);
}

int CTeamFormationListItem::ReserveRow()
{
    // Rows of the reserve list: the list is child 0 of the screen's
    // reserve pane (its child 8).
    CPane* list = GetParent();
    CPane* pane = list ? list->GetParent() : nullptr;
    if (!pane || !FindTeamFormationMain(this) || pane->GetParent() != FindTeamFormationMain(this))
        return -1;
    if (CPaneID::GetIndex(pane->GetPaneID(), -1) != 8 || CPaneID::GetIndex(list->GetPaneID(), -1) != 0)
        return -1;
    return CPaneID::GetIndex(GetPaneID(), -1);
}

int CTeamFormationListItem::GetDropCursor()
{
    const int row = ReserveRow();
    return row == 0 ? kRowFirstCursor : row == kFormationListRows - 1 ? kRowLastCursor : 0;
}

int CTeamFormationListItem::OnChildDropped(CPaneID* id, std::intptr_t param)
{
    auto* data = id ? nullptr : dynamic_cast<CTeamFormationDragData*>(reinterpret_cast<CDragData*>(param));
    const int row = data ? ReserveRow() : -1;
    if (row < 0)
        return 0;
    return m_scroll.OnDrag(row, data->overTarget == 0);
}

void CTeamFormationListItem::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kReserveScrollTimer) {
        CFormationPlayerPanes::OnTimer(id, value);
        return;
    }
    // Only while a drag's copy is over the row.
    CDragPaneImpl* drag = FindDragPane(CPaneMan::PublishedRoot());
    bool over = false;
    for (CPane* p = drag ? drag->TargetUnder() : nullptr; p && !over; p = p->GetParent())
        over = p == this;
    if (over)
        m_scroll.OnTimer();
    else
        m_scroll.OnLeave();
}

void CTeamFormationFieldListItem::MarkPlayer(int value)
{
    CPane* card = Card();
    SetPaneAlpha(card, value);
    SetPaneAlpha(card ? card->GetChildByIndex(kCardOverall) : nullptr, value + 255);
}

void CTeamFormationListItem::MarkPlayer(int value)
{
    SetPaneAlpha(this, value);
    SetPaneAlpha(GetChildByIndex(kRowOverall), value + 255);
}

void CTeamFormationListItem::Fill(STeamFormationInfo const& row, SCardFacts const& facts, SYSTEMTIME const& now)
{
    m_player = row.PlayerId;
    if (row.PlayerId == 0) {
        Show(0, 0);
        return;
    }
    Show(1, 0);
    ShowChild(GetChildByIndex(kRowHighlight), row.listTag != 0);
    FillPlayer(row, facts, ListRowPanes());
    // Training: the text beside the icon, the names and the overall lower.
    const bool trainee = row.PositionCodes[0] == ePOS_TRA;
    CPane* icon = GetChildByIndex(kRowTrainingIcon);
    ShowChild(icon, trainee);
    std::u16string text, tip;
    if (trainee) {
        text = TrainingText(row.trainingTimed != 0, row.trainingMatches, row.trainingEnd, now);
        if (row.trainingTimed != 0 && !IsSystemTimeAfter(row.trainingEnd, now))
            tip = Localized(u"훈련이 끝났습니다.\n우클릭 메뉴의 개인훈련 완료를 선택하면\n훈련 성과를 받습니다.");
    }
    SetText(GetChildByIndex(kRowTrainingText), text);
    if (icon)
        icon->SetTooltipText(tip);
    MoveChildY(GetChildByIndex(kRowName), trainee ? kRowNameYTraining : kRowNameY);
    MoveChildY(GetChildByIndex(kRowNameAlone), trainee ? kRowNameYTraining : kRowNameY);
    MoveChildY(GetChildByIndex(kRowOverall), trainee ? kRowOverallYTraining : kRowOverallY);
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

void RaisePaneAmong(CPane* pressed, std::vector<CPane*> const& panes)
{
    if (!pressed || !pressed->GetLayer())
        return;
    int layered = 0;
    for (CPane* pane : panes)
        layered += pane && pane->GetLayer() ? 1 : 0;
    const int d = pressed->GetLayer()->GetDepth();
    for (CPane* pane : panes)
        if (pane && pane != pressed && pane->GetLayer() && pane->GetLayer()->GetDepth() > d)
            pane->GetLayer()->SetDepth(pane->GetLayer()->GetDepth() - 1);
    pressed->GetLayer()->SetDepth(layered);
}
