// Glyph fonts, fonts per character and rich-text markup, on the sample font
// configuration with Debian's fonts.
#include "client/core/framework/zxml.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/text/fontstyle.h"
#include "client/ui/text/stylefont.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/clocks.h"
#include "platform/testing/capture.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

ZRef<CAutoFont> Font(int size, std::uint32_t style = OBFONT_SMOOTH)
{
    ZRef<CAutoFont> f = new CAutoFont();
    EXPECT_TRUE(f->SetFont(u"any name", size, 0xFF000000u, style));
    return f;
}

} // namespace

TEST(GlyphFont, StripWidthsAndLetterSpacing)
{
    struct Case {
        char const* name;
        int row;
        bool italic;
        int width;
    } cases[] = {{"row 12", 12, false, 256}, {"row 300", 300, false, 304}, {"row 14", 14, false, 256},
                 {"row 12 italic", 12, true, 272}};
    for (Case const& c : cases)
        EXPECT_EQ(CFontWrap::StripWidthFor(c.row, c.italic), c.width) << c.name;
    EXPECT_EQ(CFontWrap::SpacedAdvance(3, -5), 0);
    EXPECT_EQ(CFontWrap::SpacedAdvance(7, -5), 2);
    EXPECT_EQ(CFontWrap::SpacedAdvance(7, 2), 9);
}

TEST(GlyphFont, WrapsAreSharedByKeyAndSweptAfterAMinute)
{
    TextTestRegion region("korea");
    // The clock stands still but for the offsets set below.
    struct FrozenClock {
        FrozenClock() { platform::FreezeTickCountForTesting(true); }
        ~FrozenClock()
        {
            platform::SetTickCountOffsetForTesting(0);
            platform::FreezeTickCountForTesting(false);
        }
    } clock;
    CFontWrapMan* man = CFontWrapMan::GetInstance();
    man->Sweep(1);
    ZRef<CFontWrap> red = man->GetFontWrap(u"DejaVu Sans", 12, 0xFFFF0000u, 0, 0);
    ZRef<CFontWrap> red2 = man->GetFontWrap(u"DejaVu Sans", 12, 0xFFFF0000u, 0, 0);
    ZRef<CFontWrap> blue = man->GetFontWrap(u"DejaVu Sans", 12, 0xFF0000FFu, 0, 0);
    EXPECT_EQ(red.get(), red2.get());
    EXPECT_NE(red.get(), blue.get());
    EXPECT_EQ(man->WrapCount(), 2u);
    {
        ZRef<COBGraphFont> user = new COBGraphFont(red);
        EXPECT_EQ(red->m_users, 1);
        man->Sweep(1);  // a wrap in use survives even a forced sweep
        EXPECT_EQ(man->WrapCount(), 1u);
    }
    blue = nullptr;
    red2 = nullptr;
    red = nullptr;
    platform::SetTickCountOffsetForTesting(60000);
    man->Sweep(0);
    EXPECT_EQ(man->WrapCount(), 1u) << "released exactly 60 s ago";
    platform::SetTickCountOffsetForTesting(60001);
    man->Sweep(0);
    EXPECT_EQ(man->WrapCount(), 0u) << "released 60.001 s ago";
    // Glyph-font operations sweep on their own, once per 128.
    ZRef<CFontWrap> old = man->GetFontWrap(u"DejaVu Sans", 13, 0xFF000000u, 0, 0);
    old = nullptr;
    platform::SetTickCountOffsetForTesting(200000);
    {
        ZRef<COBGraphFont> busy = new COBGraphFont(man->GetFontWrap(u"DejaVu Sans", 14, 0xFF000000u, 0, 0));
        EXPECT_EQ(man->WrapCount(), 2u);
        for (int k = man->Countdown(); k > 1; --k)
            busy->GetCharAdvance(u'x');
        EXPECT_EQ(man->WrapCount(), 2u);
        busy->GetCharAdvance(u'x');
        EXPECT_EQ(man->WrapCount(), 1u);
        EXPECT_EQ(man->Countdown(), 128);
    }
    platform::SetTickCountOffsetForTesting(0);
}

TEST(GlyphFont, MeasuresTabsClustersAndDrawsCoverage)
{
    TextTestRegion region("korea");
    ZRef<COBGraphFont> f = new COBGraphFont(CFontWrapMan::GetInstance()->GetFontWrap(u"DejaVu Sans", 16, 0xFF000000u, 0, 0));
    int a = f->GetCharAdvance(u'a'), b = f->GetCharAdvance(u'b'), c = f->GetCharAdvance(u'c');
    int t = 4 * f->GetCharAdvance(u' ');
    ASSERT_GT(a, 0);
    EXPECT_EQ(f->GetTextWidth(u"ab\tc", 0), (a + b) / t * t + t + c);
    EXPECT_EQ(f->GetTextWidth(u"", 0), 0);
    EXPECT_EQ(f->GetTextWidth(u"\x01\x02", 0), 0);
    int width = 0;
    EXPECT_EQ(f->GetFitCount(u"abc", a + b, 0, &width), 2);
    EXPECT_EQ(width, a + b);
    EXPECT_EQ(f->GetFitCount(u"ab\ncc", 1000, 0, &width), 3);

    // A Thai consonant with two marks is one glyph of the cluster cache.
    ZRef<COBGraphFont> thai = new COBGraphFont(CFontWrapMan::GetInstance()->GetFontWrap(u"Loma", 16, 0xFF000000u, 0, 0));
    int strips = thai->Wrap()->StripCount();
    int w1 = thai->GetTextWidth(u"\u0E01\u0E34\u0E48", 0);
    EXPECT_GT(w1, 0);
    EXPECT_EQ(thai->GetTextWidth(u"\u0E01\u0E34\u0E48", 0), w1);
    EXPECT_EQ(thai->GetGlyphAdvance(u"\u0E01\u0E34\u0E48", 3), w1);
    EXPECT_LE(thai->Wrap()->StripCount(), strips + 1);
    // A cluster longer than 255 characters is split at 255.
    ZRef<COBGraphFont> fresh = new COBGraphFont(CFontWrapMan::GetInstance()->GetFontWrap(u"Loma", 17, 0xFF000000u, 0, 0));
    std::u16string longCluster = u"\u0E01" + std::u16string(299, u'\u0E48');
    int total = fresh->GetTextWidth(longCluster.c_str(), 0);
    EXPECT_EQ(fresh->Wrap()->ClusterCount(), 2u);
    EXPECT_EQ(total, fresh->GetGlyphAdvance(longCluster.data(), 255) +
                         fresh->GetGlyphAdvance(longCluster.data() + 255, 45));
    EXPECT_EQ(fresh->Wrap()->ClusterCount(), 2u) << "the same two clusters";

    // Drawing copies coverage in the font's colour: ink where the glyph is.
    ZRef<COBGraphCanvas> canvas = new COBGraphCanvas();
    ASSERT_TRUE(canvas->Create(64, 32, 0, OBKIND_A8R8G8B8));
    FillRect(canvas, 0, 64, 0, 32, OBCOLOR_CLEAR);
    EXPECT_EQ(f->DrawChar(u"H", 1, canvas, 4, 4), f->GetCharAdvance(u'H'));
    int pitch = 0;
    std::uint8_t* px = canvas->GetTile(0, 0)->Lock(&pitch);
    int inked = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            inked += px[y * pitch + x * 4 + 3] != 0;
    canvas->GetTile(0, 0)->Unlock(nullptr);
    EXPECT_GT(inked, 20);
}

TEST(AutoFont, SpacesTabsFittingAndThaiRuns)
{
    TextTestRegion region("korea");
    CFontConfig::Get()->FindSet(u"default")->spaceWidthOffset = 1;
    ZRef<CAutoFont> f = Font(12);
    EXPECT_EQ(f->GetTextWidth(u"a b") - f->GetTextWidth(u"ab"), 7) << "space at size 12, offset 1";
    EXPECT_EQ(Font(13)->GetTextWidth(u"a b") - Font(13)->GetTextWidth(u"ab"), 7) << "space at size 13, offset 1";
    // A tab at x = 30 moves to 48 (multiples of twice the size).
    int dots = 0;
    std::u16string lead;
    while (f->GetTextWidth(lead + u"i") <= 30 && dots < 100) {
        lead += u"i";
        ++dots;
    }
    int w = f->GetTextWidth(lead);
    std::u16string tabbed = lead + u"\tx";
    EXPECT_EQ(f->GetTextWidth(tabbed) - f->GetTextWidth(u"x"), (w / 24 + 1) * 24);
    // The trailing space does not count.
    EXPECT_EQ(f->GetTextWidth(u"word "), f->GetTextWidth(u"word"));

    struct Fit {
        char const* name;
        std::u16string text;
        int max;
        int want;
    } fits[] = {
        {"break through the space", u"hello world", f->GetTextWidth(u"hello w"), 6},
        {"one letter after the break", u"a b", f->GetTextWidth(u"a") + 7, 2},
        {"line feed ends the walk", u"ab\ncd", 1000, 3},
        {"all fits", u"abc", 1000, 3},
    };
    for (Fit const& c : fits) {
        int out = 0;
        EXPECT_EQ(f->FitChars(c.text, c.max, &out), c.want) << c.name;
    }

    // A Thai consonant and two marks: one run in the last mark's font.
    int xo = 0, yo = 0;
    COBGraphFont* markFont = f->GetFontForChar(u'\u0E48', &xo, &yo);
    ASSERT_NE(markFont, nullptr);
    EXPECT_EQ(f->GetTextWidth(u"\u0E01\u0E34\u0E48"), markFont->GetGlyphAdvance(u"\u0E01\u0E34\u0E48", 3));
    // Runs longer than 255 characters are split at 255.
    ZRef<CAutoFont> f19 = Font(19);
    std::u16string longRun = u"\u0E01" + std::u16string(299, u'\u0E48');
    f19->GetTextWidth(longRun);
    COBGraphFont* thai = f19->GetFontForChar(u'\u0E48', nullptr, nullptr);
    ASSERT_NE(thai, nullptr);
    EXPECT_EQ(thai->Wrap()->ClusterCount(), 2u);
    thai->GetGlyphAdvance(longRun.data(), 255);
    thai->GetGlyphAdvance(longRun.data() + 255, 45);
    EXPECT_EQ(thai->Wrap()->ClusterCount(), 2u);
    // Characters no range covers: no width.
    EXPECT_EQ(f->GetTextWidth(u"\u0400\u0401"), 0);
    EXPECT_EQ(f->GetFontForChar(u'\u0400', nullptr, nullptr), nullptr);
}

TEST(AutoFont, ConfigurationReadsOnlyTheDefaultSet)
{
    TextTestRegion region("korea");
    CFontConfig cfg;
    cfg.Read(u"<c><s name='other'><r begin='1' end='2' name='x'/></s>"
             u"<s name='default' spacewidthoffset='-2'>"
             u"<r begin='65' end='90' beginlow='1' endlow='2' beginhigh='3' endhigh='4' name='A' bold='1'/>"
             u"<r name='none'/></s></c>");
    SFontSet* set = cfg.FindSet(u"other");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set, cfg.FindSet(u"default"));
    EXPECT_EQ(set->spaceWidthOffset, -2);
    ASSERT_EQ(set->ranges.size(), 2u);
    EXPECT_EQ(set->ranges[0].codePage, 0) << "begin/end win over the code-page bounds";
    EXPECT_EQ(set->ranges[0].flags, OBFONT_SMOOTH | OBFONT_BOLD);
    EXPECT_EQ(set->ranges[1].begin, 0);
    EXPECT_EQ(set->ranges[1].end, 0);
    CFontConfig empty;
    empty.Read(u"<c><s name='file'/></c>");
    EXPECT_EQ(empty.FindSet(u"default"), nullptr);
}

TEST(AutoFont, GB2312HanziAgreesWithIconv)
{
    // The map of a few characters, as the real iconv encodes them.
    std::string db;
    std::u16string chars = u"中国欢、Ａ";
    for (char16_t c : chars) {
        std::string utf8 = platform::Utf16ToUtf8(std::u16string(1, c));
        std::string hex = CommandOutput("printf '%s' '" + utf8 + "' | iconv -f UTF-8 -t GB2312 | od -An -tx1 | tr -d ' \\n'");
        ASSERT_EQ(hex.size(), 4u) << utf8;
        char line[32];
        std::snprintf(line, sizeof line, "%04X|%s~", static_cast<unsigned>(c), hex.c_str());
        db += line;
    }
    TextTestRegion region("korea", {{"db/gb2312.db", db}});
    struct Case {
        char16_t c;
        bool hanzi;
    } cases[] = {{u'中', true}, {u'国', true}, {u'欢', true}, {u'、', false}, {u'Ａ', false}, {u'한', false}};
    for (Case const& k : cases)
        EXPECT_EQ(IsGB2312Hanzi(k.c), k.hanzi) << platform::Utf16ToUtf8(std::u16string(1, k.c));
}

TEST(FontStyle, LettersColoursAndNumbers)
{
    EXPECT_EQ(ParseFontStyle(u"bU"), OBFONT_BOLD | OBFONT_UNDERLINE);
    EXPECT_EQ(ParseFontStyle(u"f"), OBFONT_SMOOTH);
    EXPECT_EQ(ParseFontStyle(u"xyz iNa"), OBFONT_ITALIC | OBFONT_NONANTIALIASED | OBFONT_ANTIALIASED);
    struct Case {
        char16_t const* name;
        bool found;
        std::uint32_t argb;
    } cases[] = {
        // The whole table of 31 names.
        {u"red", true, 0xFFDD2217},         {u"lightred", true, 0xFFED3901},   {u"tangerine", true, 0xFFFF9600},
        {u"lemon", true, 0xFFFFE400},       {u"orange", true, 0xFFEE6100},     {u"lightorange", true, 0xFFFF9C00},
        {u"darkorange", true, 0xFFFF6600},  {u"yellow", true, 0xFFFFFF00},     {u"yellow2", true, 0xFFFFCC00},
        {u"darkyellow", true, 0xFFFFF600},  {u"yellowgreen", true, 0xFF7EFF00}, {u"dung", true, 0xFFB17619},
        {u"darkgolden", true, 0xFFAF7817},  {u"green", true, 0xFF038E00},      {u"blue", true, 0xFF4D7CCE},
        {u"lightblue", true, 0xFF5188E8},   {u"lightblue2", true, 0xFF99CBFF}, {u"skyblue", true, 0xFF4CC6FF},
        {u"grayblue", true, 0xFFBFD7FF},    {u"cyan", true, 0xFF71F0FF},       {u"purple", true, 0xFF890086},
        {u"pink", true, 0xFFDE4DAA},        {u"gray", true, 0xFF666666},       {u"darkgray", true, 0xFF333333},
        {u"lightgray", true, 0xFFB8B8B8},   {u"white", true, 0xFFFFFFFF},      {u"black", true, 0xFF000000},
        {u"shadow", true, 0x7F111111},      {u"silver", true, 0xFFCBCBCB},     {u"darkpurple", true, 0xFF790095},
        {u"vividblue", true, 0xFF2660C5},
        // Exact, lower-case names only.
        {u"Red", false, 0},                 {u"violet", false, 0},             {u"lightblue3", false, 0},
        {u"gray ", false, 0},               {u"", false, 0}};
    for (Case const& c : cases) {
        std::uint32_t v = 0;
        EXPECT_EQ(ColorFromName(c.name, &v), c.found) << platform::Utf16ToUtf8(c.name);
        EXPECT_EQ(v, c.argb) << platform::Utf16ToUtf8(c.name);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(ParseDecimal(u"4294901760")), 0xFFFF0000u);
    EXPECT_EQ(ParseDecimal(u"-12x"), -12);
}

// ---------------------------------------------------------------- markup

namespace {

struct Parsed {
    std::u16string text;
    ZRef<CStyleFont> style;
};

Parsed Parse(std::u16string_view markup)
{
    Parsed p;
    p.style = new CStyleFont();
    p.style->SetFont(u"x", 12, 0xFF000000u, OBFONT_SMOOTH);
    p.text = p.style->SetText(markup);
    return p;
}

bool ExpatWellFormed(std::string const& xml)
{
    XML_Parser p = XML_ParserCreate("UTF-8");
    bool ok = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    return ok;
}

} // namespace

TEST(Markup, RunsNestingColumnsAndLinks)
{
    TextTestRegion region("korea");
    Parsed plain = Parse(u"just text");
    EXPECT_EQ(plain.text, u"just text");
    ASSERT_EQ(plain.style->Runs().size(), 1u);
    EXPECT_EQ(plain.style->Runs().front().end, 9);

    Parsed nested = Parse(u"ab<font height='20' color='red'>cd<font height='30'>ef</font>gh</font>ij");
    EXPECT_EQ(nested.text, u"abcdefghij");
    EXPECT_EQ(nested.style->FindRun(0)->font->Size(), 12);
    EXPECT_EQ(nested.style->FindRun(2)->font->Size(), 20);
    EXPECT_EQ(nested.style->FindRun(2)->font->Colour(), 0xFFDD2217u);
    EXPECT_EQ(nested.style->FindRun(4)->font->Size(), 30);
    EXPECT_EQ(nested.style->FindRun(6)->font->Size(), 20);
    EXPECT_EQ(nested.style->FindRun(8)->font->Size(), 12);
    // Unquoted values are accepted; an unknown colour name changes nothing.
    Parsed loose = Parse(u"<font color=violet>x</font><font color=red>y</font>");
    EXPECT_EQ(loose.style->FindRun(0)->font->Colour(), 0xFF000000u);
    EXPECT_EQ(loose.style->FindRun(1)->font->Colour(), 0xFFDD2217u);

    Parsed pos = Parse(u"a<pos x='0'/>b<pos x='40'/>c");
    EXPECT_EQ(pos.text, u"abc");
    EXPECT_EQ(pos.style->FindRun(1)->column, 0) << "x 0 is no column";
    EXPECT_EQ(pos.style->FindRun(2)->column, 40);
    // A "pos" walks on to the end of its level and the walk of the element
    // around it then goes on after that element's end tag: what follows the
    // end tag still has that element's font, and no column.
    Parsed after = Parse(u"<font color='red'>a<pos x='50'/>b</font>c<font height='20'>d</font>");
    EXPECT_EQ(after.text, u"abcd");
    EXPECT_EQ(after.style->FindRun(1)->column, 50);
    ASSERT_NE(after.style->FindRun(2), nullptr);
    EXPECT_EQ(after.style->FindRun(2)->font->Colour(), 0xFFDD2217u);
    EXPECT_EQ(after.style->FindRun(2)->column, 0);
    EXPECT_EQ(after.style->FindRun(3)->font->Colour(), 0xFFDD2217u) << "inherits the red it follows";
    EXPECT_EQ(after.style->FindRun(3)->font->Size(), 20);
    Parsed noPos = Parse(u"<font color='red'>ab</font>c");
    EXPECT_EQ(noPos.style->FindRun(2)->font->Colour(), 0xFF000000u);

    // A link split by a font inside it reports two rectangles, same aid.
    Parsed link = Parse(u"see <account aid='7' pid='3' name='kim'>ki<font color='red'>m</font></account>!");
    ZRef<COBGraphCanvas> canvas = new COBGraphCanvas();
    ASSERT_TRUE(canvas->Create(200, 20, 0, OBKIND_A8R8G8B8));
    std::list<STxtElemAccount> links;
    int cut = 0;
    link.style->DrawLine(0, -1, canvas, 0, 0, &links, nullptr, &cut, 0);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links.front().aid, 7);
    EXPECT_EQ(links.back().aid, 7);
    EXPECT_EQ(links.back().name, u"kim");
    EXPECT_EQ(links.front().right, links.back().left);
    EXPECT_EQ(cut, 0);
    // An image that cannot be loaded takes no width.
    Parsed img = Parse(u"a<img>none\\x.tga</img>b");
    EXPECT_EQ(img.text, u"anone\\x.tgab");
    EXPECT_EQ(img.style->MeasureRange(1, 11), 0);
    EXPECT_EQ(img.style->MeasureRange(0, 12), img.style->MainFont()->GetTextWidth(u"ab"));
    // A blank before or after an element is the text's own.
    Parsed blank = Parse(u"감독이 <font color=red>서울</font> 에");
    EXPECT_EQ(blank.text, u"감독이 서울 에");
    // ... and its width, as in one piece of text (the pieces of a line are
    // placed on from the blank).
    EXPECT_EQ(blank.style->MeasureRange(0, 6), blank.style->MainFont()->GetTextWidth(u"감독이 서울"));
    EXPECT_EQ(blank.style->MeasureRange(0, 8), blank.style->MainFont()->GetTextWidth(u"감독이 서울 에"));
    std::vector<STextLine> blankLines;
    blank.style->WrapLines(500, blankLines);
    ASSERT_EQ(blankLines.size(), 1u);
    EXPECT_EQ(blankLines[0].text, u"감독이 서울 에");
    // Other elements show nothing of their content.
    EXPECT_EQ(Parse(u"a<b>hidden</b>c").text, u"ac");
    // Highlights take increasing ids.
    Parsed hl = Parse(u"<highlight>a</highlight><highlight>b</highlight>");
    EXPECT_EQ(hl.style->FindRun(1)->highlight, hl.style->FindRun(0)->highlight + 1);
}

TEST(Markup, CutsWrapsAndDropsFront)
{
    TextTestRegion region("korea");
    Parsed p = Parse(u"one two three four five six seven eight nine ten");
    ZRef<COBGraphCanvas> canvas = new COBGraphCanvas();
    ASSERT_TRUE(canvas->Create(60, 20, 0, OBKIND_A8R8G8B8));
    int cut = 0;
    p.style->DrawLine(0, -1, canvas, 0, 0, nullptr, nullptr, &cut, 0);
    EXPECT_EQ(cut, 1);

    Parsed lf = Parse(u"first\n\nsecond\n");
    std::vector<STextLine> lines;
    lf.style->WrapLines(500, lines);
    ASSERT_EQ(lines.size(), 2u) << "two line feeds give no empty line";
    EXPECT_EQ(lines[0].text, u"first");
    EXPECT_EQ(lines[1].text, u"second");
    EXPECT_EQ(lines[1].start, 7);

    std::vector<STextLine> wrapped;
    p.style->WrapLines(p.style->MainFont()->GetTextWidth(u"one two three "), wrapped);
    ASSERT_GE(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[0].text, u"one two three ");

    Parsed d = Parse(u"<font color='red'>ab</font>cd<font height='20'>ef</font>");
    d.style->DropFront(2);
    EXPECT_EQ(d.style->PlainText(), u"cdef");
    EXPECT_EQ(d.style->FindRun(2)->font->Size(), 20);
    EXPECT_EQ(d.style->FindRun(0)->font->Colour(), 0xFF000000u);
}

TEST(Markup, MendedMarkupIsRefusedAsExpatRefusesIt)
{
    TextTestRegion region("korea");
    struct Case {
        char const* name;
        std::u16string markup;
        bool ok;
    } cases[] = {
        {"plain", u"hello", true},
        {"nested", u"<font color='red'>a<font height='3'>b</font></font>", true},
        {"entities", u"a &lt; b &amp; c", true},
        {"unclosed", u"<font color='red'>a", false},
        {"stray end", u"a</font>b", false},
        {"bare lt", u"a < b", false},
        {"bare amp", u"a & b", false},
        {"unknown entity", u"&nbsp;", false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(ExpatWellFormed(platform::Utf16ToUtf8(u"<font>" + c.markup + u"</font>")), c.ok) << c.name;
        Parsed p = Parse(c.markup);
        EXPECT_EQ(!p.text.empty(), c.ok) << c.name;
        EXPECT_EQ(!p.style->Runs().empty(), c.ok) << c.name;
    }
    std::u16string user = u"<font color='red'>me</font> & \"you\"";
    Parsed escaped = Parse(EscapeMarkupText(user));
    EXPECT_EQ(escaped.text, user);
}
