#include "client/data/static/features.h"

#include "client/core/app/nation.h"

#include <cstdlib>
#include <initializer_list>

CFeatureMap::CFeatureMap()
{
    // 31 buckets and a threshold of 24 until the region table resizes it.
    SetLoadFactor(100);
    FillFeatureMap(*this, GetNationCode());
}

CFeatureMap::~CFeatureMap() { RemoveAll(); }

void FillFeatureMap(ZMap<eFeatures, int, eFeatures>& map, int nation)
{
    map.ResizeTable(53);
    map.RemoveAll();
    auto on = [&map](std::initializer_list<int> list) {
        for (int f : list)
            map.SetAt(static_cast<eFeatures>(f), 1);
    };
    on({0, 1, 2, 18, 37, 38, 49});
    switch (nation) {
    case 0:
        // 32 and 45 depend on feature 27, which is never on here.
        on({8, 13, 15, 17, 19, 20, 25, 26, 32, 33, 36, 43, 44, 45, 46, 47, 52});
        break;
    case 1:
        on({4, 5, 6, 7, 8, 10, 11, 13, 14, 16, 36});
        break;
    case 3:
        on({8, 10, 36});
        break;
    case 4:
        on({8, 10, 13, 14, 16, 21, 22, 26, 35, 36, 39, 40, 41, 45, 46, 47, 52});
        break;
    case 5:
        on({8, 10, 13, 14, 21, 22, 24, 26, 35, 36, 39, 40, 44, 45, 46, 47, 52});
        break;
    case 6:
        on({8, 10, 12, 13, 14, 16, 22, 26, 35, 36, 39, 40, 44, 45, 46, 47, 48, 52});
        break;
    case 7:
        on({8, 10, 13, 14, 16, 21, 22, 26, 31, 35, 36, 39, 45, 46, 47, 52});
        break;
    default:
        break;
    }
    AddTestFeatures(map, std::getenv("OB2_FEATURES_ON"));
}

void AddTestFeatures(ZMap<eFeatures, int, eFeatures>& map, char const* list)
{
    // A walk reaches a screen that no nation's table opens with a switch
    // the client and the test server both read here, so that both sides
    // agree on what the switch changes in their messages. Anything but a
    // feature number in range ends the list.
    if (!list)
        return;
    while (*list) {
        while (*list == ',' || *list == ' ')
            ++list;
        if (!*list)
            break;
        char* end = nullptr;
        const long f = std::strtol(list, &end, 10);
        if (end == list || f < eFEATURE_FIRST || f > eFEATURE_LAST || (*end && *end != ',' && *end != ' '))
            return;
        map.SetAt(static_cast<eFeatures>(f), 1);
        list = end;
    }
}

CFeatureMap* GetFeatureMap() { return CFeatureMap::GetInstance(); }
