/*
 * Turns source files into the client's scrambled containers. BuildPacksFromFolders lists the
 * sources, gives each a lower-case backslash path, converts its contents by that path, groups the
 * entries by pack number and hands each group to BuildPackFile. Pictures go through
 * BmpToImageEntry, and the rest through PackTextFormOf and StoreTextEntry unless the caller asks
 * for bytes as given. Language sources take a separate route: BuildLanguagePacksFromFolder checks
 * each one and BuildLanguagePack encodes and scrambles it. Failures come back as false or -1 with
 * a message in error, and the folder builders put the file's name before a converter's message.
 */
#include "tools/packbuild/packwriter.h"

#include "client/core/app/packformat.h"
#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/zfilter.h"
#include "platform/base/utf.h"
#include "platform/base/utf_codec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <zlib.h>

namespace fs = std::filesystem;

// Entries are written in the order given, since nothing here sorts or checks them; duplicates must
// be refused by the caller.
std::string BuildPackFile(std::vector<PackSource> const& entries, int version)
{
    ZMemoryStream stream;
    {
        // The filter lives only in this block, so it is gone before the stream is measured and
        // read back below.
        ZDataFilter out(&stream);
        const auto v = static_cast<std::uint16_t>(version);
        packformat::WriteHeader(out, v);
        for (auto const& e : entries)
            packformat::WriteEntry(out, v, ZXStringW(e.path.data(), static_cast<int>(e.path.size())), e.data.data(),
                                   static_cast<std::uint32_t>(e.data.size()));
    }
    std::string bytes(stream.GetLength(), '\0');
    // Writing left the position at the end, so the stream is rewound before it is read.
    stream.Seek(0, ZISeekableStream::kFromStart);
    stream.ReadExact(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

namespace {

// Reads n bytes, lowest first, by walking down from the top one: 36 00 00 00 gives 0x36, or 54.
// There is no bounds check, so the caller must know that at + n lies within b.
std::uint32_t Le(std::string const& b, size_t at, int n)
{
    std::uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<size_t>(k)]);
    return v;
}

void PutLe(std::string& out, std::uint32_t v, int n)
{
    for (int k = 0; k < n; ++k)
        out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A compact integer of the canvas file: one byte for -127..127, else 0x80
// and four bytes.
void PutCompact(std::string& out, std::int32_t v)
{
    // -128 is left out of the short form because its byte would be 0x80, the sign that four bytes
    // follow. So 2 is stored as 02, and 200 as 80 C8 00 00 00.
    if (v >= -127 && v <= 127) {
        out += static_cast<char>(static_cast<std::int8_t>(v));
    } else {
        out += static_cast<char>(0x80);
        PutLe(out, static_cast<std::uint32_t>(v), 4);
    }
}

} // namespace

// Checks the headers and the pixel length, builds the canvas uncompressed, then deflates it. out
// is changed only after compression succeeds, so a failure leaves it as it was.
bool BmpToImageEntry(std::string const& bmp, std::string& out, std::string& error)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header; every Le call below stays
    // inside them.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    std::uint32_t offset = Le(bmp, 10, 4);
    std::int32_t width = static_cast<std::int32_t>(Le(bmp, 18, 4));
    std::int32_t height = static_cast<std::int32_t>(Le(bmp, 22, 4));
    std::uint32_t bits = Le(bmp, 28, 2), compression = Le(bmp, 30, 4);
    // A negative height in a BMP means that the rows are stored from the top down. The sign is
    // remembered for the row lookup, and the size itself is made positive.
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    // Bit fields (3) are taken as the standard BGRA masks that 32-bit
    // files from the usual tools carry.
    if ((bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32)) || width <= 0 ||
        height <= 0 || width > 8192 || height > 8192) {
        error = "only uncompressed 24- or 32-bit BMP files up to 8192 x 8192 are taken";
        return false;
    }
    // BMP rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, which
    // gives a stride of 12, 9 bytes of colour and 3 of padding. 64-bit arithmetic keeps the
    // product with the height from overflowing.
    std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    // offset is compared with the size first so that the subtraction cannot wrap round. The last
    // row must have its padding too.
    if (offset > bmp.size() || bmp.size() - offset < stride * static_cast<std::uint64_t>(height)) {
        error = "BMP pixel data cut short";
        return false;
    }
    std::string canvas;
    canvas += '\0';
    for (std::int32_t v : {width, height, 2, 0, 0, 0, 0, 0})
        PutCompact(canvas, v);
    // The length counts the zero byte that follows as well as the pixels, so a 2 x 1 picture gives
    // 1 + 8 = 9. At 8192 x 8192 it still fits in 32 bits.
    PutLe(canvas, 1u + static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4u, 4);
    canvas += '\0';
    for (std::int32_t y = 0; y < height; ++y) {
        // The canvas runs from the top row down, so a bottom-up file is read backwards: with a
        // height of 3, y = 0 takes stored row 2.
        size_t row = offset + static_cast<size_t>(stride) * static_cast<size_t>(topDown ? y : height - 1 - y);
        for (std::int32_t x = 0; x < width; ++x) {
            // The bytes are already in blue, green, red order and are copied unchanged; only the
            // alpha has to be supplied for 24-bit sources.
            size_t p = row + static_cast<size_t>(x) * (bits / 8);
            canvas += bmp[p];
            canvas += bmp[p + 1];
            canvas += bmp[p + 2];
            canvas += bits == 32 ? bmp[p + 3] : static_cast<char>(0xFF);
        }
    }
    // n goes in as the room available, enough for the worst case, and comes back as the bytes
    // used, to which z is then cut.
    uLongf n = compressBound(static_cast<uLong>(canvas.size()));
    std::string z(n, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<Bytef const*>(canvas.data()),
                  static_cast<uLong>(canvas.size()), Z_BEST_COMPRESSION) != Z_OK) {
        error = "zlib failed";
        return false;
    }
    z.resize(n);
    out.clear();
    // The prefix is the size of the canvas before compression, not of the stream after it.
    PutLe(out, static_cast<std::uint32_t>(canvas.size()), 4);
    out += z;
    return true;
}

namespace {

// A source file's bytes, read whole (a character at a time through a stream
// iterator took a large part of a build of the sample folder).
std::string ReadWholeFile(fs::path const& f)
{
    // Binary mode keeps line ends as they are, so picture offsets and byte positions in messages
    // match the file.
    std::ifstream in(f, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool EndsWith(std::u16string const& s, std::u16string_view tail)
{
    // The length test comes first because the subtraction would wrap for a string shorter than the
    // tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsAscii(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as
    // ASCII. Empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
}

} // namespace

// Matching is exact, so the path must already be in lower case with backslashes. The script's test
// has to precede the loop, where its ".lua" ending would make it Marked.
PackTextForm PackTextFormOf(std::u16string const& path)
{
    // The guide's script is read only as UTF-8 after the mark.
    if (path == u"lua\\reference.lua")
        return PackTextForm::Utf8Mark;
    for (std::u16string_view ext : {u".xml", u".db", u".txt", u".lua", u".ini", u".htm", u".html", u".csv"})
        if (EndsWith(path, ext))
            return PackTextForm::Marked;
    return PackTextForm::Bytes;
}

// The source's leading bytes decide how it is checked, and form decides what may be stored. out is
// set only on success.
bool StoreTextEntry(std::string const& source, PackTextForm form, std::string& out, std::string& error)
{
    if (form == PackTextForm::Bytes) {
        out = source;
        return true;
    }
    std::string_view text(source);
    if (text.substr(0, 2) == "\xFF\xFE") {
        if (form != PackTextForm::Marked) {
            error = "UTF-16 text, and its reader takes only UTF-8 with the mark";
            return false;
        }
        if (text.size() % 2 != 0) {
            error = "UTF-16LE text of an odd number of bytes";
            return false;
        }
        // The text is decoded and encoded again only to find lone surrogates; the result is thrown
        // away and the source stored untouched. The bytes 00 D8 alone after the mark are refused
        // this way.
        std::u16string units;
        for (size_t i = 2; i < text.size(); i += 2)
            units += static_cast<char16_t>(static_cast<std::uint8_t>(text[i]) | static_cast<std::uint8_t>(text[i + 1]) << 8);
        std::string back;
        bool invalid = false;
        platform::EncodeUtf8(units, back, &invalid);
        if (invalid) {
            error = "UTF-16LE text with a lone surrogate";
            return false;
        }
        out = source;
        return true;
    }
    if (text.substr(0, 2) == "\xFE\xFF") {
        error = "UTF-16 big-endian text, which no reader takes: store it as UTF-8 or UTF-16LE";
        return false;
    }
    const bool marked = text.substr(0, 3) == "\xEF\xBB\xBF";
    if (marked)
        text.remove_prefix(3);
    // The position found counts from after the mark, so 3 is added back to give the byte's place
    // in the file.
    if (const size_t bad = platform::FirstIllFormedUtf8(text); bad != std::string_view::npos) {
        error = "not UTF-8 text (byte " + std::to_string(bad + (marked ? 3 : 0)) +
                "): text sources are UTF-8, or UTF-16LE with its mark";
        return false;
    }
    // Plain ASCII reads the same in every code page; anything else would
    // be read in the nation's code page without the mark.
    if (form == PackTextForm::Marked && !marked && IsAscii(text)) {
        out = source;
        return true;
    }
    // Any mark was removed above, so exactly one is written. ASCII also gets here if its source
    // had a mark or its reader insists on one; an empty source for such a reader becomes the three
    // mark bytes.
    out = "\xEF\xBB\xBF";
    out.append(text);
    return true;
}

int BuildPacksFromFolder(std::string const& sourceFolder, std::string const& outFolder, int version,
                         std::string& error, PackTextStorage texts)
{
    return BuildPacksFromFolders({sourceFolder}, outFolder, version, error, texts);
}

// Works in three passes: list the files, convert them all in memory, then replace the packs in
// outFolder. The result counts packs, not entries, and is 0 when no source yields one.
int BuildPacksFromFolders(std::vector<std::string> const& sourceFolders, std::string const& outFolder, int version,
                          std::string& error, PackTextStorage texts)
{
    std::error_code ec;
    std::map<unsigned, std::vector<PackSource>> packs;
    // Each file with the folder it is named relative to.
    std::vector<std::pair<fs::path, fs::path>> files;
    for (std::string const& sourceFolder : sourceFolders) {
        if (!fs::is_directory(sourceFolder, ec)) {
            error = "not a folder: " + sourceFolder;
            return -1;
        }
        std::vector<fs::path> found;
        // increment(ec) reports a failure through ec where ++ would throw; the loop then ends and
        // the check below turns it into an error.
        for (auto it = fs::recursive_directory_iterator(sourceFolder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file())
                found.push_back(it->path());
        if (ec) {
            error = "cannot list " + sourceFolder;
            return -1;
        }
        // Directory listings come in no fixed order, so sorting keeps the entry order within a
        // pack the same from build to build. Folders themselves stay in the order given.
        std::sort(found.begin(), found.end());
        for (auto const& f : found)
            files.emplace_back(f, sourceFolder);
    }
    // One set serves all the folders, so a path held by two of them is refused rather than stored
    // twice.
    std::set<std::u16string> seen;
    for (auto const& [f, sourceFolder] : files) {
        std::string rel = fs::relative(f, sourceFolder, ec).generic_string();
        std::replace(rel.begin(), rel.end(), '/', '\\');
        std::u16string wide = platform::Utf8ToUtf16(rel);
        // The pack number, the extension tests and the duplicate check all work on this lowered
        // form, so "Xml/_A.xml" and "xml/_a.xml" name the same entry.
        ZXStringW lower = packformat::LowerAscii(ZXStringW(wide.data(), static_cast<int>(wide.size())));
        std::u16string path(lower.c_str(), static_cast<size_t>(lower.GetLength()));
        // Language sources become packs of their own beside the program
        // (--lang), not pack entries.
        if (path.rfind(u"lang\\", 0) == 0)
            continue;
        std::string data = ReadWholeFile(f);
        // BuildPackFile narrows sizes to 32 bits; this limit leaves room for the mark that
        // StoreTextEntry may add.
        if (data.size() > 0x7FFFFFFF) {
            error = "too large: " + f.string();
            return -1;
        }
        // Pictures are kept as BMP sources and stored in the packs as the
        // client's compressed canvas entries, under the same name.
        if (path.rfind(u"img\\", 0) == 0 && path.size() > 4 && path.compare(path.size() - 4, 4, u".bmp") == 0) {
            std::string entry;
            if (!BmpToImageEntry(data, entry, error)) {
                error = f.string() + ": " + error;
                return -1;
            }
            data = std::move(entry);
            // A source named for the ".tga" path the client asks for is
            // stored under that path ("_5.tga.bmp" as "_5.tga").
            if (path.size() > 8 && path.compare(path.size() - 8, 8, u".tga.bmp") == 0) {
                // "img\_5.tga.bmp" loses its last four characters and becomes "img\_5.tga". lower
                // must follow, because the pack number is worked out from it and has to belong to
                // the final name.
                path.resize(path.size() - 4);
                lower = ZXStringW(path.data(), static_cast<int>(path.size()));
            }
        } else if (texts == PackTextStorage::kAsTheirReadersTake) {
            std::string stored;
            if (!StoreTextEntry(data, PackTextFormOf(path), stored, error)) {
                error = f.string() + ": " + error;
                return -1;
            }
            data = std::move(stored);
        }
        // Checked under the entry's final name ("x.tga.bmp" and "x.tga" are one).
        if (!seen.insert(path).second) {
            error = "two sources name " + rel;
            return -1;
        }
        packs[packformat::PackNumber(lower)].push_back(PackSource {path, std::move(data)});
    }
    // The output folder is first touched here, after every source has been converted, so a refused
    // source leaves the existing packs alone.
    fs::create_directories(outFolder, ec);
    // Packs of an earlier build that no longer have entries must go.
    for (auto const& e : fs::directory_iterator(outFolder, ec))
        if (packformat::PackNumberOfFileName(ZXStringW(platform::Utf8ToUtf16(e.path().filename().string()).c_str())) >= 0)
            fs::remove(e.path(), ec);
    for (auto const& [number, entries] : packs) {
        ZXStringW name = packformat::PackFileName(number);
        fs::path target = fs::path(outFolder) / platform::Utf16ToUtf8(std::u16string(name.c_str()));
        std::string bytes = BuildPackFile(entries, version);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + target.string();
            return -1;
        }
    }
    return static_cast<int>(packs.size());
}

// Does not check the text itself; BuildLanguagePacksFromFolder does so before calling.
std::string BuildLanguagePack(std::string const& utf8)
{
    std::string_view text(utf8);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const std::u16string wide = platform::Utf8ToUtf16(text);
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    // Splitting each unit by hand fixes the low byte first on any machine: U+AC10 becomes 10 AC.
    // No mark is written in front.
    for (char16_t c : wide) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    // Scrambles in place, with the same buffer as source and target, once all the bytes are there.
    PackScramble(bytes.data(), bytes.data(), bytes.size(), CurrentScramblerSettings().languageFileSeed);
    return bytes;
}

// Each file is checked and written in turn, so packs made before a bad source stay on disk. Other
// files already in outFolder are not removed.
int BuildLanguagePacksFromFolder(std::string const& sourceFolder, std::string const& outFolder, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(sourceFolder, ec)) {
        error = "not a folder: " + sourceFolder;
        return -1;
    }
    std::vector<fs::path> files;
    for (auto const& e : fs::directory_iterator(sourceFolder, ec))
        if (e.is_regular_file() && e.path().extension() == ".txt")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    fs::create_directories(outFolder, ec);
    for (auto const& f : files) {
        std::string data = ReadWholeFile(f);
        // Packs hold UTF-16: a source that is not UTF-8 would lose its text.
        const bool marked = data.compare(0, 3, "\xEF\xBB\xBF") == 0;
        if (const size_t bad = platform::FirstIllFormedUtf8(std::string_view(data).substr(marked ? 3 : 0));
            bad != std::string_view::npos) {
            error = f.string() + ": not UTF-8 text (byte " + std::to_string(bad + (marked ? 3 : 0)) + ")";
            return -1;
        }
        const fs::path out = fs::path(outFolder) / (f.stem().string() + ".pak");
        std::ofstream o(out, std::ios::binary);
        o << BuildLanguagePack(data);
        if (!o) {
            error = "cannot write " + out.string();
            return -1;
        }
    }
    return static_cast<int>(files.size());
}
