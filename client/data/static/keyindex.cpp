// The display-name index of the static data as the key-data index.
#include "client/data/static/keyindex.h"

#include "client/data/static/permanentdata.h"

void FillKeyDataIndex(COBPermanentData const& data, CKeyDataIndex& index)
{
    std::vector<CKeyDataIndex::SName> names;
    for (auto const& entry : data.m_displayNameIndex) {
        std::u16string display(entry.key.c_str(), entry.key.GetLength());
        for (std::int32_t id : entry.value) {
            ZXStringW full = data.GetPlayerFullName(id);
            names.push_back({display, id, std::u16string(full.c_str(), full.GetLength())});
        }
    }
    index.SetNames(std::move(names));
}
