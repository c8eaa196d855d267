#pragma once
// The notice list rebuilt by the rules over the installed host, as the
// kinds of its items in order (the notice tests' shared reading).
#include "client/ui/notice/noticeitems.h"

#include <vector>

inline std::vector<int> BuiltNoticeKinds()
{
    BuildNoticeItems();
    std::vector<int> out;
    for (const auto& i : GetNoticeItems())
        out.push_back(i->kind);
    return out;
}
