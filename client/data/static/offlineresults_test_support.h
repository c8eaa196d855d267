#pragma once
// Tests' training bonuses: static entries of seven days and their
// dynamic windows, running from today or long over.
#include "client/data/static/offlineresults.h"
#include "platform/base/clocks.h"

#include <cstdint>
#include <string>
#include <vector>

struct STestBonus {
    std::int16_t index;
    std::int16_t bonus;
    std::u16string text;
    std::vector<std::int32_t> players;
    bool running = true; // false: it started and ended in 2010
};

// True when every entry went in.
inline bool AddTestBonuses(COfflineGameResultMgr& results, std::vector<STestBonus> const& bonuses)
{
    SYSTEMTIME today {};
    GetLocalTime(&today);
    ZXStringW def;
    for (STestBonus const& b : bonuses) {
        if (!results.AddStaticInfo(b.index, b.bonus, 7, 1, ZXStringW(b.text.c_str())))
            return false;
        ZXStringW entry;
        if (b.running)
            entry.Format(u"%d|%04d%02d%02d|0", b.index, today.wYear, today.wMonth, today.wDay);
        else
            entry.Format(u"%d|20100101|0", b.index);
        def += entry;
        for (std::int32_t id : b.players) {
            ZXStringW player;
            player.Format(u"|%d", id);
            def += player;
        }
        def += u"~";
    }
    return results.InitDynamicInfo(def);
}
