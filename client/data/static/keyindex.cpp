// The display-name index of the static data as the key-data index.
#include "client/data/static/keyindex.h"

#include "client/data/static/permanentdata.h"

void FillKeyDataIndex(COBPermanentData const& data, CKeyDataIndex& index)
{
    std::vector<CKeyDataIndex::SName> names;
    for (auto const& entry : data.m_displayNameIndex) {
        const std::u16string display = ToU16String(entry.key);
        for (std::int32_t id : entry.value) {
            names.push_back({display, id, ToU16String(data.GetPlayerFullName(id))});
        }
    }
    index.SetNames(std::move(names));
}
