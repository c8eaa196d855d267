// Arbitrary markup (UTF-16 code units) through parsing, wrapping, measuring
// and drawing, on a font configuration of the system's faces.
#include "client/core/app/nation.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/text/stylefont.h"

#include "platform/base/utf.h"
#include "platform/testing/runfolder.h"
#include "tools/packbuild/packwriter.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {

void Setup()
{
    // A region of one picture, for the "img" elements.
    namespace fs = std::filesystem;
    const fs::path dir = TemporaryFolderUntilExit("ob2markupfuzz.");
    if (dir.empty())
        __builtin_trap();
    fs::create_directories(dir / "src" / "cfg");
    std::ofstream(dir / "src" / "cfg" / "nationality.xml") << "<nationality><nation name='korea'/></nationality>";
    std::string error;
    BuildPacksFromFolder((dir / "src").string(), (dir / "DAK").string(), 1, error);
    SetModuleFolderForTesting(platform::Utf8ToUtf16(dir.string()));
    CFontConfig::InstallForTesting(u"<c><s name='default'><r begin='32' end='591' name='DejaVu Sans'/>"
              u"<r begin='44032' end='55203' name='NanumGothic'/><r begin='3584' end='3711' name='Loma'/>"
              u"<r begin='12288' end='40959' name='Noto Sans CJK JP'/></s></c>");
}

} // namespace

// fontconfig keeps a little of its configuration unreachable until exit.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 2 || size > 8192)
        return 0;
    int width = data[0] * 2 + 1;
    std::u16string markup;
    for (std::size_t k = 2; k + 1 < size; k += 2)
        markup.push_back(static_cast<char16_t>(data[k] | data[k + 1] << 8));
    {
        ZRef<CStyleFont> style = new CStyleFont();
        style->SetFont(u"x", data[1] % 40, 0xFF000000u, data[1] & 0x3F);
        std::u16string const& plain = style->SetText(markup);
        // A tag or an escape was recognised.
        if (plain != markup)
            FuzzReached();
        std::vector<STextLine> lines;
        style->WrapLines(width, lines);
        static ZRef<COBGraphCanvas> canvas = [] {
            ZRef<COBGraphCanvas> c = new COBGraphCanvas();
            c->Create(256, 64, 0, OBKIND_A8R8G8B8);
            return c;
        }();
        std::list<STxtElemAccount> links;
        int cut = 0, y = 0;
        for (STextLine const& l : lines) {
            style->MeasureRange(l.start, l.start + static_cast<int>(l.text.size()));
            style->DrawLine(l.start, l.start + static_cast<int>(l.text.size()), canvas, 0, y, &links, nullptr, &cut,
                            y > 40);
            y += 12;
            if (y > 64)
                break;
        }
        style->AppendText(markup);
        style->DropFront(static_cast<int>(plain.size() / 2));
        (void)GetMarkupWidth(style->MainFont(), markup);
        (void)EscapeMarkupText(markup);
    }
    // Sizes and styles from the input make new glyph fonts; keep a few warm.
    if (CFontWrapMan::GetInstance()->WrapCount() > 32)
        CFontWrapMan::GetInstance()->Sweep(1);
    return 0;
}
