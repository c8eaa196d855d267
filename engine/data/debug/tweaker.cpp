// The debug tweaker's menus, tree and message line.
#include "engine/data/debug/tweaker.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Peekwell {

// Maps by multiplying before dividing, since x / width first would truncate nearly every
// coordinate to 0. With a 500 x 400 target at (10, 20), the virtual point (200, 40) lands on 200 *
// 500 / 1000 + 10 = 110 and 40 * 400 / 800 + 20 = 40.
void ToTarget(DrawInterface& d, std::int32_t x, std::int32_t y, std::int32_t& outX, std::int32_t& outY)
{
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    d.Target(left, top, width, height);
    outX = x * width / kVirtualScreenWidth + left;
    outY = y * height / kVirtualScreenHeight + top;
}

namespace Impl {
namespace {

// Both corners are mapped on their own rather than mapping a width and height, so rectangles that
// share a virtual edge also share its pixel coordinate despite integer rounding.
void Fill(DrawInterface& d, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t c)
{
    std::int32_t a, b, e, f;
    ToTarget(d, x0, y0, a, b);
    ToTarget(d, x1, y1, e, f);
    d.FillRect(a, b, e, f, c);
}

void Frame(DrawInterface& d, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t c)
{
    std::int32_t a, b, e, f;
    ToTarget(d, x0, y0, a, b);
    ToTarget(d, x1, y1, e, f);
    d.Line(a, b, e, b, c);
    d.Line(e, b, e, f, c);
    d.Line(e, f, a, f, c);
    d.Line(a, f, a, b, c);
}

void Write(DrawInterface& d, std::int32_t x, std::int32_t y, char const* text, std::uint32_t c)
{
    std::int32_t a, b;
    ToTarget(d, x, y, a, b);
    d.Text(a, b, text, c);
}

// A widget counts as below itself, and a null `w` (no focus) gives false.
bool Below(Widget const* w, Menu const* ancestor)
{
    for (; w; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

// The quoted word at the start of `text` (after spaces); `rest` what
// follows it.
bool QuotedWord(char const* text, std::string& word, char const*& rest)
{
    // For `"zoom" 3` the word is zoom and `rest` is ` 3`, space included; the next reader has to
    // skip it. Without a complete pair of quotes both outputs stay untouched.
    while (*text == ' ')
        ++text;
    if (*text != '"')
        return false;
    char const* end = std::strchr(text + 1, '"');
    if (!end)
        return false;
    word.assign(text + 1, end);
    rest = end + 1;
    return true;
}

std::string Lower(std::string s)
{
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Names are stored in lower case because the settings lookups lower their input and then compare
// exactly. A null name becomes an empty one.
Widget::Widget(char const* name)
{
    std::size_t i = 0;
    for (; name && name[i] && i < kNameChars; ++i)
        m_name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
    m_name[i] = 0;
}

Menu::~Menu()
{
    // Children first: their focus moves to this menu, then from it.
    for (int i = m_itemCount - 1; i >= 0; --i)
        m_items[i].reset();
    for (int i = m_menuCount - 1; i >= 0; --i)
        m_menus[i].reset();
    if (tree)
        tree->Forget(*this);
}

void Menu::Adopt(Widget& w)
{
    w.parent = this;
    w.tree = tree;
    // A new child stays hidden until its menu is opened.
    w.shown = false;
}

bool Menu::AddItem(std::unique_ptr<Widget> item)
{
    if (!item || m_itemCount >= kMaxChildren)
        return false;
    // Adopt has to run before the move, which empties `item`. A refused item is still owned by the
    // parameter and is destroyed on return.
    Adopt(*item);
    m_items[m_itemCount++] = std::move(item);
    return true;
}

bool Menu::AddMenu(std::unique_ptr<Menu> menu)
{
    if (!menu || m_menuCount >= kMaxChildren)
        return false;
    Adopt(*menu);
    m_menus[m_menuCount++] = std::move(menu);
    return true;
}

Widget* Menu::Child(int i) const
{
    // With two submenus and one item, index 2 becomes Item(0). An index out of range gives null
    // through the checks in Submenu and Item.
    return i < m_menuCount ? Submenu(i) : Item(i - m_menuCount);
}

int Menu::IndexOf(Widget const* w) const
{
    for (int i = 0; i < ChildCount(); ++i)
        if (Child(i) == w)
            return i;
    return -1;
}

void Menu::Open()
{
    if (parent && parent->m_open != this) {
        // Hiding the direct children is enough, as drawing stops at a hidden submenu. The closed
        // menu keeps its own m_open, so opening it again brings back the submenu that was open
        // inside it.
        if (Menu* before = parent->m_open)
            for (int i = 0; i < before->ChildCount(); ++i)
                before->Child(i)->shown = false;
        parent->m_open = this;
    }
    for (int i = 0; i < ChildCount(); ++i)
        Child(i)->shown = true;
    Layout();
}

// Children go below a menu in the column row, and beside it otherwise. Each position derives from
// this menu's own x and y, so those must be final before the call.
void Menu::Layout()
{
    std::int32_t total = 0;
    for (int i = 0; i < ChildCount(); ++i)
        total += Child(i)->Height();
    std::int32_t cx, cy;
    if (InColumnRow()) {
        cx = x;
        cy = kColumnRowBottom;
    } else {
        // At x 700 the right side would need 700 + 200 + 9 + 200 = 1109 units, over the 1000
        // available, so the children go left, to 700 - 9 - 200 = 491.
        const bool room = x + Width() + kSideGap + kColumnWidth <= kVirtualScreenWidth;
        cx = room ? x + Width() + kSideGap : x - kSideGap - kColumnWidth;
        cy = y;
        // Slides a stack that is too long upwards until it ends at 770: two items of 20 beside a
        // menu at y 750 start at 730.
        if (cy + total > kStackBottom)
            cy = kStackBottom - total;
    }
    for (int i = 0; i < ChildCount(); ++i) {
        Widget* c = Child(i);
        c->x = cx;
        c->y = cy;
        cy += c->Height();
    }
    // The open submenu has just been moved, so its own children must be placed again from its new
    // position.
    for (int i = 0; i < m_menuCount; ++i)
        if (m_menus[i]->shown && m_open == m_menus[i].get())
            m_menus[i]->Layout();
}

void Menu::Draw(DrawInterface& d)
{
    TreeColours const& c = tree->colours;
    int background = 5, focused = 6;
    // Menus in the column row use the two colours the other way round.
    if (InColumnRow())
        std::swap(background, focused);
    const int state = tree->Focus() == this ? focused : Below(tree->Focus(), this) ? 7 : background;
    Fill(d, x, y, x + Width(), y + Height(), c.colour[state]);
    Write(d, x + 6, y + 6, Name(), c.colour[1]);
    Frame(d, x, y, x + Width(), y + Height(), c.colour[4]);
    for (int i = 0; i < m_menuCount; ++i)
        if (m_menus[i]->shown && m_menus[i].get() != m_open)
            m_menus[i]->Draw(d);
    for (int i = 0; i < m_itemCount; ++i)
        if (m_items[i]->shown)
            m_items[i]->Draw(d);
    // The open submenu comes last so that it and its children lie over its siblings.
    if (m_open && m_open->shown)
        m_open->Draw(d);
}

void Menu::HandleInput(std::uint32_t pressed)
{
    // A negative cursor means there is none, which skips the test for presses outside the focused
    // menu.
    tree->HandleInput(pressed, -1, -1);
}

void Menu::WriteSettings(std::string& out, std::string const& path) const
{
    const std::string mine = path + "/" + Name();
    for (int i = 0; i < m_menuCount; ++i)
        m_menus[i]->WriteSettings(out, mine);
    for (int i = 0; i < m_itemCount; ++i)
        m_items[i]->WriteSettings(out, mine);
}

bool Menu::ApplySetting(char const* text)
{
    std::string word;
    char const* rest = nullptr;
    if (!QuotedWord(text, word, rest))
        return false;
    const std::string name = Lower(word);
    // Submenus are searched before items, and the first match takes the setting. A matching
    // submenu reads a further quoted name from `rest`, so `"camera" "zoom" 5` given to the root
    // reaches zoom.
    for (int i = 0; i < ChildCount(); ++i)
        if (name == Child(i)->Name())
            return Child(i)->ApplySetting(rest);
    return false;
}

void Colour::Set(std::uint32_t argb)
{
    a = float((argb >> 24) & 0xFF) / 255.0f;
    r = float((argb >> 16) & 0xFF) / 255.0f;
    g = float((argb >> 8) & 0xFF) / 255.0f;
    b = float(argb & 0xFF) / 255.0f;
}

Tree::Tree()
{
    colours.SetDefaults();
    // Needs the defaults set just before, as it converts an entry of that table.
    colour.Set(colours.colour[5]);
    m_root = std::make_unique<Menu>("start");
    m_root->tree = this;
}

Tree::~Tree()
{
    // Done while the columns and the focus still exist, because each menu with a tree calls Forget
    // on it as it is destroyed.
    m_root.reset();
}

int Tree::ColumnOf(Menu const* menu) const
{
    for (int i = 0; i < kColumns; ++i)
        if (m_columns[i].menu == menu)
            return i;
    return -1;
}

bool Tree::FileInColumn(Menu& menu)
{
    int slot = ColumnOf(&menu);
    if (slot < 0) {
        // The strict comparison gives ties to the leftmost column: free columns with uses 2, 1, 1
        // yield the second.
        for (int i = 0; i < kColumns; ++i)
            if (!m_columns[i].menu && !m_columns[i].busy && (slot < 0 || m_columns[i].uses < m_columns[slot].uses))
                slot = i;
        if (slot < 0)
            return false;
    }
    Column& c = m_columns[slot];
    c.menu = &menu;
    ++c.uses;
    menu.x = slot * kColumnWidth;
    // y 0 puts the menu in the column row, which both Layout and HandleInput test, so it is set
    // before the layout.
    menu.y = 0;
    menu.shown = true;
    menu.Layout();
    return true;
}

int Tree::NextColumn(int from, int step) const
{
    // There is no wrapping: past either end the result is -1, and the caller leaves the focus
    // where it is.
    for (int i = from + step; i >= 0 && i < kColumns; i += step)
        if (m_columns[i].menu)
            return i;
    return -1;
}

void Tree::Forget(Menu& menu)
{
    for (Column& c : m_columns)
        if (c.menu == &menu)
            c.menu = nullptr;
    if (Below(m_focus, &menu))
        m_focus = menu.parent;
}

// Acts on the first branch that matches, so one update makes at most one move even with several
// bits set. A focused menu in the column row has its own meanings for the buttons and returns
// early; other widgets use the chain after it.
void Tree::HandleInput(std::uint32_t pressed, std::int32_t cursorX, std::int32_t cursorY)
{
    if (!m_focus)
        return;
    if ((pressed & (kButtonMouseLeft | kButtonMouseRight)) && cursorX >= 0) {
        const Widget& f = *m_focus;
        if (cursorX < f.x || cursorX >= f.x + f.Width() || cursorY < f.y || cursorY >= f.y + f.Height()) {
            m_focus = nullptr;
            return;
        }
    }
    Menu* m = m_focus->AsMenu();
    const int column = m ? ColumnOf(m) : -1;
    if (m && column >= 0 && m->InColumnRow()) {
        if (pressed & (kButtonAccept | kButtonUp)) {
            m->Open();
            if (m->ChildCount())
                m_focus = m->Child(0);
        } else if (pressed & kButtonDown) {
            m->Open();
            if (m->ChildCount())
                m_focus = m->Child(m->ChildCount() - 1);
        } else if (pressed & (kButtonLeft | kButtonRight)) {
            const int next = NextColumn(column, (pressed & kButtonLeft) ? -1 : 1);
            if (next >= 0)
                m_focus = m_columns[next].menu;
        }
        return;
    }
    if (m && (pressed & kButtonMouseLeft)) {
        // The focus stays on the menu, so once filed it answers to the column row's buttons. With
        // no free column it stays where it was.
        FileInColumn(*m);
    } else if (m && (pressed & (kButtonAccept | kButtonRight))) {
        if (m->ChildCount()) {
            m->Open();
            m_focus = m->Child(0);
        }
    } else if (pressed & (kButtonBack | kButtonLeft)) {
        // Left doubles as Back here, and at a widget without a parent both do nothing.
        if (m_focus->parent)
            m_focus = m_focus->parent;
    } else if (pressed & (kButtonUp | kButtonDown)) {
        Menu* p = m_focus->parent;
        if (p && p->ChildCount()) {
            const int n = p->ChildCount();
            const int i = p->IndexOf(m_focus);
            // Up steps to the next index and Down to the previous, wrapping at the ends. Adding n
            // keeps the dividend from going negative: with three children, Down from 0 gives (0 -
            // 1 + 3) % 3 = 2.
            m_focus = p->Child(((pressed & kButtonUp) ? i + 1 : i - 1 + n) % n);
        }
    }
}

void Tree::Draw(DrawInterface& d)
{
    // Drawing starts from the columns, so a menu appears once it, or a menu it is open beneath,
    // has been filed.
    for (Column const& c : m_columns)
        if (c.menu)
            c.menu->Draw(d);
}

std::string Tree::WriteSettings() const
{
    std::string out;
    // The empty path makes the root's lines begin with `/start`, the form ApplySettingLine
    // expects.
    m_root->WriteSettings(out, "");
    return out;
}

bool Tree::ApplySettingLine(std::string const& line)
{
    const std::size_t quote = line.find(" \"");
    if (quote == std::string::npos || line.empty() || line[0] != '/')
        return false;
    // `quote` is the index of the space before the quoted name. For `/start/camera "zoom" 3` it is
    // 13, so the path is `start/camera` and the text handed on below begins at the quote, index
    // 14.
    const std::string path = line.substr(1, quote - 1);
    Menu* m = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string part = Lower(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!m) {
            // The first part has to name the root itself; later parts go down one submenu each,
            // and an unknown one rejects the line before any value changes.
            if (part != m_root->Name())
                return false;
            m = m_root.get();
        } else {
            Menu* next = nullptr;
            for (int i = 0; i < m->MenuCount() && !next; ++i)
                if (part == m->Submenu(i)->Name())
                    next = m->Submenu(i);
            if (!next)
                return false;
            m = next;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return m && m->ApplySetting(line.c_str() + quote + 1);
}

void IntItem::Draw(DrawInterface& d)
{
    TreeColours const& c = tree->colours;
    Fill(d, x, y, x + Width(), y + Height(), c.colour[tree->Focus() == this ? 6 : 5]);
    const std::string text = std::string(Name()) + " " + std::to_string(value);
    Write(d, x + 6, y + 3, text.c_str(), c.colour[1]);
}

void IntItem::WriteSettings(std::string& out, std::string const& path) const
{
    out += path + " \"" + Name() + "\" " + std::to_string(value) + "\n";
}

bool IntItem::ApplySetting(char const* text)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // No digits were read, so the old value stays. Text after the number is ignored.
    if (end == text)
        return false;
    value = std::int32_t(v);
    return true;
}

} // namespace Impl

Tweaker::Tweaker()
{
    Message(kWelcomeMessage);
}

void Tweaker::Message(char const* text)
{
    std::size_t n = 0;
    // Stops at 64 characters, leaving the last of the 65 bytes for the terminator; null text gives
    // an empty message.
    for (; text && text[n] && n < kMessageChars; ++n)
        m_message[n] = text[n];
    m_message[n] = 0;
    m_intensity = 1.0f;
    m_messageFlag = false;
}

namespace {

bool g_alive = false;

class Singleton final : public Tweaker {
public:
    Singleton() { g_alive = true; }
    // Runs before the base destructors, so the flag is already false while the menus are being
    // torn down.
    ~Singleton() override { g_alive = false; }
};

// Made as the library loads.
[[maybe_unused]] const bool g_made = (TheTweaker(), true);

} // namespace

Tweaker& TheTweaker()
{
    // A function-local static is built on the first call, so other static initialisers can call
    // this whatever the order they run in.
    static Singleton tweaker;
    return tweaker;
}

bool TweakerAlive()
{
    return g_alive;
}

void TweakerMessage(char const* text)
{
    // The flag is tested first because after destruction TheTweaker would still return a reference
    // to the dead object.
    if (g_alive)
        TheTweaker().Message(text);
}

} // namespace Peekwell
