#pragma once
// The list rows of the training camp: the regions (also the rows of
// "TrainingRegion.db"), the players offered for training, the players in
// training, the players whose training count can be reset and the report
// of players back from training; with the small list steps the paging
// lists share.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/sortkey.h"
#include "client/data/static/moderecords.h"
#include "platform/base/wintypes.h"

#include <cstdint>

// No position yet (the rows' default position code).
constexpr std::int32_t kTrainingNoPosition = 38;

// The region record (STrainingRegion) is the static table's row
// (client/data/static/moderecords.h).

struct STrainingSubjectPlayer : CTRLDATA
{
    std::uint32_t PlayerId = 0;
    std::int32_t Position = kTrainingNoPosition; // the natural position
    std::int32_t IsStarter = 0;                  // 1: the squad slot is a field position
    ZXStringW DisplayName, NameWithIcon;
    std::int32_t StatSum = 0; // unscaled, taken as a signed 16-bit value
    std::int32_t IsTraining = 0;
    std::int32_t CostLP = 0;
    std::uint32_t CouponCode = 0; // 0: no coupon
    std::int32_t Level = 0;       // shown level (stored + 1)
    ZXStringW RegionName;
    std::int32_t RegionTrainingCount = 0;
};

struct STrainingResetPlayer : CTRLDATA
{
    std::int32_t playerId = 0;
    std::int32_t position = kTrainingNoPosition;
    std::int32_t valueA = 0;
    ZXStringW name;
    std::int32_t valueB = 0;
    std::int32_t value = 0;
};
// Column 0 the position code, 1 the name, 2 the value; an empty text for
// the other columns (those sorts keep the list order).
SSortKey GetSortKey(const STrainingResetPlayer& row, int column);

struct STrainingPlayer : CTRLDATA
{
    std::int32_t playerId = 0;
    std::int32_t position = kTrainingNoPosition;
    std::int32_t line = -1; // the line image's state
    ZXStringW displayName;
    ZXStringW nameWithIcon;
    std::int32_t statTotal = 0;
    bool hasBonus = false;
    ZXStringW regionName; // empty when the region is not in the table
    std::uint32_t matchesLeft = 0;
    SYSTEMTIME endTime {};
    std::uint32_t timed = 0; // non-zero: ends at endTime, else after matchesLeft matches
};
// Column 2 the position code, 3 the display name, 4 the region name, 5 the
// matches left; an empty text for the other columns.
SSortKey GetSortKey(const STrainingPlayer& row, int column);

// What the row of a player in training shows as left: the matches of an
// untimed training; for a timed one by the server clock whole hours
// (rounded) from an hour on, whole minutes from a minute on, else a red
// zero-minutes mark. `finished` is set when the end time has been reached
// (the row offers to finish the training instead of a recall).
ZXStringW TrainingTimeLeftText(const STrainingPlayer& row, const SYSTEMTIME& serverNow, bool* finished = nullptr);

struct STrainingReportPlayer : CTRLDATA
{
    enum EResult {
        kTypeChanged = 1,
        kStatPoints = 2,
        kAttributes = 3,
        kLevel = 4,
        kExperience = 5,
        kSponsorItem = 6,
        kReport = 7,
    };
    std::int32_t playerId = 0;
    std::int32_t position = kTrainingNoPosition;
    std::int32_t state = -1;
    ZXStringW name;
    ZXStringW secondText;
    std::int32_t length = 0;
    std::int32_t grade = 0; // 0 normal, 1 good, 2 excellent
    std::int32_t result = 0;
    ZArray<std::int32_t> values;
    std::int32_t inHours = 0; // the length's unit: non-zero hours, 0 matches

    // Every field; the texts are shared, the value array gets its own copy.
    void CopyFrom(const STrainingReportPlayer& other);
};

// The row of the list whose record is data, or null.
template <class T>
ZRef<T>* FindListNodeByData(const ZList<ZRef<T>>& list, const CTRLDATA* data)
{
    return list.FindIf([data](const ZRef<T>& r) { return static_cast<const CTRLDATA*>(r.get()) == data; });
}
// The position before (after) pos, wrapping from the head to the tail and
// back; null only for an empty list.
template <class T>
T* ListPrevWrap(const ZList<T>& list, T* pos)
{
    T* p = pos;
    if (p)
        list.GetPrev(p);
    return p ? p : list.GetTailPosition();
}
template <class T>
T* ListNextWrap(const ZList<T>& list, T* pos)
{
    T* p = pos;
    if (p)
        list.GetNext(p);
    return p ? p : list.GetHeadPosition();
}
