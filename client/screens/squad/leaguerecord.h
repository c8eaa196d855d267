#pragma once
// A manager's league records by formation: a selector of the four most
// played formations, the selected one's results, the graph of its last
// five ratings and its evaluation against the past seasons; and the dialog
// that shows them for another manager (message 43).
#include "client/core/framework/zmap.h"
#include "client/data/managers/leaguecontext.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <array>
#include <cstdint>
#include <vector>

using FormationLeagueRecords = ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t>;
using PastFormationLeagueRecords = ZMap<std::int16_t, OBFormationPastLeagueRecord, std::int16_t>;

// The best and average rating of a past-season record (bytes 18 and 22 of
// its 72-byte image).
float PastRecordBest(OBFormationPastLeagueRecord const& r);
float PastRecordAverage(OBFormationPastLeagueRecord const& r);

// The selector's item: a formation and its wins and games.
class PFormationPlayRecord : public CTRLDATA {
public:
    PFormationPlayRecord() = default;
    PFormationPlayRecord(std::int16_t f, std::uint16_t w, std::uint16_t g) : formationId(f), wins(w), games(g) {}
    std::int16_t formationId = 0;
    std::uint16_t wins = 0, games = 0;
};
// An empty item (formation 0) is never the one a refill selects again.
inline bool SameRecord(PFormationPlayRecord const& a, PFormationPlayRecord const& b)
{
    return a.formationId != 0 && a.formationId == b.formationId && a.wins == b.wins && a.games == b.games;
}
// The selector's items of the current season: more games first, then more
// wins, padded with empty items to four.
std::vector<PFormationPlayRecord> FormationSelectorItems(FormationLeagueRecords const& current);

// The graph's five slots: the last ratings aligned right, oldest first,
// the empty slots 0; the average of the ratings (0 without any).
struct SRecordRatings {
    std::array<float, 5> slots {};
    float average = 0;
};
SRecordRatings RecordRatings(OBFormationLeagueRecord const& r);

// What the evaluation pane shows: the season's best and average ratings
// and the past seasons'. The pane is the league record screen's own
// evaluation, whose folder stands above this one: its registration at
// start-up installs the creator (without one the child stays a bare pane).
class ILeagueRecordEvaluation {
public:
    virtual ~ILeagueRecordEvaluation() = default;
    virtual void SetEvaluation(float best, float average, float pastBest, float pastAverage) = 0;
};
using LeagueEvaluationCreator = CPane* (*)();
void SetLeagueEvaluationCreator(LeagueEvaluationCreator creator);

// A selector row: 0 the face, 1 the formation's name, 2 the play count,
// 3 the mini pitch.
class CLeagueFormationRecordBtn : public CInrCtrl {
public:
    enum : int { kFace = 0, kName = 1, kCount = 2, kPitch = 3 };
    CLeagueFormationRecordBtn();
    void Enable(int on) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class CLeagueFormationRecordSelector : public TSelCtrl<PFormationPlayRecord> {
public:
    static constexpr int kRows = 4;
    CLeagueFormationRecordSelector();
};

// Children: 0 the evaluation, 1 the selector, 2 the graph, 3 the result
// lines (its children 0-6), 4-7 layout labels, 8 the average, 9 shown when
// the season has no records.
class CLeagueFormationRecord : public CInrCtrl {
public:
    enum : int { kEvaluation = 0, kSelector = 1, kGraph = 2, kLines = 3, kAverage = 8, kEmpty = 9 };
    enum : int { kWinRate = 0, kWins = 1, kDraws = 2, kLosses = 3, kGoalsFor = 4, kGoalsAgainst = 5, kDifference = 6 };
    CLeagueFormationRecord();
    void SetRecords(PastFormationLeagueRecords const& past, FormationLeagueRecords const& current);
    void ShowFormation(std::int16_t formationId);
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    CLeagueFormationRecordSelector* Selector() { return GetChild<CLeagueFormationRecordSelector>(kSelector); }
    std::int16_t Shown() const { return m_shown; }

private:
    void FillFormationSelector();

    PastFormationLeagueRecords m_past;
    FormationLeagueRecords m_current;
    std::int16_t m_shown = 0;
};

constexpr char16_t kLeagueFormationRecordLayout[] = u"xml\\_leagueformationrecorddlg.xml";
// Children: 0 the frame, 1 the record pane.
constexpr int kLeagueFormationRecordPane = 1;

class CLeagueFormationRecordDlg : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    CLeagueFormationRecordDlg(PastFormationLeagueRecords const& past, FormationLeagueRecords const& current);
    int OnInitialUpdate() override;
    int OnClose() override;
    CLeagueFormationRecord* Record() { return GetChild<CLeagueFormationRecord>(kLeagueFormationRecordPane); }

private:
    PastFormationLeagueRecords m_past;
    FormationLeagueRecords m_current;
};

// Opens the dialog over the root with copies of the records; null when its
// layout is missing.
ZRef<CLeagueFormationRecordDlg> OpenLeagueFormationRecords(PastFormationLeagueRecords const& past,
                                                            FormationLeagueRecords const& current);
