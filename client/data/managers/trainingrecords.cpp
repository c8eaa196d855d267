// The training camp's list rows.
#include "client/data/managers/trainingrecords.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/timeutil.h"
#include "client/core/app/translatedformat.h"

#include <cmath>

namespace {

SLocalizedText g_trainingTexts[] = {u"%d경기", u"<font color='red'> 0분</font>", u"%d시간", u"%d분"};
CLocalizedTextRelease g_trainingTextsRelease(g_trainingTexts);
enum { kTrainingMatches, kTrainingZero, kTrainingHours, kTrainingMinutes };

// One number into a translated format, checked first: a translation that
// asks for other values is shown as it stands.
ZXStringW WithNumber(int which, int value)
{
    std::u16string out;
    FormatTranslated(out, g_trainingTexts[which].source, "i", value);
    return ZXStringW(out.c_str(), static_cast<int>(out.size()));
}

} // namespace

ZXStringW TrainingTimeLeftText(const STrainingPlayer& row, const SYSTEMTIME& serverNow, bool* finished)
{
    if (finished)
        *finished = false;
    if (!row.timed)
        return WithNumber(kTrainingMatches, static_cast<int>(row.matchesLeft));
    // Finished only once the end is not later than the clock; a part second
    // still to go shows the red zero mark with the recall.
    const double ahead = SystemTimeDiffSeconds(row.endTime, serverNow);
    const double s = std::floor(ahead);
    if (ahead <= 0) {
        if (finished)
            *finished = true;
        return g_trainingTexts[kTrainingZero].Get();
    }
    if (s >= 3600)
        return WithNumber(kTrainingHours, static_cast<int>(s / 3600 + 0.5));
    if (s >= 60)
        return WithNumber(kTrainingMinutes, static_cast<int>(s / 60));
    return g_trainingTexts[kTrainingZero].Get();
}

SSortKey GetSortKey(const STrainingResetPlayer& row, int column)
{
    switch (column) {
    case 0:
        return SSortKey(row.position);
    case 1:
        return SSortKey(row.name);
    case 2:
        return SSortKey(row.value);
    default:
        return SSortKey(ZXStringW());
    }
}

SSortKey GetSortKey(const STrainingPlayer& row, int column)
{
    switch (column) {
    case 2:
        return SSortKey(row.position);
    case 3:
        return SSortKey(row.displayName);
    case 4:
        return SSortKey(row.regionName);
    case 5:
        return SSortKey(static_cast<std::int32_t>(row.matchesLeft));
    default:
        return SSortKey(ZXStringW());
    }
}

void STrainingReportPlayer::CopyFrom(const STrainingReportPlayer& other)
{
    if (this == &other)
        return;
    playerId = other.playerId;
    position = other.position;
    state = other.state;
    name = other.name;
    secondText = other.secondText;
    length = other.length;
    grade = other.grade;
    result = other.result;
    values.RemoveAll();
    for (std::int32_t v : other.values)
        values.Add(v);
    inHours = other.inHours;
}
