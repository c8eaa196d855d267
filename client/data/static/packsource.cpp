// Table texts from the client's pack files.
#include "client/core/app/pack.h"
#include "client/data/static/permanentdata.h"

#include <mutex>

TableTextSource TableSourceFromPacks(CPackMan* packs)
{
    return [packs](const ZXStringW& entry, ZXStringW& text, const ZPartRunner&) {
        // A pack reads through one shared file position: one read at a
        // time (the store reads tables on several threads).
        static std::mutex one;
        std::lock_guard<std::mutex> hold(one);
        CPackMan* p = packs ? packs : CPackMan::GetInstance();
        if (p->ReadText(entry, text) > 0)
            return true;
        // An empty text is a table without rows; only a missing entry fails.
        return bool(p->Find(entry));
    };
}

TableTextSource DefaultTableSource() { return TableSourceFromPacks(nullptr); }
