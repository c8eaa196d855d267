// Item and card tables: experience-transfer bands, random item boxes,
// limited cards, mystery cards, package items and uniform card terms.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"

#include <vector>

int COBPermanentData::LoadExpExtractorTable()
{
    CTableLoad t(*this, "ExpExtractor.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    std::vector<SExpExtractorItem> rows;
    while (r.NextRecord()) {
        SExpExtractorItem item;
        item.low = r.NextInt();
        item.high = r.NextInt();
        item.value = r.NextInt();
        item.extra = r.NextInt();
        rows.push_back(item);
    }
    const int n = static_cast<int>(rows.size());
    AppendAll(m_expExtractor, rows);
    LogInfo("Load [%s] success. num[%d]\n", t.File(), n);
    return 1;
}

std::int32_t COBPermanentData::GetExpExtractValue(std::int32_t a, std::int32_t b, int reduce) const
{
    if (m_expExtractor.IsEmpty())
        return -1;
    if (reduce)
        a = static_cast<std::int32_t>(static_cast<std::int64_t>(a) * 85 / 100);
    int d = 0, c = 0;
    for (int i = 0; i < m_expExtractor.GetCount(); ++i) {
        const SExpExtractorItem& row = m_expExtractor[i];
        if (row.low <= a && a <= row.high)
            d = i;
        if (row.low <= b && b <= row.high)
            c = i;
    }
    if (d > c)
        c = d;
    std::int64_t sum = 0;
    for (int i = d; i <= c; ++i)
        sum += m_expExtractor[i].value;
    return sum > 0 ? static_cast<std::int32_t>(sum / (c - d + 1)) : -1;
}

int COBPermanentData::LoadRandomItemTable()
{
    CTableLoad t(*this, "RandomItem.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    ZArray<SAcquireItem>* group = nullptr;
    int groups = 0;
    while (r.NextRecord()) {
        const std::int32_t code = r.NextInt();
        const std::int32_t value = r.NextInt();
        if (code == 0) {
            // An existing group keeps its entries and takes the new ones.
            group = &m_randomItems.GetOrAdd(value);
            ++groups;
            continue;
        }
        if (!group)
            break; // contents before any header: the load ends there
        group->Add(SAcquireItem {code, value});
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), groups);
    return 1;
}

void COBPermanentData::GetRandomItemContents(std::int32_t code, ZArray<SAcquireItem>& out) const
{
    const ZArray<SAcquireItem>* group = m_randomItems.Lookup(code);
    if (group)
        out = *group;
    else
        out.RemoveAll();
}

int COBPermanentData::LoadLimitedCardsTable()
{
    CTableLoad t(*this, "LimitedCards.db");
    if (!t.Open())
        return 0;
    CDbTableReader& r = t.Reader();
    int rows = 0;
    while (r.NextRecord()) {
        const std::int32_t player = r.NextInt();
        m_limitedCards.SetAt(player, static_cast<CLimitedCardPool::ELimitType>(r.NextInt()));
        ++rows;
    }
    LogInfo("Load [%s] success. num[%d]\n", t.File(), rows);
    return 1;
}

bool COBPermanentData::IsLimitedCard(std::int32_t playerId, int use) const
{
    const CLimitedCardPool::ELimitType* type = m_limitedCards.Lookup(playerId);
    return type && (*type == CLimitedCardPool::eLIMIT_ALL || *type == use);
}

namespace {

// A table whose absence reads no rows: the success line counts the rows
// read (dotted: the form ending in ".").
template <class Row>
int LoadRowsIfPresent(const COBPermanentData& store, const char* file, bool dotted, Row row)
{
    CTableLoad t(store, file);
    int rows = 0;
    if (t.Open(false)) {
        CDbTableReader& r = t.Reader();
        for (; r.NextRecord(); ++rows)
            row(r);
    }
    if (dotted)
        LogInfo("Load [%s] success. num[%d].\n", t.File(), rows);
    else
        LogInfo("Load [%s] success. num[%d]\n", t.File(), rows);
    return 1;
}

} // namespace

// The two mystery-card tables are read and counted; nothing reads their
// rows afterwards, so they are not kept.
int COBPermanentData::LoadMysteryCardFactoryTable()
{
    return LoadRowsIfPresent(*this, "MysteryCardFactory.db", false, [this](CDbTableReader& r) {
        r.NextInt();   // class key
        r.NextField(); // league category (empty: 12, none)
        if (const std::int32_t league = r.NextInt(); league != 0)
            FindLeague(league); // logs an unknown league
    });
}

int COBPermanentData::LoadMysteryCardTable()
{
    return LoadRowsIfPresent(*this, "MysteryCard.db", false, [](CDbTableReader&) {});
}

int COBPermanentData::LoadZipItemTable()
{
    return LoadRowsIfPresent(*this, "ZipItem.db", true, [this](CDbTableReader& r) {
        SZipItem item;
        item.id = r.NextInt();
        item.contents.SetSize(SZipItem::kValues);
        for (std::int32_t& v : item.contents)
            v = r.NextInt();
        m_zipItems.SetAt(item.id, item);
    });
}

const SZipItem* COBPermanentData::FindZipItem(std::int32_t id) const { return m_zipItems.Lookup(id); }

int COBPermanentData::LoadUniformCardTermTable()
{
    return LoadRowsIfPresent(*this, "UniformCardTerm.db", true, [this](CDbTableReader& r) {
        SUniformCardTerm term;
        term.id = r.NextInt();
        term.value16 = static_cast<std::uint16_t>(r.NextInt());
        for (std::uint8_t& v : term.values)
            v = static_cast<std::uint8_t>(r.NextInt());
        m_uniformCardTerms.SetAt(term.id, term);
    });
}

const SUniformCardTerm* COBPermanentData::FindUniformCardTerm(std::int32_t id) const
{
    return m_uniformCardTerms.Lookup(id);
}
