// The font, text and number controls on the sample font configuration.
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Gives the tests a sample region and a pane root, which controls need before they are loaded. A
// test opens the nation it wants itself, and may open several in turn.
class TextControls : public GraphSuite {
protected:
    void Open(std::string const& nation, std::map<std::string, std::string> const& extra = {})
    {
        // The region comes first, so that the pane manager and its root are created with the
        // nation's configuration in place.
        region = std::make_unique<TextTestRegion>(nation, extra);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        // The pane singletons go before the region they were opened under. Tests that loop over
        // nations call this by hand and the framework calls it once more at the end, so it must
        // bear running twice.
        DeletePaneSingletons();
        region.reset();
    }
    // Loads a control from one XML element and expects success. A test passes its own object when
    // something must be set before loading, as with HostedTxt.
    template <class T = CTxtCtrl>
    ZRef<T> Make(std::u16string const& element, T* ctrl = nullptr)
    {
        ZRef<T> c = ctrl ? ctrl : new T();
        CMarkup m(element);
        EXPECT_TRUE(m.FindElem());
        EXPECT_EQ(c->LoadFromXml(m, pm->GetRoot()), 1);
        return c;
    }
    // The width of a text in the default set at a size.
    static int Width(std::u16string const& text, int size)
    {
        ZRef<CAutoFont> f = new CAutoFont();
        f->SetFont(u"", size, 0xFF000000u, OBFONT_SMOOTH);
        return f->GetTextWidth(text);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
};

// A control hosted by a scrolling pane.
class HostedTxt : public CTxtCtrl {
public:
    // Set in the constructor because LoadFromXml already lays the text out, and Layout reads the
    // flag there to decide on shrinking.
    HostedTxt() { m_scrollHosted = 1; }
};

} // namespace

TEST_F(TextControls, FontAttributesAndColourNames)
{
    Open("korea");
    struct Case {
        char const* name;
        std::u16string element;
        std::uint32_t style;
        std::uint32_t colour;
    } cases[] = {
        {"bold underline", u"<txt font_style='bu' font_color='vividblue'/>", OBFONT_BOLD | OBFONT_UNDERLINE, 0xFF2660C5},
        {"default style", u"<txt font_color='4294901760'/>", OBFONT_SMOOTH, 0xFFFF0000},
        {"unknown name", u"<txt font_color='violet'/>", OBFONT_SMOOTH, 0},
        {"absent colour", u"<txt/>", OBFONT_SMOOTH, 0xFF000000},
    };
    for (Case const& c : cases) {
        ZRef<CTxtCtrl> t = Make(c.element);
        EXPECT_EQ(t->m_style, c.style) << c.name;
        EXPECT_EQ(t->m_fontColor, c.colour) << c.name;
        EXPECT_EQ(t->m_fontSize, 12) << c.name;
        EXPECT_EQ(t->m_fontName, u"윤고딕 150") << c.name;
        t->Close();
    }
    ZRef<CTxtCtrl> t = Make(u"<txt width='50' height='20'/>");
    int renders = t->m_renderCount;
    t->SetFontColor(0xFF112233u);
    t->SetFontColor(0xFF112233u);
    // Two calls with one colour cost a single render: the second finds nothing changed.
    EXPECT_EQ(t->m_renderCount, renders + 1);
    t->SetTextFade(u"faded");
    ASSERT_NE(t->GetFadeLayer(), nullptr) << "the old picture fades out";
    EXPECT_EQ(t->GetText(), u"faded");
    t->SetTextInt(42);
    // The counter is read after the first SetTextInt, so the check covers the repeated call alone,
    // which SetText ends at its comparison with m_plain.
    renders = t->m_renderCount;
    t->SetTextInt(42);
    EXPECT_EQ(t->m_renderCount, renders) << "the same text again does nothing";
    t->Close();
}

TEST_F(TextControls, CountsUpAndGroupsThousands)
{
    Open("korea");
    ZRef<CTxtCtrl> t = Make(u"<txt width='100' height='20' text='0'/>");
    t->CountTo(95);
    std::vector<std::u16string> shown;
    // The limit of 20 ticks ends the loop even if the count never reaches 95.
    for (int k = 0; k < 20 && t->GetText() != u"95"; ++k) {
        t->OnTimer(kTimerCountTo, 0);
        shown.push_back(t->GetText());
    }
    // The step is 95 / 10 = 9, so ten ticks reach 90 and the eleventh is held at 95.
    EXPECT_EQ(shown, (std::vector<std::u16string> {u"9", u"18", u"27", u"36", u"45", u"54", u"63", u"72", u"81",
                                                   u"90", u"95"}));
    // The number is already shown, so the text is set at once and no timer is started.
    t->CountTo(95);
    EXPECT_EQ(t->GetText(), u"95");
    t->CountTo(80);
    t->OnTimer(kTimerCountTo, 0);
    // From 95 to 80 the distance is 15, and 15 / 10 = 1 in whole numbers, which makes the first
    // tick 94.
    EXPECT_EQ(t->GetText(), u"94") << "counting down by a tenth of 15";

    struct Case {
        int n;
        // The cases stand on both sides of the first comma, with either sign, and at the largest
        // int.
        char16_t const* text;
    } cases[] = {{-1234567, u"-1,234,567"}, {999, u"999"}, {1000, u"1,000"}, {-1000, u"-1,000"}, {0, u"0"},
                 {2147483647, u"2,147,483,647"}};
    for (Case const& c : cases) {
        t->SetNumberGrouped(c.n);
        EXPECT_EQ(t->GetText(), c.text) << c.n;
    }
    t->Close();
}

TEST_F(TextControls, ShrinksOutsideKoreaOnlyAndNotWhenScrolling)
{
    std::u16string text = u"Shrinking to fit the line";
    struct Case {
        char const* name;
        std::string nation;
        bool hosted;
        int size;
        int cut;
    } cases[] = {
        {"nation 1", "china", false, 11, 0},
        {"nation 0", "korea", false, 12, 1},
        {"scrolling pane", "china", true, 12, 1},
    };
    for (Case const& c : cases) {
        Open(c.nation);
        // Measured after Open, since the widths depend on the fonts of the open region.
        int w11 = Width(text, 11), w12 = Width(text, 12);
        ASSERT_LT(w11, w12);
        // One pixel wider than the text at size 11, so 11 fits. A height of 14 has room for a
        // single line at the default line height of 12, so a text that wraps at 12 counts as not
        // fitting.
        std::u16string element = u"<txt width='" + platform::Utf8ToUtf16(std::to_string(w11 + 1)) +
                                 u"' height='14' valign='t' text='" + text + u"'/>";
        ZRef<CTxtCtrl> t = c.hosted ? Make<CTxtCtrl>(element, new HostedTxt()) : Make(element);
        EXPECT_EQ(t->GetFontSize(), c.size) << c.name;
        EXPECT_EQ(t->IsCut(), c.cut) << c.name;
        // The control is closed before its region is taken down; the next case opens another
        // nation.
        t->Close();
        TearDown();
    }
    // Too long even at 7: drawn at 7, cut.
    Open("china");
    // The text is set twice over in 40 pixels. Even at size 7, where the pitch has shrunk to 7 and
    // two lines are visible, it does not fit, so the search stops at its lower bound and the text
    // is cut.
    ZRef<CTxtCtrl> t = Make(u"<txt width='40' height='14' text='" + text + text + u"'/>");
    EXPECT_EQ(t->GetFontSize(), 7);
    EXPECT_EQ(t->IsCut(), 1);
    t->Close();
}

TEST_F(TextControls, PlacesLinesCutsAndTooltips)
{
    for (std::string nation : {"korea", "central"}) {
        Open(nation);
        // One line, bottom aligned: one pitch above the bottom edge.
        ZRef<CTxtCtrl> b = Make(u"<txt width='200' height='60' valign='b' lineheight='16' "
                                u"text=\"&lt;account aid='5'&gt;kim&lt;/account&gt;\"/>");
        ASSERT_EQ(b->Links().size(), 1u);
        // The line's y is 60 - 16 + 2 = 46; the 2 centres size 12 in the pitch of 16.
        EXPECT_EQ(b->Links().front().top, 60 - 16 + (16 - 12) / 2) << nation;
        EXPECT_EQ(b->Links().front().aid, 5);
        b->Close();
        // More lines than fit: the last shown line is cut; in nations 4 to
        // 7 the tooltip becomes the whole text.
        std::u16string many = u"alpha\nbeta\ngamma\ndelta";
        // A hosted control does not shrink, so size and pitch stay the same in both nations and
        // two lines of 16 fill the height of 32.
        ZRef<HostedTxt> m = new HostedTxt();
        Make<HostedTxt>(u"<txt width='200' height='32' lineheight='16' tooltip='tip'/>", m.get());
        m->SetText(many, 1);
        EXPECT_EQ(m->Lines().size(), 4u);
        EXPECT_EQ(m->IsCut(), 1);
        // Four lines less the two visible ones leave 2 as the last scroll position.
        EXPECT_EQ(m->GetScrollRange(), (std::pair<int, int> {0, 2}));
        // In "central" the cut puts the whole text in m_tooltip; in "korea" that stays empty and
        // the tooltip attribute shows.
        EXPECT_EQ(m->GetTooltipText(), nation == "central" ? many : u"tip");
        m->Close();
        TearDown();
    }
}

TEST_F(TextControls, AppendsLinesUpToTheLimit)
{
    Open("korea");
    ZRef<CTxtCtrl> t = Make(u"<txt width='200' height='80'/>");
    // Set after loading, since the limit acts in AppendText alone.
    t->m_maxLines = 2;
    t->AppendText(u"<font color='red'>one</font>\n", 1);
    t->AppendText(u"two\n", 1);
    t->AppendText(u"<font height='20'>three</font>", 1);
    // The third append makes three lines, so "one" and its break are dropped from the front.
    ASSERT_EQ(t->Lines().size(), 2u);
    EXPECT_EQ(t->GetText(), u"two\nthree");
    EXPECT_EQ(t->Lines()[0].text, u"two");
    EXPECT_EQ(t->Lines()[1].text, u"three");
    // "two" and its break are 4 characters, so the second line's start has been moved down from 8
    // to 4.
    EXPECT_EQ(t->Lines()[1].start, 4);
    t->Close();
}

// A chat history is only ever appended to: its lines are spaced by the
// line height as a laid-out text's are (80 pixels hold 80 / pitch lines).
TEST_F(TextControls, AppendedLinesKeepTheLineHeight)
{
    Open("korea");
    for (int lineHeight : {12, 16, 20}) {
        const std::string n = std::to_string(lineHeight);
        ZRef<CTxtCtrl> t =
            Make(u"<txt width='200' height='80' font_size='12' lineheight='" + std::u16string(n.begin(), n.end()) + u"'/>");
        for (int i = 0; i < 10; ++i)
            t->AppendText(u"line\n", 1);
        // The pitches 12, 16 and 20 show 6, 5 and 4 lines, so the ranges end at 4, 5 and 6. A
        // break at the very end of the text adds no line of its own.
        EXPECT_EQ(t->GetScrollRange().second, 10 - 80 / lineHeight) << lineHeight;
        t->Close();
    }
}

TEST_F(TextControls, NumberImagesOverlapByTwoPixels)
{
    std::map<std::string, std::string> digits;
    // Loads both picture variants of the ten digits from the sample data, keyed by the path under
    // which the region is to find them.
    for (char c : std::string("0123456789")) {
        for (std::string s : {"", "s"}) {
            std::string name = std::string("_") + c + s + ".tga.bmp";
            std::ifstream in(TestSourceDir() / "data/sample/img/waitingroom" / name, std::ios::binary);
            digits["img/waitingroom/" + name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    Open("korea", digits);
    // The "s" picture begins at 14000, so 13999 still has the plain one. The eleven-digit number
    // below exceeds 32 bits and must still count as above the limit.
    EXPECT_EQ(CNumFontCtrl::ImagePath(0, u'5', 14000), u"waitingroom\\_5s.tga");
    EXPECT_EQ(CNumFontCtrl::ImagePath(0, u'5', 13999), u"waitingroom\\_5.tga");
    EXPECT_EQ(CNumFontCtrl::ImagePath(0, u'5', CNumFontCtrl::ParseDigits(u"12345678901")), u"waitingroom\\_5s.tga");
    EXPECT_EQ(CNumFontCtrl::ImagePath(7, u'-', 0), u"teammanagement\\new\\-g.tga");
    ZRef<CNumFontCtrl> n = Make<CNumFontCtrl>(u"<num width='100' height='40' visible='1'/>");
    n->SetNumber(111, 0, 2);
    // Right aligned: three 20-pixel digits take 3 x 18 + 2 pixels.
    COBGraphCanvas* base = n->GetLayer()->GetCanvas();
    COBGraphCanvas* over = n->m_overlay->GetCanvas();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(over, nullptr);
    int y = 20;
    EXPECT_EQ(AlphaAt(base, 100 - 56 - 1, y), 0u);
    EXPECT_NE(AlphaAt(base, 100 - 56, y), 0u) << "first digit on the control's canvas";
    EXPECT_EQ(AlphaAt(over, 100 - 56, y), 0u);
    EXPECT_NE(AlphaAt(over, 100 - 56 + 18, y), 0u) << "second digit on the overlay";
    EXPECT_NE(AlphaAt(base, 100 - 56 + 36, y), 0u) << "third digit on the control's canvas";
    EXPECT_NE(AlphaAt(base, 100 - 1, y), 0u) << "the last digit ends at the right edge";
    n->Close();
}
