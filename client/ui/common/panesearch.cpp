// Searches of the pane tree by class.
#include "client/ui/common/panesearch.h"

#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/paneid.h"

namespace {

// Takes the class first and the pane second, the reverse of IsPaneOfClass.
bool Is(EPaneClass kind, CPane* p)
{
    return IsPaneOfClass(p, kind);
}

} // namespace

CPane* FindPaneOf(CPane* pane, EPaneClass kind, bool visibleOnly)
{
    return FindNthPaneOf(pane, kind, 0, visibleOnly);
}

int CountPanesOf(CPane* pane, EPaneClass kind, bool visibleOnly)
{
    // The callback answers false for each pane, which keeps the walk going to the end so that all
    // matches are counted.
    int n = 0;
    if (pane)
        pane->WalkDepthFirst(visibleOnly, [&](CPane* p) {
            n += Is(kind, p) ? 1 : 0;
            return false;
        });
    return n;
}

CPane* FindNthPaneOf(CPane* pane, EPaneClass kind, int n, bool visibleOnly)
{
    CPane* found = nullptr;
    if (pane)
        pane->WalkDepthFirst(visibleOnly, [&](CPane* p) {
            // The countdown runs only for panes of the class, because && skips it for others. With
            // n = 1 the first match lowers n to 0 and the second is stored; returning true then
            // stops the walk.
            if (Is(kind, p) && n-- == 0)
                found = p;
            return found != nullptr;
        });
    return found;
}

CPane* FindTopBigSpeaker(CPane* pane)
{
    if (!pane)
        return nullptr;
    // Children go first because FindPaneOf on the pane would test the pane itself before anything
    // drawn above it.
    if (CPane* found =
            FindFromTopmost(pane, true, [](CPane* c) { return FindPaneOf(c, EPaneClass::BigSpeaker, true); }))
        return found;
    return Is(EPaneClass::BigSpeaker, pane) ? pane : nullptr;
}

CPane* FindPvpMatchNormalChild(CPane* pane)
{
    if (!pane)
        return nullptr;
    for (auto const& c : pane->Children()) {
        // The search ends at the first index 1 child, even when its class is wrong.
        if (CPaneID::GetIndex(c->GetPaneID(), -1) == 1)
            return Is(EPaneClass::WorldCupPVPMatchNormal, c.get()) ? c.get() : nullptr;
    }
    return nullptr;
}

SStaticID MakeStaticPanePath(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    return SStaticID {a, b, c};
}

CPane* PaneAtStaticPath(CPane* pane, SStaticID path)
{
    // The path came by value, so shifting it leaves the caller's copy alone. For 2, 0, end the
    // walk takes child 2, then that pane's child 0; a path starting with the end byte gives the
    // pane itself.
    constexpr int n = static_cast<int>(sizeof path.bytes);
    // Eight steps at most: each step shifts an end byte in at the top.
    for (int step = 0; pane && path.bytes[0] != SStaticID::kEnd && step < n; ++step) {
        pane = pane->GetChildByIndex(path.bytes[0]);
        for (int i = 0; i + 1 < n; ++i)
            path.bytes[i] = path.bytes[i + 1];
        path.bytes[n - 1] = SStaticID::kEnd;
    }
    return path.bytes[0] == SStaticID::kEnd ? pane : nullptr;
}

CPane* FindBigSpeakerMsgByPath(CPane* pane, SStaticID path)
{
    pane = PaneAtStaticPath(pane, path);
    return pane && Is(EPaneClass::BigSpeakerMsg, pane) ? pane : nullptr;
}

CImgDuoLayer* FindImgDuoLayer(CPane* pane)
{
    return pane ? pane->GetChild<CImgDuoLayer>(15) : nullptr;
}

CPane* ChildAtPath(CPane* from, std::initializer_list<int> path)
{
    // An empty list returns the starting pane, and a missing child stays null through the
    // remaining steps.
    for (int i : path)
        from = from ? from->GetChildByIndex(i) : nullptr;
    return from;
}
