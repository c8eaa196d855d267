// The training camp's tables: the regions and the two training coupons.
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

namespace {

// The coupons are not read from a file.
constexpr STrainingCoupon kTrainingCoupons[] = {
    {720000, 0.0, 0},
    {730000, 0.5, 0},
};

} // namespace

// The order of these statements is the column order of the table, so moving or dropping one shifts
// every field after it. Each loop reads as many columns as its array has elements; resizing an
// array therefore changes the row layout that is expected.
void ReadTrainingRegionRow(CDbTableReader& r, STrainingRegion& region)
{
    region.regionId = r.NextInt();
    region.requiredManagerLevel = r.NextInt();
    region.minPlayerLevel = r.NextInt();
    for (std::int32_t& v : region.lineAllowed)
        v = r.NextInt();
    for (std::int32_t& v : region.length)
        v = r.NextInt();
    for (std::int32_t& v : region.cost)
        v = r.NextInt();
    region.trainingLimit = r.NextInt();
    region.name = ToZ(r.NextField());
    region.mapX = r.NextInt();
    region.mapY = r.NextInt();
    region.tagSide = r.NextInt();
    region.description = ToZ(r.NextField());
    region.resetCost = r.NextInt();
}

int COBPermanentData::LoadTrainingRegionTable()
{
    // Cleared outside the try block, so the old regions are gone whatever happens next. If a row
    // throws, the regions stored before it stay in the map and the result is 0.
    m_trainingRegions.RemoveAll();
    try {
        // A missing table reads no rows (and says so in the usual line).
        CTableLoad t(*this, "TrainingRegion.db", kTrainingRegionTextLimit, kTrainingRegionTextLimit);
        if (t.Open()) {
            CDbTableReader& r = t.Reader();
            while (r.NextRecord()) {
                STrainingRegion region;
                ReadTrainingRegionRow(r, region);
                // Stored under the id read from the row; a repeated id keeps the last row.
                m_trainingRegions.SetAt(region.regionId, region);
            }
        }
    } catch (const ZException& e) {
        ReportTableReadError("COBPermanentData::LoadTrainingRegionTable", "TrainingRegion.db", e.GetCode());
        return 0;
    }
    LogInfo("Load [%s] success\n", "TrainingRegion.db");
    return 1;
}

// Fills the map from the constant list above, so there is no file to miss and the result is 1 on
// each call. Clearing first makes a repeated call end with the same entries.
int COBPermanentData::LoadTrainingCouponTable()
{
    m_trainingCoupons.RemoveAll();
    for (const STrainingCoupon& c : kTrainingCoupons)
        m_trainingCoupons.SetAt(c.itemCode, c);
    LogInfo("Load [%s] success\n", "TRAINING_COUPON");
    return 1;
}

// Gives null for an unknown id. The pointer refers to the entry held by the map, so don't keep it
// across a reload, which empties the map.
const STrainingRegion* COBPermanentData::FindTrainingRegion(std::int32_t regionId) const
{
    return m_trainingRegions.Lookup(regionId);
}

const STrainingCoupon* COBPermanentData::FindTrainingCoupon(std::int32_t itemCode) const
{
    return m_trainingCoupons.Lookup(itemCode);
}
