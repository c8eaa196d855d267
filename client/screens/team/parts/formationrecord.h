#pragma once
// The world tour's record of formations as a pane: a list of four rows (the
// given formation first, then the three most played others, then fillers),
// and for the selected formation its averages, share and success gauges and
// the most favourable and unfavourable opposing formations.
#include "client/data/managers/handlerrecords.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

// A row of the list: the constructed record (id -1) stands for "none".
struct SWorldTourFormationLite : CTRLDATA {
    std::int32_t id = -1;
    std::int32_t current = 0;
    std::int32_t matches = -1;
    std::int32_t wins = 0;
};

constexpr int kWorldTourRecordRows = 4;
// A favourable search first asks for this many matches against the
// opposing formation, then for one.
constexpr std::uint32_t kWorldTourOppMinMatches = 10;
constexpr int kWorldTourCounters = 19;
constexpr int kWorldTourAverages = 10;

// The four list rows (steps 1-6 of the fill).
std::vector<SWorldTourFormationLite> WorldTourRecordItems(FormationRecordMaps const& records, int current);
// The chosen opposing formation of id, or the constructed record.
SWorldTourFormationLite FindOpponentFormation(bool favourable, int id, FormationRecordMaps const& records);

// What the main panel shows of a formation.
struct SWorldTourMainFigures {
    bool hasData = false;
    std::uint32_t matches = 0;
    float averages[kWorldTourAverages] = {};
    std::uint32_t arrows[3] = {};
    std::uint32_t made[3] = {}, tried[3] = {};
};
SWorldTourMainFigures WorldTourMainFigures(int id, FormationRecordMaps const& records);
// made * 100 / tried, 0 when nothing was tried.
std::uint32_t WorldTourRate(std::uint32_t made, std::uint32_t tried);

class PFormationWorldTourRecordArrowGauge : public CInrCtrl {
public:
    void SetPercent(std::uint32_t percent);
    std::uint32_t Percent() const { return m_percent; }

private:
    std::uint32_t m_percent = 0;
    int m_markerStart = -1;
};

class PFormationWorldTourRecordStatGauge : public CInrCtrl {
public:
    void SetRate(std::u16string const& title, std::uint32_t made, std::uint32_t tried);
};

class PFormationWorldTourRecordMain : public CInrCtrl {
public:
    PFormationWorldTourRecordMain();
    void ShowFormation(int id, FormationRecordMaps const& records);
};

class PFormationWorldTourRecordOpp : public CInrCtrl {
public:
    // 7: the opposing formation's mini pitch.
    static constexpr int kPitch = 7;
    PFormationWorldTourRecordOpp();
    void ShowFormation(bool favourable, int id, FormationRecordMaps const& records);
    SWorldTourFormationLite const& Shown() const { return m_shown; }

private:
    SWorldTourFormationLite m_shown;
};

// The user-info popup of another manager's world-tour records: while one is
// shown, the rows take its look for their disabled state.
class IWorldTourRecordPopup {
public:
    virtual ~IWorldTourRecordPopup() = default;
};

class PFormationWorldTourRecordListItem : public CInrCtrl {
public:
    // 3: the formation's mini pitch.
    static constexpr int kPitch = 3;
    PFormationWorldTourRecordListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PFormationWorldTourRecordList : public TSelCtrl<SWorldTourFormationLite> {
public:
    PFormationWorldTourRecordList();
};

class PFormationWorldTourRecord : public CInrCtrl {
public:
    PFormationWorldTourRecord();
    // Keeps a copy of the records and rebuilds the list and the panels for
    // the current formation (which has a row of its own even without
    // records).
    void SetRecords(FormationRecordMaps const& records, int current);
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;

    std::vector<SWorldTourFormationLite> const& Items() const { return m_items; }
    int ShownFormation() const { return m_shown; }
    int FillCount() const { return m_fills; }

private:
    void ShowPanels(int formation);

    FormationRecordMaps m_records;
    std::vector<SWorldTourFormationLite> m_items;
    int m_shown = -1;
    int m_fills = 0;
};
