#pragma once
// Region feature switches. The same client ships to several regions; each
// optional function is a feature number, on when the process-wide map holds
// a nonzero value for it. The map is filled once from the nation code.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"

// Feature numbers in use are 0 to 52.
enum eFeatures : int
{
    eFEATURE_FIRST = 0,
    eFEATURE_THAILAND_DATA = 34,  // rows marked for Thailand are loaded
    eFEATURE_WORLD_ELEVEN = 47,   // world-eleven players and teams
    eFEATURE_RECOMMENDED = 30,    // recommended teams per league
    eFEATURE_PRESEASON = 51,      // world-tour pre-season tables
    eFEATURE_LAST = 52
};

class CFeatureMap : public ZMap<eFeatures, int, eFeatures>, public TAutoSingleton<CFeatureMap>
{
public:
    CFeatureMap();
    ~CFeatureMap() override;
};

// Resizes the map to 53 buckets, empties it and stores 1 for every feature
// that is on in the nation, then those OB2_FEATURES_ON names.
void FillFeatureMap(ZMap<eFeatures, int, eFeatures>& map, int nation);
// Turns on the features of a list of numbers ("34" or "34,49"), a test
// switch beside the nation's table; null adds none.
void AddTestFeatures(ZMap<eFeatures, int, eFeatures>& map, char const* list);

// The process's map, created and filled (from GetNationCode) on first use.
CFeatureMap* GetFeatureMap();

inline bool IsFeatureOn(ZMap<eFeatures, int, eFeatures> const& map, int feature)
{
    return map.GetValue(static_cast<eFeatures>(feature)) != 0;
}
inline bool IsFeatureOn(int feature) { return IsFeatureOn(*GetFeatureMap(), feature); }
