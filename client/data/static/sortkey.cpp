// The sort key order of list records.
#include "client/data/static/sortkey.h"

bool operator<(SSortKey const& a, SSortKey const& b)
{
    switch (a.kind) {
    case 0: return a.number < b.number;
    case 1:
        if (a.text.IsEmptyText())
            return !b.text.IsEmptyText();
        if (b.text.IsEmptyText())
            return false;
        return a.text.Compare(b.text) < 0;
    default: return false;
    }
}
