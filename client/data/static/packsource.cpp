// Table texts from the client's pack files.
#include "client/core/app/pack.h"
#include "client/data/static/permanentdata.h"

TableTextSource TableSourceFromPacks(CPackMan* packs)
{
    return [packs](const ZXStringW& entry, ZXStringW& text, const ZPartRunner& run) {
        CPackMan* p = packs ? packs : CPackMan::GetInstance();
        if (p->ReadText(entry, text, run) > 0)
            return true;
        // An empty text is a table without rows; only a missing entry fails.
        return bool(p->Find(entry));
    };
}

TableTextSource DefaultTableSource() { return TableSourceFromPacks(nullptr); }
