// Deck and ability tables: deck conditions, abilities and the attribute
// increases of stat abilities.
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/tableload.h"
#include "client/data/static/textrules.h"

namespace {

// Columns 2 to 10, which the condition and ability tables share.
template <class Row>
void ReadSharedColumns(CDbTableReader& r, Row& row)
{
    // The reader only moves forward, so these calls must follow the column order. The caller reads
    // the id before this and its own columns after it.
    row.name = ToZ(r.NextField());
    row.valueC = static_cast<std::uint8_t>(r.NextInt());
    // Only the description has its written \n turned into a line break; the clause texts are kept
    // as they stand.
    row.description = ReplaceBackslashN(r.NextField());
    // Columns 5 to 7 fill clauseA and 8 to 10 fill clauseB.
    for (SConditionClause* c : {&row.clauseA, &row.clauseB}) {
        c->type = ToZ(r.NextField());
        c->param1 = ToZ(r.NextField());
        c->param2 = ToZ(r.NextField());
    }
}

} // namespace

int COBPermanentData::LoadDeckConditionTable()
{
    // Emptied before the table is opened, so a missing file leaves no conditions from an earlier
    // load.
    m_deckConditions.RemoveAll();
    CTableLoad t(*this, "Deck_Condition.db");
    // A missing table reads no rows (and says so in the usual line).
    if (t.Open()) {
        CDbTableReader& r = t.Reader();
        // Counts rows from 1, whatever their ids, so the message can point at a row whose id is of
        // no help.
        for (int record = 1; r.NextRecord(); ++record) {
            SCondition c;
            c.id = r.NextInt();
            if (c.id == 0) {
                // Through the string table, as every text of this kind; the
                // record is still stored, under 0.
                const std::u16string format = GetClientServices().Localize(u"dksljfskldfjs %d");
                ZXStringW text;
                text.Format(format.c_str(), record);
                // The translated text goes in as an argument, not as the format, so a percent sign
                // in it does no harm.
                LogError("%s\n", LogText(View(text)).c_str());
            }
            ReadSharedColumns(r, c);
            // Both numbers keep their low 8 bits: 300 is stored as 44.
            c.requiredCount = static_cast<std::uint8_t>(r.NextInt());
            c.executer = static_cast<std::uint8_t>(r.NextInt());
            r.Skip(); // column 13 is not kept
            // A repeated id replaces the earlier row.
            m_deckConditions.SetAt(c.id, c);
        }
    }
    LogInfo("Load [%s] success\n", t.File());
    return 1;
}

int COBPermanentData::LoadAbilityTable()
{
    m_abilities.RemoveAll();
    CTableLoad t(*this, "Ability.db");
    if (t.Open()) {
        CDbTableReader& r = t.Reader();
        while (r.NextRecord()) {
            SAbility a;
            a.id = r.NextInt();
            ReadSharedColumns(r, a);
            // The ability's own three columns keep 32 bits and their sign, so a value of -5 stays
            // -5.
            a.holderType = r.NextInt();
            a.value = r.NextInt();
            a.secondValue = r.NextInt();
            m_abilities.SetAt(a.id, a);
        }
    }
    LogInfo("Load [%s] success\n", t.File());
    return 1;
}

int COBPermanentData::LoadDeckAttrTable()
{
    m_deckAttrs.RemoveAll();
    CTableLoad t(*this, "Deck_Attr.db");
    if (t.Open()) {
        CDbTableReader& r = t.Reader();
        while (r.NextRecord()) {
            STrainingAttrUp up;
            up.id = r.NextInt();
            // The number of columns read follows the size of the array, so a change to that size
            // changes the file layout too.
            for (std::int32_t& v : up.increases)
                v = r.NextInt();
            m_deckAttrs.SetAt(up.id, up);
        }
    }
    LogInfo("Load [%s] success\n", t.File());
    return 1;
}

// The three tables have separate maps, so one id can name a condition, an ability and an increase
// at once. An unknown id gives null and logs nothing.
const SCondition* COBPermanentData::FindDeckCondition(std::int32_t id) const { return m_deckConditions.Lookup(id); }
const SAbility* COBPermanentData::FindAbility(std::int32_t id) const { return m_abilities.Lookup(id); }
const STrainingAttrUp* COBPermanentData::FindDeckAttr(std::int32_t id) const { return m_deckAttrs.Lookup(id); }
