#pragma once
// Searches of the pane tree by class that the message handlers use: the
// first, the count and the n-th pane of a class in a subtree, the topmost
// big speaker, and child-index paths. Classes whose screens are not built
// yet are named by EPaneClass and found once their screen installs its test.
#include "client/ui/panes/pane.h"
#include "client/ui/panes/screenservices.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// The pane itself when it is a T, otherwise its children in list order,
// each searched the same way; with visibleOnly a hidden child is skipped
// with its subtree. The first hit wins.
template <class T>
T* FindPane(CPane* pane, bool visibleOnly)
{
    return pane ? pane->GetNthDescendant<T>(0, visibleOnly) : nullptr;
}
// Every T of the subtree in the same walk (a T's own children included).
template <class T>
int CountPanes(CPane* pane, bool visibleOnly)
{
    return pane ? pane->CountDescendants<T>(visibleOnly) : 0;
}
// The n-th T of that walk, counting from 0.
template <class T>
T* FindNthPane(CPane* pane, int n, bool visibleOnly)
{
    return pane ? pane->GetNthDescendant<T>(n, visibleOnly) : nullptr;
}

// The first non-null answer of find(child) over the pane's children from the
// last (topmost) to the first; with visibleOnly a hidden child is passed
// over. The walk goes over a copy of the list, so a finder that opens or
// closes panes does not disturb it.
template <class Find>
CPane* FindFromTopmost(CPane* pane, bool visibleOnly, Find&& find)
{
    if (!pane)
        return nullptr;
    std::vector<ZRef<CPane>> const children = pane->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it && (!visibleOnly || (*it)->IsVisible()))
            if (CPane* found = find(it->get()))
                return found;
    return nullptr;
}
// The topmost child that is a T.
template <class T>
T* FindTopmost(CPane* pane, bool visibleOnly)
{
    return dynamic_cast<T*>(FindFromTopmost(pane, visibleOnly, [](CPane* c) -> CPane* { return dynamic_cast<T*>(c); }));
}

// The same three for a class named by EPaneClass.
CPane* FindPaneOf(CPane* pane, EPaneClass kind, bool visibleOnly);
int CountPanesOf(CPane* pane, EPaneClass kind, bool visibleOnly);
CPane* FindNthPaneOf(CPane* pane, EPaneClass kind, int n, bool visibleOnly);

// The big speaker the user sees on top: the pane's visible children from
// the last (topmost) to the first, each searched visible-only; when none
// holds one, the pane itself when it is a big speaker.
CPane* FindTopBigSpeaker(CPane* pane);

// The first child whose identifier ends in index 1 when it is a world-cup
// PvP match pane; null when that child is of another class or absent.
CPane* FindPvpMatchNormalChild(CPane* pane);

// The first child whose identifier ends in index 15 when it is a two-layer
// image; null when that child is of another class or absent.
class CImgDuoLayer;
CImgDuoLayer* FindImgDuoLayer(CPane* pane);

// The 8-byte path a, b, c followed by five end bytes (254).
SStaticID MakeStaticPanePath(std::uint8_t a, std::uint8_t b, std::uint8_t c);
// Follows the path down from the pane, one child index per byte from the
// lowest, until the end byte; the pane reached, or null when a step has no
// such child.
CPane* PaneAtStaticPath(CPane* pane, SStaticID path);
// The pane the path reaches when it is a big-speaker message, else null.
CPane* FindBigSpeakerMsgByPath(CPane* pane, SStaticID path);
// The pane reached from `from` by these child indices in turn (null when
// `from` is null or a step has no such child).
CPane* ChildAtPath(CPane* from, std::initializer_list<int> path);
