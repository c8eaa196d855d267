// Screens from layout files: the pane from the root element, then one child
// control per direct child element, in document order.
#include "client/core/app/log.h"
#include "client/core/app/pack.h"
#include "client/core/framework/zxml.h"
#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/templates.h"
#include "platform/base/utf.h"

namespace {

int g_nesting = 0;

struct NestingGuard {
    NestingGuard() { ++g_nesting; }
    ~NestingGuard() { --g_nesting; }
};

std::string Utf8(std::u16string const& s)
{
    return platform::Utf16ToUtf8(s);
}

// One child from the current element; null when none was made.
ZRef<CPane> CreateChild(CPane* pane, CMarkup& element)
{
    // The child's identifier before it exists: the creator map of the pane
    // and then of each ancestor is asked with the path relative to it.
    ZRef<CPaneID> wouldBe = CPaneID::Append(pane->GetPaneID(), pane->GetNextChildIndex());
    ZRef<CPane> out;
    for (CPane* p = pane; p && !out; p = p->GetParent()) {
        CPaneID* rel = wouldBe;
        for (int k = CPaneID::Length(p->GetPaneID()); k > 0 && rel; --k)
            rel = rel->Next();
        if (p->Notify(NK_CREATE_CHILD, rel, reinterpret_cast<std::intptr_t>(&out)))
            break;
    }
    if (out)
        return out;
    if (element.GetTagName() == u"cst")
        return ZRef<CPane>(new CCtrl());
    return ZRef<CPane>(CCtrlFactory::GetInstance()->Create(element));
}

} // namespace

int AddFromElement(CPane* pane, CMarkup& element)
{
    ZRef<CPane> child = CreateChild(pane, element);
    if (!child)
        return 0;
    int ok = child->LoadFromXml(element, pane);
    if (ok)
        child->OnLayoutLoaded();
    return ok;
}

int LoadLayoutText(CPane* pane, std::u16string const& text, std::u16string const& path, CPane* parent, int depth,
                   int index, int top)
{
    if (!pane)
        return 0;
    if (g_nesting >= kMaxLayoutNesting) {
        LogError("[CPane::LoadLayout] %s nested too deep", Utf8(path).c_str());
        return 0;
    }
    NestingGuard guard;
    CMarkup m;
    if (text.empty() || !m.SetDoc(text) || !m.FindElem()) {
        LogError("[CPane::LoadLayout] %s is empty or does not parse", Utf8(path).c_str());
        return 0;
    }
    if (parent) {
        int width = XmlGetCoord(m, u"width"), height = XmlGetCoord(m, u"height");
        if (pane->IsFullScreen()) {
            if (width <= 1024)
                width = 1024;
            if (height <= 708)
                height = 708;
        }
        if (!pane->Create(parent, {0, top, width, top + height}, depth, index, 0)) {
            LogError("[CPane::LoadLayout] %s: no layer for the pane", Utf8(path).c_str());
            return 0;
        }
    }
    // A picture named on the root is the pane's own ground, beneath every
    // child: a popup whose pages take turns keeps one frame (and its close
    // button on it) whichever page shows.
    std::u16string ground = XmlGetAttrib(m, u"imgpath");
    if (!ground.empty())
        pane->SetBkImage(ground, 0, 0);
    ZRef<CPane> keep(pane);
    m.IntoElem();
    while (m.FindElem()) {
        ZRef<CPane> child = CreateChild(pane, m);
        if (!child)
            continue;  // a tag no control answers: skipped
        child->LoadFromXml(m, pane);
        child->OnLayoutLoaded();
    }
    m.OutOfElem();
    pane->FocusNextEdit(nullptr);
    pane->OnLayoutLoaded();
    return 1;
}

int LoadLayout(CPane* pane, std::u16string const& path, CPane* parent, int depth, int index, int top)
{
    std::u16string text;
    if (!ReadPackText(ZXStringW(path.c_str(), static_cast<int>(path.size())), text)) {
        LogError("[CPane::LoadLayout] %s cannot be read", Utf8(path).c_str());
        return 0;
    }
    return LoadLayoutText(pane, text, path, parent, depth, index, top);
}
