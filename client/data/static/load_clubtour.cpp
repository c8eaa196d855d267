// The club league tour: its stages with their leagues, and which league a
// club conquers next.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <algorithm>

int COBPermanentData::LoadClubLeagueTourTable()
{
    // Neither the list nor the extra ids are emptied: a second load appends.
    CTableLoad t(*this, "ClubLeagueTour.db");
    if (!t.OpenNonEmpty(false))
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        OBClubLeagueTour tour;
        // Each read moves to the next column, so the order of these statements is the column order
        // of the table.
        tour.id = r.NextInt();
        tour.name = ToZ(r.NextField());
        tour.valueC = r.NextInt();
        for (std::int32_t* pair : {tour.pair1, tour.pair2}) {
            pair[0] = r.NextInt();
            pair[1] = r.NextInt();
        }
        tour.valueH = r.NextInt();
        for (std::int32_t& v : tour.valuesItoM)
            v = r.NextInt();
        // The leagues come from m_leagues, so the league table has to be loaded before this one;
        // otherwise the tour's list stays empty.
        CollectTourLeagues(tour.id, tour.leagues);
        // A 0 means no extra id in that column, but the column is still read so that the later
        // ones stay in step.
        for (int i = 0; i < kClubLeagueTourExtraIds; ++i)
            if (const std::int32_t extra = r.NextInt(); extra != 0)
                m_clubLeagueTourExtraIds.SetAt(extra, tour.id);
        m_clubLeagueTours.AddTail(std::move(tour));
    }
    return 1;
}

int COBPermanentData::CollectTourLeagues(std::int32_t tourId, ZArray<std::int32_t>& out) const
{
    std::vector<std::int32_t> ids;
    for (auto const& l : m_leagues)
        if (l.value.category == 0 && l.value.valueD == tourId)
            ids.push_back(l.key);
    // The ids are sorted because GetNextTourLeague steps through them by position, from the
    // highest id down to the lowest.
    std::sort(ids.begin(), ids.end());
    AssignArray(out, std::move(ids));
    return out.GetCount();
}

namespace {

bool TourHolds(const OBClubLeagueTour& tour, std::int32_t leagueId)
{
    for (int i = tour.leagues.GetCount() - 1; i >= 0; --i)
        if (tour.leagues[i] == leagueId)
            return true;
    return false;
}

} // namespace

const OBClubLeagueTour* COBPermanentData::FindClubLeagueTour(std::int32_t leagueId) const
{
    // Only the tours' own league lists are searched; an extra id is not found here.
    for (OBClubLeagueTour* pos = m_clubLeagueTours.GetHeadPosition(); pos;) {
        const OBClubLeagueTour* tour = m_clubLeagueTours.GetNext(pos);
        if (TourHolds(*tour, leagueId))
            return tour;
    }
    return nullptr;
}

// Walks each tour from its last league to its first, then goes on to the next tour in the list.
// With tours holding 10, 11, 12 and 20, 21, league 11 gives 10 with moved 0, and league 10 gives
// 21 with moved 1.
std::int32_t COBPermanentData::GetNextTourLeague(std::int32_t leagueId, int& moved) const
{
    moved = 0;
    std::int32_t startTour = 0;
    if (const OBLeague* league = FindLeague(leagueId)) {
        startTour = league->valueD;
    } else {
        if (const std::int32_t* extra = m_clubLeagueTourExtraIds.Lookup(leagueId))
            startTour = *extra;
        // A league not in the league table has no place to step from, so the walk returns the
        // first league it meets: the last one of the extra id's tour, or of the first tour when
        // there is no extra id.
        moved = 1;
    }
    OBClubLeagueTour* pos = m_clubLeagueTours.GetHeadPosition();
    if (startTour != 0)
        while (pos && pos->id != startTour)
            m_clubLeagueTours.GetNext(pos);
    // A start tour that names no tour (or no tours at all): nothing to read.
    if (!pos)
        return -1;
    // An empty start tour cannot hold the league, so the walk takes the last league of the next
    // tour that has any.
    if (pos->leagues.IsEmpty())
        moved = 1;
    while (pos) {
        const OBClubLeagueTour* tour = m_clubLeagueTours.GetNext(pos);
        for (int i = tour->leagues.GetCount() - 1; i >= 0; --i) {
            if (moved == 1)
                return tour->leagues[i];
            if (tour->leagues[i] == leagueId) {
                if (i > 0)
                    return tour->leagues[i - 1];
                // The tour's lowest league was the one given, so the next league met, in a later
                // tour, is the answer.
                moved = 1;
            }
        }
    }
    // Reached after the lowest league of the last tour that has leagues, with moved 1, or when no
    // tour from the start on holds the league, with moved 0.
    return -1;
}
