// Growth, curves, difficulty levels and the manager experience table.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {


} // namespace

int COBPermanentData::LoadGrowthTable()
{
    CTableLoad t(*this, "growth.db");
    if (!t.Open())
        return 0;
    // Each load puts its own group of arrays at the front.
    for (int k = 0; k < 13; ++k)
        m_growthGroup.InsertAt(0, ZArray<std::int16_t>());
    ZArray<std::int16_t>* arrays[kGrowthArrays];
    for (int k = 0; k < 8; ++k) {
        arrays[k] = &m_growthA[k];       // columns 2-9
        arrays[21 + k] = &m_growthC[k];  // columns 24-31
    }
    for (int k = 0; k < 13; ++k)
        arrays[8 + k] = &m_growthGroup[k]; // columns 11-23
    arrays[29] = &m_growthD[0];           // columns 33, 34
    arrays[30] = &m_growthD[1];
    CDbTableReader& r = t.Reader();
    int last = 0;
    while (r.NextRecord()) {
        std::u16string_view f[45];
        r.Fields(f, 45); // columns 1-45 (46 is read and not kept)
        const int i = r.IntOf(f[0]);
        last = i;
        // Columns in file order: array columns first stored by index, the
        // fraction and the single settings apart.
        auto arrayColumn = [&](int column) -> ZArray<std::int16_t>* {
            if (column >= 2 && column <= 9)
                return arrays[column - 2];
            if (column >= 11 && column <= 23)
                return arrays[8 + column - 11];
            if (column >= 24 && column <= 31)
                return arrays[21 + column - 24];
            if (column == 33 || column == 34)
                return arrays[29 + column - 33];
            return nullptr;
        };
        // Index -1 appends to every array; an index may also be the end.
        bool fits = i >= -1 && (f[9].empty() || i <= m_growthFractions.GetCount());
        for (int column = 2; column <= 34; ++column)
            if (ZArray<std::int16_t>* a = arrayColumn(column); a && !f[column - 1].empty() && i > a->GetCount())
                fits = false;
        if (!fits) {
            LogError("[LoadGrowthTable] index %d is past the end of its arrays; the row is skipped\n", i);
            continue;
        }
        for (int column = 2; column <= 43; ++column) {
            const std::u16string_view cell = f[column - 1];
            if (cell.empty())
                continue;
            if (column == 10)
                m_growthFractions.InsertAt(i, ReadFraction(cell));
            else if (ZArray<std::int16_t>* a = arrayColumn(column))
                a->InsertAt(i, static_cast<std::int16_t>(r.IntOf(cell)));
            else if (column == 32)
                m_growthS0 = static_cast<std::int16_t>(r.IntOf(cell));
            else if (column >= 35)
                m_growthS[column - 35] = static_cast<std::int16_t>(r.IntOf(cell));
        }
    }
    m_growthDefault = m_growthS[5]; // S6, column 40
    LogInfo("Load [%s] success. num[%d] \n", t.File(), last);
    return 1;
}

int COBPermanentData::BuildManagerExpTable()
{
    m_managerExp.RemoveAll();
    m_managerExp.SetSize(kManagerLevels);
    for (int n = 0; n < kManagerLevels; ++n) {
        // In single precision, as the table was first computed (every
        // value is exact in it for these n).
        const float f = static_cast<float>(n);
        const float v = 15.0f * (f * f) + static_cast<float>(515 * n) - 530.0f;
        m_managerExp[n] = static_cast<std::int32_t>(v);
    }
    return 1;
}

int COBPermanentData::GetManagerLevel(std::int32_t experience) const
{
    const std::int32_t* first = m_managerExp.GetData();
    const std::int32_t* end = first + m_managerExp.GetCount();
    const int notAbove = static_cast<int>(std::upper_bound(first, end, experience) - first);
    return std::max(notAbove - 1, 0);
}

std::int32_t COBPermanentData::GetManagerLevelExp(std::int16_t level) const
{
    if (level < 1 || level >= m_managerExp.GetCount())
        return 0;
    return m_managerExp[level];
}

int COBPermanentData::GetManagerClass(std::int32_t experience) const
{
    const int level = GetManagerLevel(experience);
    return level < 10 ? 1 : level < 40 ? 2 : 3;
}

int COBPermanentData::LoadCurveTable()
{
    CTableLoad t(*this, "curves.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    while (r.NextRecord()) {
        const int i = r.NextInt();
        if (i < 0 || i > m_curves.GetCount()) {
            LogError("[LoadCurveTable] curve index %d is past the end (%d curves); the row is skipped\n", i,
                     m_curves.GetCount());
            continue;
        }
        OBCurve c;
        c.name = ToZ(r.NextField());
        std::vector<std::uint8_t> values;
        while (r.FieldsLeft())
            values.push_back(static_cast<std::uint8_t>(r.NextInt()));
        AppendAll(c.values, values);
        m_curves.InsertAt(i, c);
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), m_curves.GetCount());
    return 1;
}

std::uint8_t COBPermanentData::GetCurveValue(std::int16_t curve, std::int16_t position) const
{
    if (m_curves.IsEmpty())
        return 0;
    if (curve < 0 || curve >= m_curves.GetCount())
        curve = 0;
    const ZArray<std::uint8_t>& v = m_curves[curve].values;
    if (v.IsEmpty())
        return 0;
    // A negative position reads the first sample.
    const int sample = std::clamp(position / 3, 0, v.GetCount() - 1);
    return v[sample];
}

std::int32_t COBPermanentData::GetPlayerCurveIndex(std::int32_t playerId) const
{
    const OBPlayer* p = FindPlayer(playerId);
    if (!p)
        return 0;
    return 5 * p->valuesUVW[1] + p->valuesUVW[0] - 6; // columns 76 and 75
}

int COBPermanentData::LoadDifficultyTable()
{
    CTableLoad t(*this, "difficulty.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    constexpr int kParameters = sizeof(Tarn::SDifficultySettings) / sizeof(std::int32_t);
    std::vector<SDifficultyRow> rows;
    while (r.NextRecord()) {
        SDifficultyRow row;
        InitDifficultyRows(&row, &row + 1);
        r.Skip();
        row.id = static_cast<std::uint32_t>(r.NextInt());
        std::int32_t* values = &row.settings.values[0][0];
        // Columns past the block's 210 parameters are ignored.
        for (int k = 0; k < kParameters && r.FieldsLeft(); ++k)
            values[k] = r.NextInt();
        rows.push_back(row);
    }
    AppendAll(m_difficulty, rows);
    LogInfo("Load [%s] success. num[%d]\n", t.File(), m_difficulty.GetCount());
    return 1;
}
