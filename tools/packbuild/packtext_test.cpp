// Text entries reach the client as written: the form each source is stored
// in, the sources that cannot be stored, and every text of the sample
// content read back through the client's own readers.
#include "tools/packbuild/packwriter.h"

#include "client/core/app/nation.h"
#include "client/core/app/notice.h"
#include "client/core/app/pack.h"
#include "client/core/framework/zxml.h"
#include "client/data/static/langpack.h"
#include "platform/base/codepage.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(fs::path const& p, std::string const& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

fs::path SampleDir() { return TestSourceDir() / "data" / "sample"; }

// A source's text as its author wrote it: UTF-16LE after its mark, else
// UTF-8 (a mark dropped).
std::u16string SourceText(std::string const& bytes)
{
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        std::u16string s;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            s += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        return s;
    }
    return platform::Utf8ToUtf16(std::string_view(bytes).substr(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0));
}

struct SampleSource {
    fs::path file;
    std::u16string entry; // lower case, backslashes
};

// The sample's pack sources (language sources and pictures aside).
std::vector<SampleSource> SampleSources(fs::path const& root)
{
    std::vector<SampleSource> out;
    for (auto const& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        std::string rel = fs::relative(e.path(), root).generic_string();
        std::transform(rel.begin(), rel.end(), rel.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
        std::replace(rel.begin(), rel.end(), '/', '\\');
        std::u16string entry = platform::Utf8ToUtf16(rel);
        if (entry.rfind(u"lang\\", 0) == 0 || (entry.rfind(u"img\\", 0) == 0 && entry.ends_with(u".bmp")))
            continue;
        out.push_back({e.path(), entry});
    }
    std::sort(out.begin(), out.end(), [](auto const& a, auto const& b) { return a.entry < b.entry; });
    return out;
}

std::string Narrow(std::u16string const& s) { return platform::Utf16ToUtf8(s); }

// Every attribute and text of a layout, in document order, one a line.
std::vector<std::u16string> LayoutTexts(ZXmlDocument const& doc)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < doc.Count(); ++i) {
        ZXmlDocument::Node const& n = doc.At(i);
        out.push_back(n.name);
        for (auto const& [name, value] : n.attributes)
            out.push_back(name + u"=" + value);
    }
    return out;
}

// Reads every source the packs were built from (the sample unless given)
// back from the region folder below programFolder through the client's
// readers and compares it with the source; returns how many text entries
// it compared.
int CompareSampleWithPacks(fs::path const& programFolder, fs::path const& sources = SampleDir())
{
    SetModuleFolderForTesting(platform::Utf8ToUtf16(programFolder.string()));
    CPackMan::ResetInstance();
    int texts = 0;
    for (SampleSource const& s : SampleSources(sources)) {
        const std::string bytes = ReadBytes(s.file);
        const PackTextForm form = PackTextFormOf(s.entry);
        SCOPED_TRACE(Narrow(s.entry));
        if (form == PackTextForm::Bytes) {
            std::vector<std::uint8_t> stored;
            EXPECT_TRUE(ReadPackEntry(s.entry, stored));
            EXPECT_EQ(std::string(stored.begin(), stored.end()), bytes);
            continue;
        }
        ++texts;
        const std::u16string want = SourceText(bytes);
        if (form == PackTextForm::Utf8Mark) {
            ZXStringA script;
            EXPECT_GT(CPackMan::GetInstance()->ReadScriptReference(script), 0);
            EXPECT_EQ(std::string(script.c_str(), static_cast<size_t>(script.GetLength())), Narrow(want));
            continue;
        }
        std::u16string got;
        ReadPackText(ZXStringW(s.entry.c_str(), static_cast<int>(s.entry.size())), got);
        EXPECT_EQ(Narrow(got), Narrow(want));
        if (s.entry.rfind(u"xml\\", 0) == 0) {
            // As the layout loader takes it, against the source read as
            // the UTF-8 it is.
            ZXmlDocument loaded, source;
            EXPECT_TRUE(loaded.Parse(got));
            EXPECT_TRUE(source.ParseUtf8(bytes));
            EXPECT_EQ(LayoutTexts(loaded), LayoutTexts(source));
        }
    }
    CPackMan::ResetInstance();
    SetModuleFolderForTesting({});
    return texts;
}

struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("ob2packtext." + std::to_string(GetCurrentProcessId()));
    TempFolder()
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
};

// The Korean code page stands for the local one, as on the players' machines.
struct KoreanCodePage {
    UINT saved = GetACP();
    KoreanCodePage() { EXPECT_TRUE(platform::SetAnsiCodePage(949)); }
    ~KoreanCodePage() { platform::SetAnsiCodePage(saved); }
};

} // namespace

TEST(PackText, EachSourceIsStoredInTheFormItsReaderTakes)
{
    const std::string hangul = "\xEA\xB0\x90\xEB\x8F\x85"; // "감독"
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("\x10\xAC\x05\xB3", 4);
    struct Case {
        PackTextForm form;
        std::string source;
        bool ok;
        std::string stored;
    } const cases[] = {
        {PackTextForm::Marked, "<pane text=OK/>", true, "<pane text=OK/>"},
        {PackTextForm::Marked, "<pane text=" + hangul + "/>", true, "\xEF\xBB\xBF<pane text=" + hangul + "/>"},
        {PackTextForm::Marked, "\xEF\xBB\xBF" + hangul, true, "\xEF\xBB\xBF" + hangul},
        {PackTextForm::Marked, utf16, true, utf16},
        {PackTextForm::Marked, "", true, ""},
        // The script reader takes nothing but the mark.
        {PackTextForm::Utf8Mark, "-- guide", true, "\xEF\xBB\xBF-- guide"},
        {PackTextForm::Utf8Mark, "\xEF\xBB\xBF" + hangul, true, "\xEF\xBB\xBF" + hangul},
        {PackTextForm::Utf8Mark, utf16, false, ""},
        // "감" in the Korean code page, and broken UTF-8.
        {PackTextForm::Marked, "<pane text=\xB0\xA8/>", false, ""},
        {PackTextForm::Marked, "\xEF\xBB\xBF\xEA\xB0", false, ""},
        {PackTextForm::Marked, "\xED\xA0\x80", false, ""},
        {PackTextForm::Marked, std::string("\xFE\xFF\xAC\x10", 4), false, ""},
        {PackTextForm::Marked, std::string("\xFF\xFE\x10", 3), false, ""},
        {PackTextForm::Marked, std::string("\xFF\xFE\x00\xD8", 4), false, ""},
        {PackTextForm::Bytes, "\xB0\xA8\x00\xFF", true, "\xB0\xA8\x00\xFF"},
    };
    for (Case const& c : cases) {
        std::string out, error;
        EXPECT_EQ(StoreTextEntry(c.source, c.form, out, error), c.ok) << c.source << ": " << error;
        if (c.ok)
            EXPECT_EQ(out, c.stored) << c.source;
        else
            EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(PackTextFormOf(u"xml\\_teamselect.xml"), PackTextForm::Marked);
    EXPECT_EQ(PackTextFormOf(u"db\\team.db"), PackTextForm::Marked);
    EXPECT_EQ(PackTextFormOf(u"cfg\\fontconfig.xml"), PackTextForm::Marked);
    EXPECT_EQ(PackTextFormOf(u"lua\\reference.lua"), PackTextForm::Utf8Mark);
    EXPECT_EQ(PackTextFormOf(u"sound\\click.wav"), PackTextForm::Bytes);

    // What the client reads from each stored form is the source's text.
    KoreanCodePage korean;
    for (Case const& c : cases)
        if (c.ok && c.form == PackTextForm::Marked) {
            const auto* b = reinterpret_cast<std::uint8_t const*>(c.stored.data());
            const ZXStringW read = DecodePackText(b, static_cast<std::uint32_t>(c.stored.size()));
            EXPECT_EQ(std::u16string(read.c_str(), static_cast<size_t>(read.GetLength())), SourceText(c.source));
        }
}

TEST(PackText, ASourceThatCannotBeStoredStopsTheBuildByName)
{
    TempFolder t;
    WriteBytes(t.path / "src" / "xml" / "_fine.xml", "<pane text=OK/>");
    WriteBytes(t.path / "src" / "xml" / "_euckr.xml", "<pane text=\"\xB0\xA8\xB5\xB6\"/>");
    std::string error;
    EXPECT_EQ(BuildPacksFromFolder((t.path / "src").string(), (t.path / "DAK").string(), 1, error), -1);
    EXPECT_NE(error.find("_euckr.xml"), std::string::npos) << error;
    EXPECT_NE(error.find("not UTF-8"), std::string::npos) << error;
    // Tests of the readers store such bytes as they are.
    EXPECT_GT(BuildPacksFromFolder((t.path / "src").string(), (t.path / "DAK").string(), 1, error,
                                   PackTextStorage::kPackTextsAsGiven),
              0);

    WriteBytes(t.path / "lang" / "team.txt", "1|\xB0\xA8\n");
    EXPECT_EQ(BuildLanguagePacksFromFolder((t.path / "lang").string(), (t.path / "out").string(), error), -1);
    EXPECT_NE(error.find("team.txt"), std::string::npos) << error;
}

// The region folder the build made for the main job.
TEST(PackText, EveryTextOfTheBuiltSampleRegionReadsAsItsSource)
{
    KoreanCodePage korean;
    EXPECT_GT(CompareSampleWithPacks(fs::path(OB2_SAMPLE_REGION).parent_path()), 200);
}

// The same sources as an author writes them, plain UTF-8 without marks: the
// builder, not the sources, makes them read as written.
TEST(PackText, SourcesWithoutMarksReadAsWritten)
{
    KoreanCodePage korean;
    TempFolder t;
    fs::copy(SampleDir(), t.path / "src", fs::copy_options::recursive);
    int stripped = 0;
    for (auto const& e : fs::recursive_directory_iterator(t.path / "src"))
        if (e.is_regular_file()) {
            std::string bytes = ReadBytes(e.path());
            if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                WriteBytes(e.path(), bytes.substr(3));
                ++stripped;
            }
        }
    ASSERT_GT(stripped, 100);
    std::string error;
    ASSERT_GT(BuildPacksFromFolder((t.path / "src").string(), (t.path / "DAK").string(), 1, error), 0) << error;
    EXPECT_GT(CompareSampleWithPacks(t.path, t.path / "src"), 200);
}

// Language packs, and the notice beside the program.
TEST(PackText, LanguagePacksAndTheNoticeReadAsTheirSources)
{
    TempFolder t;
    for (char const* nation : {"1", "3"}) {
        const fs::path src = SampleDir() / "lang" / nation;
        std::string error;
        ASSERT_GT(BuildLanguagePacksFromFolder(src.string(), (t.path / nation).string(), error), 0) << error;
        for (auto const& e : fs::directory_iterator(src)) {
            SCOPED_TRACE(e.path().string());
            const fs::path pack = t.path / nation / (e.path().stem().string() + ".pak");
            const ZXStringW text = ReadScrambledTextFile(platform::Utf8ToUtf16(pack.string()));
            EXPECT_EQ(Narrow(std::u16string(text.c_str(), static_cast<size_t>(text.GetLength()))),
                      Narrow(SourceText(ReadBytes(e.path()))));
        }
    }
    // The notice is read as UTF-8 from the program's folder.
    const std::string notice = ReadBytes(SampleDir() / "notice" / "notice.dat");
    WriteBytes(t.path / "notice" / "notice.dat", notice);
    SetModuleFolderForTesting(platform::Utf8ToUtf16(t.path.string()));
    std::u16string shown;
    LoadNotice(2, [&shown](std::u16string const& s) { shown = s; });
    SetModuleFolderForTesting({});
    for (char16_t const* line : {u"<font color = 'red'>공지사항</font>", u"서버 점검이 끝났습니다.", u"Have a good match."})
        EXPECT_NE(shown.find(line), std::u16string::npos) << Narrow(line);
}
