// The training camp's list rows.
#include "client/data/managers/trainingrecords.h"

#include "client/data/static/dbtable.h"

void ReadTrainingRegionRow(CDbTableReader& r, STrainingRegion& region)
{
    auto text = [&r] {
        const std::u16string_view f = r.NextField();
        return ZXStringW(f.data(), static_cast<int>(f.size()));
    };
    region.regionId = r.NextInt();
    region.requiredManagerLevel = r.NextInt();
    region.value3 = r.NextInt();
    for (std::int32_t& v : region.values4to7)
        v = r.NextInt();
    for (std::int32_t& v : region.values8to13)
        v = r.NextInt();
    for (std::int32_t& v : region.values14to16)
        v = r.NextInt();
    region.value17 = r.NextInt();
    region.text1 = text();
    for (std::int32_t& v : region.values19to21)
        v = r.NextInt();
    region.name = text();
    region.value23 = r.NextInt();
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
        return SSortKey(row.textA);
    case 4:
        return SSortKey(row.secondText);
    case 5:
        return SSortKey(row.matchCount);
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
