// Formation and position tables: best players by position and the best
// line-ups derived from them, formation matchups and descriptions, the
// position and formation weights, and the formation field's boxes.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {


// Reads the tables about formations and positions and derives three line-ups for each formation
// from the best players. The formations and players must be loaded first: the best-player and
// matchup loaders look ids up there and stop at one they cannot find. The weight tables and the
// box table are optional, and when missing they still report success. Weights are kept by their
// order in the file, so the order of rows matters there.
SPositionHiddenWeight ReadWeights(CDbTableReader& r)
{
    SPositionHiddenWeight w;
    for (std::uint8_t& v : w.weights)
        v = static_cast<std::uint8_t>(r.NextInt());
    return w;
}

} // namespace

int COBPermanentData::LoadBestPlayersAtEachPosition()
{
    // All three maps come from this one table and are emptied together, before it is opened. A
    // missing file thus leaves them empty rather than holding older data.
    m_bestPlayers.RemoveAll();
    m_bestPositionOfPlayer.RemoveAll();
    m_bestLineups.RemoveAll();
    CTableLoad t(*this, "BestPlayersAtEachPosition.db");
    if (!t.OpenNonEmpty(false))
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t position = r.NextInt();
        // As an unsigned number a negative position becomes huge, so this one test allows 0 to 31
        // only: -1 turns into 4294967295.
        if (static_cast<std::uint32_t>(position) > 31) {
            LogError("COBPermanentData::LoadBestPlayersAtEachPosition, Invalid Position[%d]", position);
            return 0;
        }
        ZArray<SBestPlayerAtPosition> best;
        // The rank is not a column but the place of the pair in the row. Each row needs five known
        // players, and one unknown id ends the load.
        for (int rank = 1; rank <= 5; ++rank) {
            SBestPlayerAtPosition b;
            b.rank = static_cast<std::uint8_t>(rank);
            b.playerId = r.NextInt();
            b.value = ReadFraction(r.NextField());
            if (!FindPlayer(b.playerId)) {
                LogError("COBPermanentData::LoadBestPlayersAtEachPosition, Invalid Player[%d], Position[%d]",
                         b.playerId, position);
                return 0;
            }
            best.Add(b);
            // Only the first three ranks count here. A player ranked at several positions keeps
            // the one read last: rank 1 at position 5 followed by rank 3 at position 9 leaves 9.
            if (rank <= 3)
                m_bestPositionOfPlayer.SetAt(b.playerId, static_cast<std::int16_t>(position));
        }
        m_bestPlayers.SetAt(position, best);
    }
    // Waits until all rows are read, because a formation can use positions from anywhere in the
    // table.
    for (auto& f : m_formations) {
        ZArray<std::int32_t> lineup;
        // Round 0 takes the best player of each position, round 1 the second best and round 2 the
        // third, 33 ids in all. Within a round slot 10 comes first, so a slot lies at k * 11 + 10
        // - slot: slot 3 of round 1 is at 18.
        for (int k = 0; k < 3; ++k) {
            for (int slot = 10; slot >= 0; --slot) {
                const std::int16_t code = f.value.positions[slot];
                const ZArray<SBestPlayerAtPosition>* best = m_bestPlayers.Lookup(code);
                // Every position a formation uses must have a row, or the load fails at that
                // formation.
                if (!best || best->GetCount() <= k) {
                    LogError("COBPermanentData::LoadBestPlayersAtEachPosition, formation id[%d], no position[%d]",
                             f.key, code);
                    return 0;
                }
                lineup.Add((*best)[k].playerId);
            }
        }
        m_bestLineups.SetAt(f.key, lineup);
    }
    return 1;
}

const ZArray<SBestPlayerAtPosition>* COBPermanentData::FindBestPlayers(std::int32_t position) const
{
    // Null for a position that had no row.
    return m_bestPlayers.Lookup(position);
}

int COBPermanentData::LoadFormationInfoTable()
{
    // The record limit is the default, given only because the field limit comes after it.
    CTableLoad t(*this, "formationinfo.db", CDbTableReader::kDefaultRecordLimit, kWeightTableFieldLimit);
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const std::int32_t id = r.NextInt();
        // Adds to formations that exist already and never creates one.
        OBFormation* f = m_formations.Lookup(id);
        if (!f) {
            LogError("COBPermanentData::LoadFormationInfoTable, Invalid Formation[%d]", id);
            return 0;
        }
        for (OBFormationMatchup& m : f->matchups) {
            m.opponentFormationId = r.NextInt();
            m.value1 = r.NextInt();
            m.value2 = r.NextInt();
            // An opponent can be any formation, so the whole formation table has to be in place,
            // not just the one being filled.
            if (!FindFormation(m.opponentFormationId)) {
                LogError("COBPermanentData::LoadFormationInfoTable, Invalid oppFormation[%d]", m.opponentFormationId);
                return 0;
            }
        }
        // The last column, readable only after all the matchups have been read.
        f->description = ReplaceBackslashN(r.NextField());
    }
    return 1;
}

int COBPermanentData::LoadPosAdaptabilityWeightTable()
{
    CTableLoad t(*this, "PosAdaptabilityWeight.db", CDbTableReader::kDefaultRecordLimit, kWeightTableFieldLimit);
    int count = 0;
    if (t.Open()) {
        CDbTableReader& r = t.Reader();
        std::vector<SPositionHiddenWeight> rows;
        while (r.NextRecord()) {
            // The first column is passed over, so a row is known later only by its place in the
            // list.
            r.Skip();
            rows.push_back(ReadWeights(r));
        }
        count = static_cast<int>(rows.size());
        AppendAll(m_positionWeights, rows);
    }
    LogInfo("Load [%s] success. num[%d].\n", t.File(), count);
    return 1;
}

int COBPermanentData::LoadFormationHiddenStatsTable()
{
    CTableLoad t(*this, "FormationHiddenStats.db", CDbTableReader::kDefaultRecordLimit, kWeightTableFieldLimit);
    int count = 0;
    if (t.Open()) {
        CDbTableReader& r = t.Reader();
        ZArray<SPositionHiddenWeight> pending;
        while (r.NextRecord()) {
            const std::int16_t formation = static_cast<std::int16_t>(r.NextInt());
            const std::int32_t position = r.NextInt();
            // The position itself is not stored with the weights; the place in the list stands for
            // it. The rows of a formation must therefore lie together and in order.
            pending.Add(ReadWeights(r));
            ++count;
            // The row for position 33 closes a formation. All rows gathered since the last close
            // are stored under the id in this row, and the list starts again.
            if (position == 33) {
                m_formationHiddenWeights.SetAt(formation, pending);
                pending.RemoveAll();
            }
        }
    }
    // Counts the rows read, not the formations stored.
    LogInfo("Load [%s] success. num[%d].\n", t.File(), count);
    return 1;
}

int COBPermanentData::LoadBoundaryBoxSizeTable()
{
    m_boundaryBoxes.RemoveAll();
    CTableLoad t(*this, "BoundaryBoxSize.db");
    if (t.Open()) {
        CDbTableReader& r = t.Reader();
        while (r.NextRecord()) {
            const std::int32_t first = r.NextInt();
            const std::int32_t second = r.NextInt();
            tagRECT box {};
            // The file gives left, right, top, bottom, while tagRECT itself runs left, top, right,
            // bottom. Filling it by name keeps right and top from changing places.
            box.left = r.NextInt();
            box.right = r.NextInt();
            box.top = r.NextInt();
            box.bottom = r.NextInt();
            // The first number picks an inner map, made when first needed, and the second a box in
            // it. A repeated pair replaces the earlier box.
            m_boundaryBoxes.GetOrAdd(first).SetAt(second, box);
        }
    }
    LogInfo("Load [%s] success", t.File());
    return 1;
}

tagRECT COBPermanentData::GetBoundaryBox(std::int32_t first, std::int32_t second) const
{
    const ZMap<std::int32_t, tagRECT, std::int32_t>* inner = m_boundaryBoxes.Lookup(first);
    const tagRECT* box = inner ? inner->Lookup(second) : nullptr;
    // An unknown first or second number gives a box of zeros, so the caller gets a value in every
    // case and no null to test for.
    return box ? *box : tagRECT {};
}
