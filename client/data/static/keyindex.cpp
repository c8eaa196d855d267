// The display-name index of the static data as the key-data index.
#include "client/data/static/keyindex.h"

#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"

void GatherKeyDataNames(COBPermanentData const& data, CKeyDataIndex::CNames& names)
{
    names.Reserve(data.m_players.GetCount(), 32 * static_cast<std::size_t>(data.m_players.GetCount()));
    for (auto const& entry : data.m_displayNameIndex) {
        const std::u16string_view display = View(entry.key);
        for (std::int32_t id : entry.value) {
            if (const OBPlayer* p = data.FindPlayer(id)) {
                const COBPermanentData::SNameParts full = data.FullNameParts(*p);
                names.Add(display, id, {View(full.first), full.middle, View(full.last)});
            } else {
                // An id in the name index that has no player record still gets its entry, with
                // empty name parts.
                names.Add(display, id, {});
            }
        }
    }
}

void FillKeyDataIndex(COBPermanentData const& data, CKeyDataIndex& index)
{
    // The callback holds the store by reference and reads it when it runs, not now, so the store
    // must still exist then. Its address goes along as the first argument to identify whose names
    // these are.
    index.SetNamesLater(&data, [&data](CKeyDataIndex::CNames& names) { GatherKeyDataNames(data, names); });
}
