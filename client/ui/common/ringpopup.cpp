// The ring popup list.
#include "client/ui/common/ringpopup.h"

#include "client/core/app/log.h"
#include "client/core/app/pack.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/panes/paneman.h"

#include <string>

namespace {

// Builds a popup menu from one layout text and a list of command records. ShowRingPopupList reads
// the layout, ReadRingLayout scales the root's height to the row count, and RingPopupRect places
// the menu. The single row template is then given a new "y", written back as markup and loaded
// once per command. Labels go in only after all rows have loaded and OnLayoutLoaded has run. A
// click on a row's button later ends the dialog with that row's index.
int ToInt(std::u16string const* s)
{
    if (!s || s->empty())
        return 0;
    int v = 0;
    for (char16_t c : *s) {
        if (c < u'0' || c > u'9')
            return 0;
        v = v * 10 + (c - u'0');
        // The cap is tested after each digit, so v is at most 100000 before the next
        // multiplication and cannot overflow an int; "100001" reads as 0, like text that is no
        // number.
        if (v > 100000)
            return 0;
    }
    return v;
}

std::u16string Num(int v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string EscapeAttribute(std::u16string const& v)
{
    std::u16string out;
    for (char16_t c : v) {
        switch (c) {
        // One pass over the input, so the ampersand of an entity just written is not escaped
        // again. An apostrophe needs no entity because WriteXmlElement puts values between double
        // quotes.
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

int PRingPopupListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* command = reinterpret_cast<SPopupMenuData*>(param);
    if (id || !command)
        return CInrCtrl::OnChildItemData(id, param);
    // A code outside 0 to 22 leaves the row in place but its button untouched.
    if (command->command < 0 || command->command > kRingPopupLastCommand)
        return 0;
    if (auto* button = GetChild<CRawBtnCtrl>(0))
        button->SetText(command->shownLabel, 0);
    return CInrCtrl::OnChildItemData(id, param);
}

int PRingPopupList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The path is the row's index, then the child inside the row: {2, 0} is the button of row 2
    // and ends the menu with 2.
    if (id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 1) == 0) {
        m_chosen = CPaneID::GetIndex(id, 0);
        EndDialog(m_chosen);
        return 0;
    }
    return CRolloutSuicidePane::OnChildBtnClicked(id, param);
}

std::u16string WriteXmlElement(ZXmlDocument const& doc, int element)
{
    ZXmlDocument::Node const& n = doc.At(element);
    // A text node keeps its text in the name field and has no tags of its own.
    if (n.kind == ZXmlDocument::kText)
        return EscapeAttribute(n.name);
    std::u16string out = u"<" + n.name;
    for (auto const& [name, value] : n.attributes)
        out += u" " + name + u"=\"" + EscapeAttribute(value) + u"\"";
    if (n.firstChild < 0)
        return out + u"/>";
    out += u">";
    for (int c = n.firstChild; c >= 0; c = doc.At(c).next)
        out += WriteXmlElement(doc, c);
    return out + u"</" + n.name + u">";
}

bool ReadRingLayout(std::u16string_view text, int rows, SRingLayout& out)
{
    if (!out.document.Parse(text))
        return false;
    out.root = out.document.Root();
    if (out.root < 0)
        return false;
    out.rowHeight = ToInt(out.document.Attribute(out.root, u"height"));
    out.width = ToInt(out.document.Attribute(out.root, u"width"));
    out.row = out.document.FirstChildElement(out.root);
    if (out.rowHeight <= 0 || out.row < 0)
        return false;
    out.document.SetAttribute(out.root, u"height", Num(rows * out.rowHeight));
    return true;
}

PANERECT RingPopupRect(int ax, int ay, int x, int y, int width, int rows, int rowHeight, int kind)
{
    PANERECT r {};
    r.top = ay + y;
    r.bottom = r.top + rows * rowHeight;
    // With ax + x = 110 and a width of 121, kind 2 spans -11 to 110, kind 1 spans 50 to 171 and
    // any other kind spans 110 to 231.
    if (kind == 2) {
        r.left = ax + x - width;
        r.right = ax + x;
    } else if (kind == 1) {
        r.left = ax + x - width / 2;
        r.right = ax + x + (width - width / 2);
    } else {
        r.left = ax + x;
        r.right = ax + x + width;
    }
    return r;
}

int ShowRingPopupList(int x, int y, std::vector<SPopupMenuData> const& commands, PRingPopupList* menu,
                      CPane* anchor, int kind)
{
    ZXStringW text;
    CPackMan* packs = CPackMan::GetInstance();
    if (!menu || !anchor || !packs || !packs->ReadText(ZXStringW(kRingPopupLayout), text)) {
        LogError("[ShowRingPopupList] no layout");
        return 0;
    }
    const int n = static_cast<int>(commands.size());
    SRingLayout layout;
    if (!ReadRingLayout(std::u16string_view(text.c_str(), static_cast<std::size_t>(text.GetLength())), n, layout)) {
        LogError("[ShowRingPopupList] the layout does not parse or has no row height");
        return 0;
    }
    // Root coordinates, because the menu is created as a child of the root and not of the anchor.
    const PANERECT a = anchor->GetRectOnRoot();
    const PANERECT r = RingPopupRect(a.left, a.top, x, y, layout.width, n, layout.rowHeight, kind);
    CPaneMan* pm = CPaneMan::Published();
    // The menu takes the mouse: with the no-mouse and no-right-button flags
    // (5) the router skipped it even while it held the capture, so no row
    // could ever be chosen.
    if (!pm || !menu->CPane::Create(pm->GetRoot(), r, kRingPopupDepth, pm->GetRoot()->GetNextChildIndex(), 0))
        return 0;
    // Plain pointers that own nothing: the ZRef below ends with each pass, so the second loop
    // relies on the menu holding its rows.
    std::vector<PRingPopupListItem*> rows;
    for (int i = 0; i < n; ++i) {
        // The same template node serves each row, its "y" overwritten per pass: with a row height
        // of 20, row 2 goes to 40.
        layout.document.SetAttribute(layout.row, u"y", Num(i * layout.rowHeight));
        ZRef<PRingPopupListItem> row = new PRingPopupListItem();
        CMarkup m(WriteXmlElement(layout.document, layout.row));
        if (!m.FindElem() || !row->LoadFromXml(m, menu)) {
            LogError("[ShowRingPopupList] row %d failed", i);
            return 0;
        }
        rows.push_back(row.get());
    }
    menu->OnLayoutLoaded();
    for (int i = 0; i < n; ++i) {
        // A local copy, since the commands are const and the row takes a mutable pointer. It lives
        // for this pass only, so a row must not keep the pointer.
        SPopupMenuData record = commands[static_cast<std::size_t>(i)];
        rows[static_cast<std::size_t>(i)]->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(&record));
    }
    return 1;
}
