#pragma once
// The debug tweaker: a tree of on-screen menus on a virtual 1000 x 800
// screen, five columns of 200 units along its top row, driven by the PC
// input state's button bits, that writes and reads its settings as text
// lines; and its one-line message. The engine keeps one tweaker with its
// root menu "start" and the message; nothing in the engine draws it, drives
// it or adds menus beneath the root. A driver would give it the drawing
// interface below.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/data/debug/tweakerinput.h"

namespace Peekwell {

// What a driver draws the tweaker with, in render-target pixels, and the
// target's place and size.
class DrawInterface {
public:
    virtual ~DrawInterface() = default;
    virtual void FillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t argb) = 0;
    virtual void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t argb) = 0;
    virtual void Text(std::int32_t x, std::int32_t y, char const* text, std::uint32_t argb) = 0;
    virtual void Target(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) = 0;
};

// A virtual-screen point on the render target.
void ToTarget(DrawInterface& d, std::int32_t x, std::int32_t y, std::int32_t& outX, std::int32_t& outY);

namespace Impl {

class Menu;
class Tree;

constexpr std::size_t kNameChars = 31;
constexpr int kMaxChildren = 16;
constexpr int kColumns = 5;
constexpr std::int32_t kColumnWidth = 200;
constexpr std::int32_t kColumnRowBottom = 60;
constexpr std::int32_t kStackBottom = 770;
constexpr std::int32_t kSideGap = 9;

class Widget {
public:
    explicit Widget(char const* name);
    virtual ~Widget() = default;
    virtual std::int32_t Width() const { return 0; }
    virtual std::int32_t Height() const { return 0; }
    virtual void Layout() {}
    virtual void Draw(DrawInterface&) {}
    // `pressed` the bits that went down this update.
    virtual void HandleInput(std::uint32_t /*pressed*/) {}
    // Appends this widget's own settings text (after its menu's path).
    virtual void WriteSettings(std::string& /*out*/, std::string const& /*path*/) const {}
    // The rest of a settings line after this widget's quoted name.
    virtual bool ApplySetting(char const* /*text*/) { return false; }
    virtual Menu* AsMenu() { return nullptr; }

    char const* Name() const { return m_name; }

    bool shown = false;
    std::int32_t x = 0, y = 0;
    Menu* parent = nullptr;
    Tree* tree = nullptr;

private:
    char m_name[kNameChars + 1] = {};
};

class Menu : public Widget {
public:
    explicit Menu(char const* name) : Widget(name) {}
    ~Menu() override;
    std::int32_t Width() const override { return kColumnWidth; }
    std::int32_t Height() const override { return 40; }
    void Layout() override;
    void Draw(DrawInterface& d) override;
    void HandleInput(std::uint32_t pressed) override;
    void WriteSettings(std::string& out, std::string const& path) const override;
    bool ApplySetting(char const* text) override;
    Menu* AsMenu() override { return this; }

    // False when the menu holds 16 of that kind already; the widget is
    // then dropped.
    bool AddItem(std::unique_ptr<Widget> item);
    bool AddMenu(std::unique_ptr<Menu> menu);
    int ItemCount() const { return m_itemCount; }
    int MenuCount() const { return m_menuCount; }
    Widget* Item(int i) const { return i >= 0 && i < m_itemCount ? m_items[i].get() : nullptr; }
    Menu* Submenu(int i) const { return i >= 0 && i < m_menuCount ? m_menus[i].get() : nullptr; }
    // Opens this menu in its parent (the one open before closes).
    void Open();
    Menu* OpenSubmenu() const { return m_open; }
    bool InColumnRow() const { return y < kColumnRowBottom; }

    // The children in order: submenus, then items.
    int ChildCount() const { return m_menuCount + m_itemCount; }
    Widget* Child(int i) const;
    int IndexOf(Widget const* w) const;

private:
    void Adopt(Widget& w);
    std::unique_ptr<Widget> m_items[kMaxChildren];
    std::unique_ptr<Menu> m_menus[kMaxChildren];
    int m_itemCount = 0, m_menuCount = 0;
    Menu* m_open = nullptr;
};

struct Colour {
    float a = 0, r = 0, g = 0, b = 0;
    void Set(std::uint32_t argb);
};

class Tree {
public:
    Tree();
    virtual ~Tree();
    Tree(Tree const&) = delete;
    Tree& operator=(Tree const&) = delete;

    struct Column {
        Menu* menu = nullptr;
        std::uint32_t uses = 0;
        bool busy = false;
    };

    Menu& Root() { return *m_root; }
    Widget* Focus() const { return m_focus; }
    void SetFocus(Widget* w) { m_focus = w; }
    Column const& ColumnAt(int i) const { return m_columns[i]; }
    // Files a menu in a column slot: the one holding it, else the least
    // used free one; false when none is free.
    bool FileInColumn(Menu& menu);
    // The occupied column after (step 1) or before (-1) the given one.
    int NextColumn(int from, int step) const;
    int ColumnOf(Menu const* menu) const;
    // A menu being destroyed leaves its column, and the focus on it or
    // below it moves to its parent.
    void Forget(Menu& menu);

    // One update of the input: the pressed bits and the cursor; a mouse
    // button pressed with the cursor outside the focused menu drops the
    // focus.
    void HandleInput(std::uint32_t pressed, std::int32_t cursorX, std::int32_t cursorY);
    void Draw(DrawInterface& d);
    // Every line of the tree's settings.
    std::string WriteSettings() const;
    // A line "path/menu "name" rest": the named child of that menu takes
    // the rest. False when no such menu or child.
    bool ApplySettingLine(std::string const& line);

    TreeColours colours;
    Colour colour;

private:
    Column m_columns[kColumns];
    std::unique_ptr<Menu> m_root;
    Widget* m_focus = nullptr;
};

// An integer setting, for a driver's menus (and the tests).
class IntItem : public Widget {
public:
    IntItem(char const* name, std::int32_t value) : Widget(name), value(value) {}
    std::int32_t Width() const override { return kColumnWidth; }
    std::int32_t Height() const override { return 20; }
    void Draw(DrawInterface& d) override;
    void WriteSettings(std::string& out, std::string const& path) const override;
    bool ApplySetting(char const* text) override;
    std::int32_t value;
};

} // namespace Impl

constexpr std::size_t kMessageChars = 64;
constexpr char kWelcomeMessage[] = "Welcome to the Peekwell Tweaker System";

class Tweaker : public Impl::Tree {
public:
    Tweaker();
    // Copies at most 64 characters into the message line; the intensity
    // goes to 1.0.
    void Message(char const* text);
    char const* MessageText() const { return m_message; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i; }

private:
    char m_message[kMessageChars + 1] = {};
    float m_intensity = 0.0f;
    bool m_messageFlag = false;
};

// The process's tweaker, made on first use and destroyed at exit; after
// that, Alive() is false and messages go nowhere.
Tweaker& TheTweaker();
bool TweakerAlive();
// The message line of the process's tweaker (nothing once it is gone).
void TweakerMessage(char const* text);

} // namespace Peekwell
