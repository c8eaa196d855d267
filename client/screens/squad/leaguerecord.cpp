// The league records by formation, their selector and the dialog.
#include "client/screens/squad/leaguerecord.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/squad/recordgraph.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

LeagueEvaluationCreator& EvaluationCreator()
{
    static LeagueEvaluationCreator creator = nullptr;
    return creator;
}

CPane* NewEvaluation()
{
    if (LeagueEvaluationCreator c = EvaluationCreator())
        return c();
    LogError("[CLeagueFormationRecord] no evaluation pane registered");
    return new CInrCtrl();
}

void SetChildText(CPane* parent, int child, std::u16string const& text)
{
    if (auto* t = parent ? parent->GetChild<CTxtCtrl>(child) : nullptr)
        t->SetText(text, 1);
}

void ShowChild(CPane* parent, int child, bool on)
{
    if (CPane* c = parent ? parent->GetChildByIndex(child) : nullptr)
        c->Show(on ? 1 : 0, 0);
}

std::u16string Number(long long v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

} // namespace

float PastRecordBest(OBFormationPastLeagueRecord const& r) { return r.best; }
float PastRecordAverage(OBFormationPastLeagueRecord const& r) { return r.average; }

std::vector<PFormationPlayRecord> FormationSelectorItems(FormationLeagueRecords const& current)
{
    std::vector<PFormationPlayRecord> items;
    for (auto const& pair : current)
        items.emplace_back(pair.key, pair.value.wins, pair.value.games);
    std::stable_sort(items.begin(), items.end(), [](PFormationPlayRecord const& a, PFormationPlayRecord const& b) {
        return a.games != b.games ? a.games > b.games : a.wins > b.wins;
    });
    while (items.size() < static_cast<std::size_t>(CLeagueFormationRecordSelector::kRows))
        items.emplace_back();
    return items;
}

SRecordRatings RecordRatings(OBFormationLeagueRecord const& r)
{
    std::vector<float> last;
    for (float v : r.recent)
        last.push_back(v);
    // The record keeps five; a longer list counts its last five.
    if (last.size() > 5)
        last.erase(last.begin(), last.end() - 5);
    SRecordRatings out;
    float sum = 0;
    const std::size_t first = 5 - last.size();
    for (std::size_t i = 0; i < last.size(); ++i) {
        out.slots[first + i] = last[i];
        sum += last[i];
    }
    // A formation with games but no rating has no average to show: 0.0,
    // not a division by zero.
    out.average = last.empty() ? 0.0f : sum / static_cast<float>(last.size());
    return out;
}

void SetLeagueEvaluationCreator(LeagueEvaluationCreator creator) { EvaluationCreator() = creator; }


// ------------------------------------------------------------ selector

CLeagueFormationRecordBtn::CLeagueFormationRecordBtn()
{
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {kPitch});
}

void CLeagueFormationRecordBtn::Enable(int on)
{
    CInrCtrl::Enable(on);
    for (int c : {kName, kCount, kPitch})
        ShowChild(this, c, on != 0);
    if (CPane* face = GetChildByIndex(kFace))
        face->Enable(on);
}

int CLeagueFormationRecordBtn::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = id ? nullptr : dynamic_cast<PFormationPlayRecord*>(reinterpret_cast<CTRLDATA*>(param));
    if (record) {
        if (record->formationId == 0) {
            Enable(0);
        } else {
            Enable(1);
            COBPermanentData const* data = COBPermanentData::Published();
            OBFormation const* f = data ? data->FindFormation(record->formationId) : nullptr;
            SetChildText(this, kName, f ? ToU16String(f->name) : std::u16string());
            SetChildText(this, kCount, ToU16String(FormatLocalized(u"플레이횟수 %d회", static_cast<int>(record->games))));
            // A formation the table lacks has no places to draw.
            auto* pitch = GetChild<PPositionList>(kPitch);
            if (pitch && f) {
                pitch->Show(1, 0);
                pitch->ShowFormationTemplate(record->formationId, 38, false);
            } else if (pitch) {
                pitch->Show(0, 0);
            }
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

CLeagueFormationRecordSelector::CLeagueFormationRecordSelector()
{
    for (int i = 0; i < kRows; ++i)
        RegisterChildCreator(&NewPane<CLeagueFormationRecordBtn>, SStaticID {i});
}

// ------------------------------------------------------------ record pane

CLeagueFormationRecord::CLeagueFormationRecord()
{
    RegisterChildCreator(&NewEvaluation, SStaticID {kEvaluation});
    RegisterChildCreator(&NewPane<CLeagueFormationRecordSelector>, SStaticID {kSelector});
    RegisterChildCreator(&NewPane<CRecordGraph>, SStaticID {kGraph});
}

void CLeagueFormationRecord::SetRecords(PastFormationLeagueRecords const& past, FormationLeagueRecords const& current)
{
    m_past = past;
    m_current = current;
    const bool any = !m_current.IsEmpty();
    ShowChild(this, kEmpty, !any);
    for (int c : {kEvaluation, kGraph, kLines, kAverage})
        ShowChild(this, c, any);
    FillFormationSelector();
}

void CLeagueFormationRecord::FillFormationSelector()
{
    CLeagueFormationRecordSelector* selector = Selector();
    if (!selector)
        return;
    selector->Items().RemoveAll();
    for (PFormationPlayRecord const& r : FormationSelectorItems(m_current))
        selector->Items().Add(ZRef<PFormationPlayRecord>(new PFormationPlayRecord(r)));
    selector->RefreshItems(1);
    if (m_current.IsEmpty())
        selector->SelectItem(-1, 0, 0);
    else
        selector->SelectItem(0, 1, 0);
}

int CLeagueFormationRecord::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kSelector)) {
        if (CLeagueFormationRecordSelector* selector = Selector(); selector && selector->GetCurSel() >= 0)
            ShowFormation(selector->Current().formationId);
        return 1;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

void CLeagueFormationRecord::ShowFormation(std::int16_t formationId)
{
    m_shown = formationId;
    float best = 0, average = 0;
    if (OBFormationLeagueRecord const* r = m_current.Lookup(formationId)) {
        CPane* lines = GetChildByIndex(kLines);
        SetChildText(lines, kWinRate, RecordValueText(r->winRate));
        SetChildText(lines, kWins, Number(r->wins));
        SetChildText(lines, kDraws, Number(r->draws));
        SetChildText(lines, kLosses, Number(r->losses));
        SetChildText(lines, kGoalsFor, Number(r->goalsFor));
        SetChildText(lines, kGoalsAgainst, Number(r->goalsAgainst));
        SetChildText(lines, kDifference, Number(r->goalDifference));
        const SRecordRatings ratings = RecordRatings(*r);
        if (auto* graph = GetChild<CRecordGraph>(kGraph))
            graph->SetRecord(ratings.average, ratings.slots);
        SetChildText(this, kAverage, RecordValueText(ratings.average));
        best = r->best;
        average = r->average;
    }
    OBFormationPastLeagueRecord const* p = m_past.Lookup(formationId);
    if (auto* evaluation = dynamic_cast<ILeagueRecordEvaluation*>(GetChildByIndex(kEvaluation)))
        evaluation->SetEvaluation(best, average, p ? PastRecordBest(*p) : 0.0f, p ? PastRecordAverage(*p) : 0.0f);
    UpdateAll();
    LogInfo("[CLeagueFormationRecord] formation %d shown", static_cast<int>(formationId));
}

// ------------------------------------------------------------ dialog

CLeagueFormationRecordDlg::CLeagueFormationRecordDlg(PastFormationLeagueRecords const& past,
                                                     FormationLeagueRecords const& current)
    : Base(kLeagueFormationRecordLayout, 6), m_past(past), m_current(current)
{
    RegisterChildCreator(&NewPane<CLeagueFormationRecord>, SStaticID {kLeagueFormationRecordPane});
}

int CLeagueFormationRecordDlg::OnInitialUpdate()
{
    if (CLeagueFormationRecord* record = Record())
        record->SetRecords(m_past, m_current);
    return Base::OnInitialUpdate();
}

int CLeagueFormationRecordDlg::OnClose()
{
    LogInfo("[CLeagueFormationRecordDlg] closed");
    return Base::OnClose();
}

ZRef<CLeagueFormationRecordDlg> OpenLeagueFormationRecords(PastFormationLeagueRecords const& past,
                                                            FormationLeagueRecords const& current)
{
    ZRef<CLeagueFormationRecordDlg> dialog = new CLeagueFormationRecordDlg(past, current);
    if (!dialog->Create())
        return nullptr;
    LogInfo("[CLeagueFormationRecordDlg] shown: %d current, %d past", static_cast<int>(current.GetCount()),
            static_cast<int>(past.GetCount()));
    return dialog;
}
