#pragma once
// The world tour's record of formations as a pane: four rows (the given
// formation first, then up to three others that were played, then empty
// rows) and the records of the given formation for the detail children.
#include "client/data/managers/handlerrecords.h"
#include "client/ui/controls/ctrl.h"

#include <vector>

class PFormationWorldTourRecord : public CCtrl {
public:
    static constexpr int kRows = 4;
    struct SRow {
        int formation = -1; // -1: an empty row
        std::uint32_t total = 0;
    };

    // Keeps a copy of the records and rebuilds the rows and details for
    // formation (which has a row of its own even without records).
    void Fill(FormationRecordMaps const& records, int formation);

    std::vector<SRow> const& Rows() const { return m_rows; }
    // The given formation's records, against each formation played.
    std::vector<SFormationWorldTourRecord> const& Details() const { return m_details; }
    int FillCount() const { return m_fills; }

    // The two counts of a record that make a formation's total.
    static std::uint32_t Total(FormationRecordMap const& records);

private:
    FormationRecordMaps m_records;
    std::vector<SRow> m_rows;
    std::vector<SFormationWorldTourRecord> m_details;
    int m_fills = 0;
};
