#pragma once
// An empty static data store for handler tests and fuzz targets: it loads
// nothing (no pack is opened) and becomes the process's store while it
// lives; each test puts in the few records it looks up.
#include "client/data/static/permanentdata.h"

#include <memory>

inline std::unique_ptr<COBPermanentData> MakeEmptyStaticData()
{
    SPermanentDataSetup setup;
    setup.nation = 0;
    return std::make_unique<COBPermanentData>(std::move(setup));
}
