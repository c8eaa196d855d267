// The debug tweaker: the message line, names and child limits, the menus'
// layout, the navigation bits, drawing through a recording interface and
// the settings text round trip.
#include "engine/data/debug/tweaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Peekwell;
using Peekwell::Impl::IntItem;
using Peekwell::Impl::Menu;

struct RecordingDraw final : DrawInterface {
    std::vector<std::string> calls;
    void FillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t) override
    {
        calls.push_back("fill " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) + "," +
                        std::to_string(y1));
    }
    void Line(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override { calls.push_back("line"); }
    void Text(std::int32_t x, std::int32_t y, char const* text, std::uint32_t) override
    {
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
    }
    void Target(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override
    {
        left = 10;
        top = 20;
        width = 500;
        height = 400;
    }
};

TEST(Tweaker, TheMessageLineStartsWithTheWelcomeAndKeeps64Characters)
{
    Tweaker t;
    EXPECT_STREQ(t.MessageText(), "Welcome to the Peekwell Tweaker System");
    t.SetIntensity(0.25f);
    const std::string longer(70, 'm');
    t.Message(longer.c_str());
    EXPECT_EQ(std::string(t.MessageText()), std::string(64, 'm'));
    EXPECT_FLOAT_EQ(t.Intensity(), 1.0f);
    EXPECT_STREQ(t.Root().Name(), "start");
    // The process's tweaker takes the irradiance message.
    TweakerMessage("Could not load irradiance file");
    ASSERT_TRUE(TweakerAlive());
    EXPECT_STREQ(TheTweaker().MessageText(), "Could not load irradiance file");
}

TEST(Tweaker, NamesAreCutAt31CharactersInLowerCaseAndASeventeenthChildIsRefused)
{
    Tweaker t;
    Menu m("A Menu Name That Is Longer Than Thirty-One");
    EXPECT_STREQ(m.Name(), "a menu name that is longer than");
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(t.Root().AddItem(std::make_unique<IntItem>(("i" + std::to_string(i)).c_str(), i)));
        EXPECT_TRUE(t.Root().AddMenu(std::make_unique<Menu>(("m" + std::to_string(i)).c_str())));
    }
    EXPECT_FALSE(t.Root().AddItem(std::make_unique<IntItem>("x", 0)));
    EXPECT_FALSE(t.Root().AddMenu(std::make_unique<Menu>("x")));
    EXPECT_EQ(t.Root().ItemCount(), 16);
    EXPECT_EQ(t.Root().MenuCount(), 16);
}

// Root "start" filed in column 1, with two submenus and an item; the
// first submenu holds two items.
struct Built {
    Tweaker t;
    Menu* a = nullptr;
    Menu* b = nullptr;
    IntItem* speed = nullptr;
    IntItem* x = nullptr;
    Built()
    {
        auto ma = std::make_unique<Menu>("Camera");
        a = ma.get();
        x = new IntItem("Zoom", 3);
        a->AddItem(std::unique_ptr<IntItem>(x));
        a->AddItem(std::make_unique<IntItem>("Pitch", -4));
        t.Root().AddMenu(std::move(ma));
        auto mb = std::make_unique<Menu>("Audio");
        b = mb.get();
        t.Root().AddMenu(std::move(mb));
        speed = new IntItem("Speed", 7);
        t.Root().AddItem(std::unique_ptr<IntItem>(speed));
    }
};

TEST(Tweaker, TheNavigationBitsMoveTheFocusThroughColumnsMenusAndSiblings)
{
    Built w;
    Tweaker& t = w.t;
    // A menu below the row is filed by the left mouse button.
    t.Root().x = 300;
    t.Root().y = 300;
    t.SetFocus(&t.Root());
    t.HandleInput(kButtonMouseLeft, 310, 310);
    EXPECT_EQ(t.ColumnOf(&t.Root()), 0);
    EXPECT_EQ(t.Root().x, 0);
    EXPECT_EQ(t.Root().y, 0);
    // In the row: Up opens at the first child, Down at the last.
    t.HandleInput(kButtonDown, -1, -1);
    EXPECT_EQ(t.Focus(), w.speed);
    t.SetFocus(&t.Root());
    t.HandleInput(kButtonUp, -1, -1);
    EXPECT_EQ(t.Focus(), w.a);
    // Children of a row menu open downwards from y 60.
    EXPECT_EQ(w.a->y, 60);
    EXPECT_EQ(w.b->y, 100);
    EXPECT_EQ(w.speed->y, 140);
    // Siblings wrap between the submenus and the items.
    t.HandleInput(kButtonUp, -1, -1);
    EXPECT_EQ(t.Focus(), w.b);
    t.HandleInput(kButtonUp, -1, -1);
    EXPECT_EQ(t.Focus(), w.speed);
    t.HandleInput(kButtonUp, -1, -1);
    EXPECT_EQ(t.Focus(), w.a);
    t.HandleInput(kButtonDown, -1, -1);
    EXPECT_EQ(t.Focus(), w.speed);
    // Enter a submenu (opening to the right), and back.
    t.SetFocus(w.a);
    t.HandleInput(kButtonRight, -1, -1);
    EXPECT_EQ(t.Focus(), w.x);
    EXPECT_EQ(w.x->x, 0 + 200 + 9);
    EXPECT_EQ(w.x->y, 60);
    t.HandleInput(kButtonBack, -1, -1);
    EXPECT_EQ(t.Focus(), w.a);
    t.HandleInput(kButtonLeft, -1, -1);
    EXPECT_EQ(t.Focus(), &t.Root());
    // Columns: the next occupied one to either side.
    t.SetFocus(w.b);
    t.HandleInput(kButtonMouseLeft, w.b->x + 1, w.b->y + 1);
    EXPECT_EQ(t.ColumnOf(w.b), 1);
    t.HandleInput(kButtonLeft, -1, -1);
    EXPECT_EQ(t.Focus(), &t.Root());
    t.HandleInput(kButtonRight, -1, -1);
    EXPECT_EQ(t.Focus(), w.b);
    // A mouse button outside the focused menu drops the focus.
    t.HandleInput(kButtonMouseRight, 900, 700);
    EXPECT_EQ(t.Focus(), nullptr);
}

TEST(Tweaker, MenusOpenToTheLeftWithoutRoomAndStacksEndAbove770)
{
    Built w;
    w.a->x = 700;
    w.a->y = 750;
    w.a->Open();
    EXPECT_EQ(w.x->x, 700 - 9 - 200);
    EXPECT_EQ(w.x->y + w.x->Height() + 20, 770);
}

TEST(Tweaker, DrawingScalesTheVirtualScreenOntoTheTarget)
{
    Built w;
    Tweaker& t = w.t;
    t.FileInColumn(t.Root());
    RecordingDraw d;
    t.Draw(d);
    ASSERT_GE(d.calls.size(), 6u);
    // (0, 0) to (200, 40) on a 500 x 400 target at (10, 20).
    EXPECT_EQ(d.calls[0], "fill 10,20 110,40");
    EXPECT_EQ(d.calls[1], "text 13,23 start");
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(d.calls[std::size_t(i)], "line");
    // Opened, the children are drawn too.
    t.Root().Open();
    RecordingDraw open;
    t.Draw(open);
    EXPECT_GT(open.calls.size(), d.calls.size());
}

TEST(Tweaker, TheSettingsTextRoundTrips)
{
    Built w;
    const std::string text = w.t.WriteSettings();
    EXPECT_EQ(text, "/start/camera \"zoom\" 3\n/start/camera \"pitch\" -4\n/start \"speed\" 7\n");
    w.x->value = 99;
    w.speed->value = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        EXPECT_TRUE(w.t.ApplySettingLine(text.substr(start, end - start)));
        start = end + 1;
    }
    EXPECT_EQ(w.x->value, 3);
    EXPECT_EQ(w.speed->value, 7);
    EXPECT_FALSE(w.t.ApplySettingLine("/start/nothere \"zoom\" 1"));
    EXPECT_FALSE(w.t.ApplySettingLine("/start \"nothere\" 1"));
    EXPECT_FALSE(w.t.ApplySettingLine("/start \"speed\" x"));
}

} // namespace
