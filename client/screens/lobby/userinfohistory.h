#pragma once
// The user information profile's feed of achievements and recent
// multiplay results, built from the user's free data: league titles and
// cups, the two international cups, lifetime records, wins over the
// legendary team and the last multiplay matches, newest first.
#include "client/data/managers/freedata.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SUserInfoHistorylistitem : CTRLDATA {
    std::int32_t key = 0; // 0: an empty row
    std::u16string title, value;
};

struct SUserInfoHistory {
    std::vector<SUserInfoHistorylistitem> lines;
    std::int32_t ownLeagueTitles = 0, ownLeagueCups = 0;
};
// The league a title or cup key stands for (0 when none); the caller's
// own league is `ownLeague`.
using TrophyLeagueLookup = std::function<std::int32_t(std::int32_t key)>;
SUserInfoHistory BuildUserInfoHistory(ZMap<std::int32_t, FreeData, std::int32_t> const& freeData, std::int32_t ownLeague,
                                      bool clubs, TrophyLeagueLookup const& trophyLeague = nullptr);
// A recent multiplay match's value: "<month>월 <day>일  a:b mode(result)".
std::u16string RecentMatchText(FreeData const& entry);

// A line: 0 its title, 1 its value.
class PUserInfoHistorylistitem2 : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PUserInfoHistoryList2 : public TSelCtrl<SUserInfoHistorylistitem> {
public:
    static constexpr int kRows = 5;
    PUserInfoHistoryList2();
    void SetLines(std::vector<SUserInfoHistorylistitem> const& lines);
};
