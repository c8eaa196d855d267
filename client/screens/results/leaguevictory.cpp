// The league victory popup: the season record and the user's league
// titles, faded in over the result screen.
#include "client/screens/results/leaguevictory.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/questrecords.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"

namespace {

// Builds the league victory popup's texts and runs its fades. CurrentLeagueVictorySeason copies
// what is needed from the league context and the static data, and LeagueVictoryTexts turns that
// copy into texts without touching any pane. The popup then moves from step to step by timers: the
// description fades in, and a click on close fades it out, brings the main bar back and at last
// hides the popup. The bar is hidden while the popup shows, so the closing chain has to run
// through for it to return.
std::u16string VictoryText(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

std::u16string VictoryTeamName(std::int32_t teamId) { return VictoryText(GetTeamNameOrCustom(teamId, u"")); }

}  // namespace

// Moves, never SetXY: the children's layers keep following the pane's.
void FadeResultPane(CPane* pane, int offset, int ms)
{
    IOBPaneLayer* layer = pane ? pane->GetLayer() : nullptr;
    // The vector's x carries the alpha offset and y is passed on unchanged. An offset of -255
    // makes the pane fully transparent and 0 leaves it as laid out; a pane without a layer or
    // alpha vector is left alone.
    if (COBGraphVector* a = layer ? layer->GetAlphaVec() : nullptr)
        a->MoveTo(offset, a->GetLocalY(), ms, ms == 0);
}

std::map<int, std::u16string> LeagueVictoryTexts(SLeagueVictorySeason const& s)
{
    std::map<int, std::u16string> texts;
    texts[2] = VictoryText(FormatLocalized(kLeagueVictoryTitle, s.leagueName.c_str()));

    OBMMTeamStats const* own = nullptr;
    OBMMTeamStats const* second = nullptr;
    // Three points for a win and one for a draw: 20 wins and 5 draws make 65.
    auto points = [](OBMMTeamStats const& e) { return 3 * e.wins + e.draws; };
    for (OBMMTeamStats const& e : s.standings) {
        if (e.teamId == s.ownTeamId) {
            // The own team is taken out of the comparison, so it can never be its own runner-up.
            own = &e;
            continue;
        }
        // The first of the highest points is the runner-up.
        if (!second || points(e) > points(*second))
            second = &e;
    }
    if (own) {
        // Held as a double so the divisions keep their fractions: 20 wins in 30 matches give 66.67
        // percent.
        const double n = s.matches;
        // A season without matches shows 0 rather than dividing by zero.
        auto per = [&](int v) { return n > 0 ? v / n : 0.0; };
        texts[8] = VictoryText(FormatLocalized(kLeagueVictoryRecord, own->wins, own->draws, own->losses, per(own->wins) * 100.0));
        // With 65 points against 60 the line shows a lead of 5. Without another team the runner-up
        // has 0 points and no name, so the lead is the own total.
        const int runnerUp = second ? points(*second) : 0;
        const std::u16string name = second && s.teamName ? s.teamName(second->teamId) : std::u16string();
        texts[9] = VictoryText(FormatLocalized(kLeagueVictoryLead, points(*own) - runnerUp, name.c_str(), runnerUp));
        texts[10] = VictoryText(FormatLocalized(kLeagueVictoryGoals, own->goalsFor, per(own->goalsFor)));
        texts[11] = VictoryText(FormatLocalized(kLeagueVictoryGoals, own->goalsAgainst, per(own->goalsAgainst)));
    }

    int titles = 0;
    for (auto const& [key, value] : s.titleRecords)
        if (key >= kFirstLeagueTitleKey && key <= kLastLeagueTitleKey && value > 0)
            ++titles;
    int current = 1;
    // Key 0 means no known league and is treated like a missing record.
    auto it = s.currentTitleKey ? s.titleRecords.find(s.currentTitleKey) : s.titleRecords.end();
    if (it != s.titleRecords.end()) {
        // The stored number does not include the title just won: a stored 2 is shown as 3. That
        // league was already counted in the loop above, so titles stays.
        current = it->second + 1;
    } else {
        // Without a record this is the first title in the league, so one more league counts as won
        // and the current number stays 1.
        ++titles;
    }
    texts[12] = VictoryText(FormatLocalized(kLeagueVictoryTitles, titles, s.leagueCount));
    texts[13] = VictoryText(FormatLocalized(kLeagueVictoryLeagueTitles, s.leagueName.c_str(), current));
    return texts;
}

SLeagueVictorySeason CurrentLeagueVictorySeason()
{
    SLeagueVictorySeason s;
    s.teamName = &VictoryTeamName;
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    COBPermanentData* data = GetPermanentData();
    // Without a league context the season keeps its empty defaults, and the texts that need an own
    // entry are left out.
    if (!league)
        return s;
    s.ownTeamId = league->GetTeamId();
    // GetNext returns the entry and moves the position on. The entries are copied, so the season
    // does not depend on the context afterwards.
    for (OBMMTeamStats* pos = league->m_standings.GetHeadPosition(); pos;)
        s.standings.push_back(*league->m_standings.GetNext(pos));
    s.matches = static_cast<int>(league->m_schedule.GetCount());
    for (std::int32_t key = kFirstLeagueTitleKey; key <= kLastLeagueTitleKey; ++key) {
        FreeData f;
        // Only records that exist are stored, because a missing key and a stored number lead to
        // different counts.
        if (league->GetFreeData(key, f))
            s.titleRecords[key] = f.m_nArg1;
    }
    // Without the static data the league name stays empty, and the title key and league count stay
    // 0.
    if (data) {
        const std::int32_t leagueId = data->FindLeagueOfTeam(s.ownTeamId);
        s.leagueName = VictoryText(data->GetLeagueName(leagueId));
        s.currentTitleKey = RecordKindOfLeague(leagueId);
        if (QUEST_INFO const* q = data->FindQuestInfo(kLeagueCountQuest))
            s.leagueCount = q->valueA;
    }
    return s;
}

CResultLeagueVictory::CResultLeagueVictory() : Base(kLeagueVictoryLayout, 2) {}

void CResultLeagueVictory::FillTexts(SLeagueVictorySeason const& season)
{
    CPane* desc = GetChildByIndex(kLeagueVictoryDesc);
    if (!desc)
        return;
    // Lines without a text, and children that are no text control, keep what the layout gave them.
    for (auto const& [child, text] : LeagueVictoryTexts(season))
        if (auto* t = dynamic_cast<CTxtCtrl*>(desc->GetChildByIndex(child))) {
            t->SetText(text, 1);
            LogInfo("[CResultLeagueVictory] text %d: %s", child, platform::Utf16ToUtf8(text).c_str());
        }
}

int CResultLeagueVictory::OnInitialUpdate()
{
    if (CMainBar* bar = CMainBar::Published()) {
        bar->Show(0, 0);
        // Made transparent as well as hidden, so that the bar can fade in from nothing when the
        // popup closes.
        FadeResultPane(bar, -255, 0);
    }
    FillTexts(CurrentLeagueVictorySeason());
    FadeResultPane(GetChildByIndex(kLeagueVictoryDesc), -255, 0);
    // The description waits 2000 ms and then fades for 1000 ms, so it is fully visible about three
    // seconds after opening.
    SetTimer(kLeagueVictoryShowTimer, kLeagueVictoryShowDelayMs, 0);
    LogInfo("[CResultLeagueVictory] shown");
    return Base::OnInitialUpdate();
}

int CResultLeagueVictory::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only the close button inside the description counts; other clicks go to the base.
    if (!CPaneID::MatchesStaticID(id, SStaticID {kLeagueVictoryDesc, kLeagueVictoryClose}))
        return Base::OnChildBtnClicked(id, param);
    FadeResultPane(GetChildByIndex(kLeagueVictoryDesc), -255, kLeagueVictoryFadeMs);
    // The timer lasts as long as the fade, so the next step starts when the description is gone.
    SetTimer(kLeagueVictoryHideTimer, kLeagueVictoryFadeMs, 0);
    return 1;
}

void CResultLeagueVictory::OnTimer(std::int32_t id, std::uint32_t value)
{
    switch (id) {
    case kLeagueVictoryShowTimer:
        // The timer is stopped first so that the step runs only once; the steps below do the same.
        KillTimer(id);
        FadeResultPane(GetChildByIndex(kLeagueVictoryDesc), 0, kLeagueVictoryFadeMs);
        return;
    case kLeagueVictoryHideTimer:
        KillTimer(id);
        // The bar is looked up again, as it may have gone or been replaced since the popup opened.
        if (CMainBar* bar = CMainBar::Published()) {
            bar->Show(1, 0);
            FadeResultPane(bar, 0, kLeagueVictoryFadeMs);
        }
        FadeResultPane(this, -255, kLeagueVictoryFadeMs);
        SetTimer(kLeagueVictoryEndTimer, kLeagueVictoryFadeMs, 0);
        return;
    case kLeagueVictoryEndTimer:
        KillTimer(id);
        // Comes one more fade length later, so the popup is already transparent when it is hidden.
        Show(0, 0);
        LogInfo("[CResultLeagueVictory] closed");
        return;
    default: Base::OnTimer(id, value);
    }
}

CResultLeagueVictory* FindLeagueVictory()
{
    CPane* root = CPaneMan::PublishedRoot();
    CResultLeagueVictory* open = nullptr;
    if (root)
        root->WalkDepthFirst(false, [&](CPane* p) {
            // Returning true ends the walk. Without that, the next pane visited would set the
            // pointer back to null.
            open = dynamic_cast<CResultLeagueVictory*>(p);
            return open != nullptr;
        });
    return open;
}

CResultLeagueVictory* OpenLeagueVictoryOnce()
{
    // An open popup is handed back as it is, so its texts and timers do not start over.
    if (CResultLeagueVictory* open = FindLeagueVictory())
        return open;
    if (!CPaneMan::PublishedRoot())
        return nullptr;
    ZRef<CResultLeagueVictory> popup = new CResultLeagueVictory();
    if (!popup->Create())
        return nullptr;
    return popup.get();
}
