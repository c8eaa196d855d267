// A full 1024 x 708 text control's worth of mixed Korean and Latin markup
// (about 3,000 characters) laid out and drawn with a warm glyph cache and a
// cold one, beside a plain loop that renders each of the same characters
// with FreeType at the size the glyph fonts render them (twice the size, as
// they are smoothed) and copies its bitmap.
#include "client/ui/graphics/blit.h"
#include "client/ui/text/stylefont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 708, kSize = 12;

void Configure()
{
    static bool done = [] {
        CFontConfig::InstallForTesting(u"<c><s name='default'><r begin='44032' end='55203' name='NanumGothic'/>"
                   u"<r begin='32' end='591' name='DejaVu Sans'/></s></c>");
        return true;
    }();
    (void)done;
}

std::u16string Markup()
{
    std::u16string out;
    char16_t const* parts[] = {u"오늘의 경기 결과: ", u"<font color='red'>Seoul United</font> 3 : 1 Busan ",
                               u"<font height='14' color='lemon'>감독님, 축하합니다!</font> ",
                               u"The league table moves again after a long week. ", u"선수 명단과 전술을 확인하세요. ",
                               u"<account aid='12' name='kim'>kim</account> scored twice.\n"};
    for (int k = 0; out.size() < 5200; ++k)
        out += parts[k % 6];
    return out;
}

ZRef<COBGraphCanvas> Canvas()
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    c->Create(kWidth, kHeight, 0, OBKIND_A8R8G8B8);
    return c;
}

void LayOutAndDraw(CStyleFont& style, std::u16string const& markup, COBGraphCanvas* canvas)
{
    FillRect(canvas, 0, kWidth, 0, kHeight, OBCOLOR_CLEAR);
    style.SetText(markup);
    std::vector<STextLine> lines;
    style.WrapLines(kWidth, lines);
    std::list<STxtElemAccount> links;
    int y = 0, cut = 0;
    for (STextLine const& l : lines) {
        if (y + 16 > kHeight)
            break;
        style.DrawLine(l.start, l.start + static_cast<int>(l.text.size()), canvas, 0, y, &links, nullptr, &cut, 0);
        y += 16;
    }
}

void BM_TextControlWarm(benchmark::State& state)
{
    Configure();
    std::u16string markup = Markup();
    ZRef<COBGraphCanvas> canvas = Canvas();
    ZRef<CStyleFont> style = new CStyleFont();
    style->SetFont(u"", kSize, 0xFFFFFFFFu, OBFONT_SMOOTH);
    LayOutAndDraw(*style, markup, canvas);
    for (auto _ : state)
        LayOutAndDraw(*style, markup, canvas);
    state.counters["chars"] = static_cast<double>(style->PlainText().size());
}

void BM_TextControlCold(benchmark::State& state)
{
    Configure();
    std::u16string markup = Markup();
    ZRef<COBGraphCanvas> canvas = Canvas();
    for (auto _ : state) {
        ZRef<CStyleFont> style = new CStyleFont();
        style->SetFont(u"", kSize, 0xFFFFFFFFu, OBFONT_SMOOTH);
        LayOutAndDraw(*style, markup, canvas);
        style = nullptr;
        state.PauseTiming();
        CFontWrapMan::GetInstance()->Sweep(1);
        state.ResumeTiming();
    }
}

void BM_FreeTypeLoop(benchmark::State& state)
{
    Configure();
    ZRef<CStyleFont> style = new CStyleFont();
    style->SetFont(u"", kSize, 0xFFFFFFFFu, OBFONT_SMOOTH);
    std::u16string plain = style->SetText(Markup());
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face latin, hangul;
    FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &latin);
    FT_New_Face(lib, "/usr/share/fonts/truetype/nanum/NanumGothic.ttf", 0, &hangul);
    FT_Set_Pixel_Sizes(latin, 0, 2 * kSize);
    FT_Set_Pixel_Sizes(hangul, 0, 2 * kSize);
    std::vector<unsigned char> out(64 * 64);
    for (auto _ : state) {
        for (char16_t c : plain) {
            if (c < 32)
                continue;
            FT_Face f = c >= 0xAC00 && c <= 0xD7A3 ? hangul : latin;
            if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0)
                continue;
            FT_Bitmap const& bm = f->glyph->bitmap;
            for (unsigned r = 0; r < bm.rows && r < 64; ++r)
                std::memcpy(out.data() + r * 64, bm.buffer + static_cast<long>(r) * bm.pitch,
                            std::min<unsigned>(bm.width, 64));
            benchmark::DoNotOptimize(out.data());
        }
    }
    FT_Done_Face(latin);
    FT_Done_Face(hangul);
    FT_Done_FreeType(lib);
}

} // namespace

BENCHMARK(BM_FreeTypeLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextControlWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextControlCold)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
