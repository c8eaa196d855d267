// Coloured text lines: tags, colours carried between lines and texts,
// button tags, the 30-segment limit and a trailing brace.
#include "engine/render/periphery/colouredtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RenderManager::ColouredTextLines;

// Compares the segments that SetText builds with expected lists of text, colour, line number and
// mark. Segments copies the live part of the array, up to lastSegment, into plain records. Most
// checks use a local object, while the carry-over test uses the process-wide instance and so
// resets it first.
struct Seg {
    std::u16string text;
    std::uint32_t colour;
    std::int32_t line;
    std::uint8_t mark;
};

std::vector<Seg> Segments(const ColouredTextLines& t)
{
    std::vector<Seg> out;
    for (int i = 0; i <= t.lastSegment; ++i)
        out.push_back({t.segments[i].text, t.segments[i].colour, t.segments[i].line, t.segments[i].mark});
    return out;
}

constexpr std::uint32_t D = ColouredTextLines::kDefaultColour;
// Written out as a number, so a change to kRed makes these tests fail.
constexpr std::uint32_t R = 0xffa9c9ffu;

TEST(ColouredText, LinesAndTagsGiveColouredSegments)
{
    struct Case {
        const char* name;
        const char16_t* text;
        std::vector<Seg> want;
    } cases[] = {
        {"three plain lines", u"one\ntwo\nthree", {{u"one", D, 0, 0}, {u"two", D, 1, 0}, {u"three", D, 2, 0}}},
        {"red tag first", u"{c=red}Press A", {{u"Press A", R, 0, 0}}},
        {"red then cc", u"Hold {c=red}B now{cc} go", {{u"Hold ", D, 0, 0}, {u"B now", R, 0, 0}, {u" go", D, 0, 0}}},
        {"digit tag", u"Press {3} now", {{u"Press ", D, 0, 0}, {u"{3}", D, 0, 1}, {u" now", D, 0, 0}}},
        {"digit 6 is no tag", u"a{6}b", {{u"a{6}b", D, 0, 0}}},
        {"unknown brace is text", u"x{y} {1}", {{u"x{y} ", D, 0, 0}, {u"{1}", D, 0, 1}}},
        {"trailing brace ends the line", u"abc{\nnext", {{u"abc", D, 0, 0}, {u"next", D, 1, 0}}},
        {"empty lines count", u"a\n\nb", {{u"a", D, 0, 0}, {u"b", D, 2, 0}}},
        {"only a tag", u"{cc}", {}},
    };
    for (const Case& c : cases) {
        ColouredTextLines t;
        t.Reset();
        t.SetText(c.text);
        const std::vector<Seg> got = Segments(t);
        // Fatal on a mismatch, since the loop below indexes want by the size of got.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.want[i].text) << c.name << " " << i;
            EXPECT_EQ(got[i].colour, c.want[i].colour) << c.name << " " << i;
            EXPECT_EQ(got[i].line, c.want[i].line) << c.name << " " << i;
            EXPECT_EQ(got[i].mark, c.want[i].mark) << c.name << " " << i;
        }
    }
}

TEST(ColouredText, AColourLeftInForceCarriesToLaterTexts)
{
    ColouredTextLines& t = RenderManager::GetColouredTextLines();
    t.Reset();
    t.SetText(u"plain {c=red}red end");
    EXPECT_EQ(t.changed, 1);
    t.SetText(u"later\nlines");
    ASSERT_EQ(t.lastSegment, 1);
    // The first text ended in red and neither new line has a brace, so both keep that colour.
    EXPECT_EQ(t.segments[0].colour, R);
    EXPECT_EQ(t.segments[1].colour, R);
    // The same text again: rebuilt alike, changed stays as it was.
    t.changed = 0;
    t.SetText(u"later\nlines");
    // changed is raised only when the text differs from the stored one; the caller is the one to
    // clear it.
    EXPECT_EQ(t.changed, 0);
    EXPECT_EQ(t.lastSegment, 1);
    EXPECT_EQ(t.segments[1].text, u"lines");
}

TEST(ColouredText, SegmentsPastThirtyAreDropped)
{
    ColouredTextLines t;
    t.Reset();
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"w\n";
    t.SetText(text.c_str());
    EXPECT_EQ(t.lastSegment, ColouredTextLines::kSegments - 1);
    // Forty lines of "w" want 40 segments and 30 fit, so 10 are dropped. The empty line after the
    // last newline adds none and is not counted.
    EXPECT_EQ(t.dropped, 10);
    EXPECT_EQ(t.segments[29].line, 29);
    // A shorter text afterwards resets the old segments.
    t.SetText(u"a");
    EXPECT_EQ(t.lastSegment, 0);
    // Only index 0 is in use now; the old entry behind it must not keep its "w" or its line
    // number.
    EXPECT_TRUE(t.segments[1].text.empty());
    EXPECT_EQ(t.segments[1].line, -1);
}

}  // namespace
