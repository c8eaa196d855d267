// The club league tour panel of the evaluation field.
#include "client/screens/results/resultclubtour.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/results/resultpane.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"
#include "platform/base/clocks.h"

#include <cmath>

namespace {

constexpr int kProgressChildren[] = {kTourBar, kTourLeague, kTourPoints, kTourMarker, kTourGained};
constexpr int kTextAlignLeft = 0, kTextAlignRight = 2;

std::u16string TourText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

void SetTourText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void ShowChild(CPane* parent, int child, bool show)
{
    if (CPane* c = parent->GetChildByIndex(child))
        c->Show(show ? 1 : 0, 0);
}

int Width(CPane* pane)
{
    const PANERECT r = pane->GetRect();
    return r.right - r.left;
}

} // namespace

int TourBonusPoints(std::int32_t gained, std::int32_t needed)
{
    const float b = 5.0f * std::sqrt(static_cast<float>(gained) * 10.0f) *
                    std::sqrt(static_cast<float>(needed) / 1000.0f);
    return static_cast<int>(b);
}

int PResultClubLeagueTour::OnInitialUpdate() { return CInrCtrl::OnInitialUpdate(); }

void PResultClubLeagueTour::OnUpdate()
{
    IResultHost& host = ResultHost();
    Tarn::CParMatch* match = host.Match();
    if (host.GameType() != kTourResultGameType || !match) {
        Show(0, 0);
        return;
    }
    // Only a match that ended normally is reported; any other end keeps
    // what the panel showed.
    if (match->eState != 0 && match->eState != 8)
        return;
    CClubManager_Client& club = *CClubManager_Client::GetInstance();
    Club::SClubRoomInfo const& tour = club.Room();
    COBPermanentData const* data = COBPermanentData::Published();
    OBLeague const* league = data ? data->FindLeague(tour.CurrentLeague()) : nullptr;
    OBClubLeagueTour const* stage = data ? data->FindClubLeagueTour(tour.CurrentLeague()) : nullptr;
    if (!league || !stage)
        return;
    Show(1, 0);
    const std::int32_t gained = tour.LastMatchPoints();
    if (gained == 0) {
        for (int i = kTourBar; i <= kTourGained; ++i)
            ShowChild(this, i, false);
        return;
    }
    Club::SClubMemberInfo const* me = club.MyMember();
    if (m_bConquestShown == 0 && me && static_cast<std::int32_t>(me->TourStamp()) != tour.TargetLeague()) {
        for (int i : kProgressChildren)
            ShowChild(this, i, false);
        ShowChild(this, kTourConquest, true);
        if (auto* animation = GetChild<CImgCtrl>(kTourConquest))
            animation->PlayFrames();
        // The pane timers run on the frame clock, which after a match has
        // still to count the match's time: a timer started now would fire
        // at the next frame. The animation's four seconds are counted on
        // the tick counter from its start, not from a later update.
        if (!CTimerMan::GetInstance()->HasTimer(this, kTimerConquest))
            m_conquestStart = timeGetTime();
        SetTimer(kTimerConquest, kConquestShowMs, 0);
        LogInfo("[PResultClubLeagueTour] conquest of league %d shown", tour.TargetLeague());
        return;
    }
    ShowChild(this, kTourConquest, false);
    for (int i : kProgressChildren)
        ShowChild(this, i, true);
    club.CheckTourConquest();
    SetTourText(GetChildByIndex(kTourLeague), TourText(FormatLocalized(kTourLeagueText, TourText(league->name))));
    ShowProgress(tour.LeaguePoints(), stage->valueC, gained);
}

void PResultClubLeagueTour::ShowProgress(std::int32_t current, std::int32_t needed, std::int32_t gained)
{
    const int bonus = TourBonusPoints(gained, needed);
    SetTourText(GetChildByIndex(kTourGained), TourText(FormatLocalized(kTourGainedText, gained)));
    SetTourText(GetChildByIndex(kTourPoints), TourText(FormatLocalized(kTourPointsText, current, needed)));
    auto* bar = GetChild<CPrgCtrl>(kTourBar);
    // A stage that needs no points has no share of the bar to place.
    if (!bar || needed < 1) {
        LogInfo("[PResultClubLeagueTour] %d of %d points, +%d", current, needed, gained);
        return;
    }
    bar->SetRange(needed);
    const PANERECT barRect = bar->GetRect();
    const int barWidth = barRect.right - barRect.left;
    const int percent = current * 100 / needed;
    CPane* marker = GetChildByIndex(kTourMarker);
    CPane* gainedText = GetChildByIndex(kTourGained);
    auto* points = GetChild<CTxtCtrl>(kTourPoints);
    int markerX = 0;
    if (percent < kTourMarkerSwitchPercent) {
        bar->SetPos(current + bonus, 0, 0);
        bar->SetHighlight(bonus);
        markerX = barRect.left + static_cast<int>(static_cast<std::int64_t>(current + bonus) * barWidth / needed) -
                  kTourMarkerOffset;
        if (auto* m = dynamic_cast<CImgCtrl*>(marker))
            m->SetState(0);
        if (points) {
            points->SetAlign(kTextAlignRight);
            points->SetPosition(barRect.right - Width(points), points->GetRect().top, 0);
        }
    } else {
        bar->SetPos(current, 0, 0);
        bar->SetHighlight(bonus);
        if (auto* m = dynamic_cast<CImgCtrl*>(marker))
            m->SetState(1);
        markerX = barRect.left + barWidth * percent / 100 + kTourMarkerOffset - (marker ? Width(marker) : 0);
        if (points) {
            points->SetAlign(kTextAlignLeft);
            points->SetPosition(barRect.left, points->GetRect().top, 0);
        }
    }
    // The gained points travel with the marker.
    if (marker) {
        const PANERECT was = marker->GetRect();
        marker->SetPosition(markerX, was.top, 0);
        if (gainedText) {
            const PANERECT t = gainedText->GetRect();
            gainedText->SetPosition(t.left + markerX - was.left, t.top, 0);
        }
    }
    LogInfo("[PResultClubLeagueTour] %d of %d points, +%d, bonus %d", current, needed, gained, bonus);
}

void PResultClubLeagueTour::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerConquest) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    KillTimer(kTimerConquest);
    const std::uint32_t elapsed = timeGetTime() - m_conquestStart;
    if (elapsed < static_cast<std::uint32_t>(kConquestShowMs)) {
        SetTimer(kTimerConquest, kConquestShowMs - static_cast<int>(elapsed), 0);
        return;
    }
    m_bConquestShown = 1;
    UpdateAll();
}
