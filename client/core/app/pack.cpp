#include "client/core/app/pack.h"

#include "client/core/app/appsettings.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/packformat.h"
#include "client/core/app/startupmarks.h"
#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/zfilter.h"
#include "platform/base/codepage.h"
#include "platform/base/files.h"
#include "platform/base/utf.h"
#include "platform/cmdline/cmdline.h"
#include "platform/base/memory.h"
#include "platform/msgbox/msgbox.h"
#include "platform/process/process.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The index of one pack. A count that no file of this length could hold is
// damage, not a cut: the open fails. The data ending inside a record (the
// filter's exception 38) keeps the records before it.
bool ScanIndex(ZISeekableStream& stream, ZDataFilter& in, std::uint16_t& version, CPack::EntryMap& entries)
{
    const std::uint32_t length = stream.GetLength();
    if (length == 0)
        return false;
    if (in.ReadCompactInt() != packformat::kMagic)
        return false;
    version = in.ReadU16();
    if (version > packformat::kMaxVersion)
        return false;
    const ScramblerSettings& settings = CurrentScramblerSettings();
    std::vector<std::uint8_t> raw;
    try {
        while (stream.GetPosition() < length) {
            const std::int32_t n = in.ReadCompactInt();
            const std::uint64_t bytes = version == 0 ? 2ull * static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
            if (n < 0 || bytes > length)
                return false;
            if (version == 1 && (n & 1))
                throw ZException(static_cast<std::uint32_t>(E_FAIL));
            raw.resize(static_cast<size_t>(bytes));
            in.ReadExact(raw.data(), static_cast<std::uint32_t>(bytes));
            if (version == 1)
                PackDescramble(raw.data(), raw.data(), raw.size(), settings.packNameSeed, settings);
            ZXStringW name;
            const int units = static_cast<int>(bytes / 2);
            if (units > 0) {
                char16_t* p = name.GetBuffer(units, false);
                for (int i = 0; i < units; ++i)
                    p[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
                name.ReleaseBuffer(units);
            }
            const std::int32_t size = in.ReadCompactInt();
            if (size < 0 || static_cast<std::uint32_t>(size) > length)
                return false;
            const std::uint32_t offset = stream.GetPosition();
            // An entry whose data or trailer runs past the end is cut off.
            if (static_cast<std::uint64_t>(offset) + static_cast<std::uint32_t>(size) + packformat::kTrailerSize > length)
                break;
            stream.Seek(size, ZISeekableStream::kFromPosition);
            std::uint8_t trailer[packformat::kTrailerSize];
            stream.Read(trailer, sizeof trailer);
            CPack::SChunk& chunk = entries.GetOrAdd(name);
            chunk.offset = offset;
            chunk.size = static_cast<std::uint32_t>(size);
        }
    } catch (const ZException& e) {
        if (e.GetCode() != ERROR_HANDLE_EOF)
            throw;
    }
    return true;
}

[[noreturn]] void DamagedFiles()
{
    std::u16string text = Localized(u"손상된 파일이 있습니다.\n풀버전 다운로드 페이지로 이동하시겠습니까?");
    // Without packs the nation cannot be read: the default page.
    if (MessageBoxW(nullptr, text.c_str(), ProductTitle().c_str(), MB_YESNO) == IDYES)
        ShellOpenUrl(std::u16string(appsettings::kDownloadPage));
    EndProcessNormally(0);
}

// Names in a folder that match a pattern, in the search's order.
std::vector<ZXStringW> FindNames(const ZXStringW& pattern, bool folders)
{
    std::vector<ZXStringW> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == folders)
            names.emplace_back(data.cFileName);
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return names;
}

// The file from an offset on, read at positions of its own: entries of one
// pack are read from several threads at once, and none of them may move the
// shared stream's position under another.
class FileRange final : public ZIStream {
public:
    FileRange(const ZFileStream& file, std::uint64_t offset) : m_file(file), m_offset(offset) {}
    std::uint32_t Read(void* buf, std::uint32_t n) override
    {
        const std::uint32_t got = m_file.ReadAt(m_offset, buf, n);
        m_offset += got;
        return got;
    }

private:
    const ZFileStream& m_file;
    std::uint64_t m_offset;
};

ZXStringW ToZ(const std::u16string& s)
{
    return ZXStringW(s.data(), static_cast<int>(s.size()));
}

// The chunk's bytes descrambled in place with the data seed (the chunk is
// the caller's own copy); null only for a chunk not in one block, which
// ReadEntry never hands out.
const std::uint8_t* DescrambleInPlace(CMemoryChunk& chunk)
{
    std::uint8_t* bytes = chunk.GetContiguousData();
    if (!bytes)
        return nullptr;
    const ScramblerSettings& s = CurrentScramblerSettings();
    PackDescramble(bytes, bytes, chunk.GetLength(), s.packDataSeed, s);
    return bytes;
}

// Pieces of a UTF-16 body read in parallel: one per 512 KiB, at least two
// once there is that much and at most 64; smaller bodies are one piece. A
// piece is backed, read and descrambled while it stays in a core's cache
// (with 2 MiB pieces each of the three passes went out to memory).
int TextParts(std::uint32_t bodyBytes)
{
    constexpr std::uint32_t kPieceBytes = 512u << 10;
    constexpr std::uint32_t kMaxParts = 64;
    if (bodyBytes < kPieceBytes)
        return 1;
    return static_cast<int>(std::clamp(bodyBytes / kPieceBytes, 2u, kMaxParts));
}

bool StartsWithUtf8Mark(const std::uint8_t* b, std::uint32_t n)
{
    return n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

ZXStringW Convert(UINT codePage, const std::uint8_t* b, std::uint32_t n)
{
    ZXStringW out;
    if (n == 0)
        return out;
    const auto* text = reinterpret_cast<const char*>(b);
    const int need = MultiByteToWideChar(codePage, 0, text, static_cast<int>(n), nullptr, 0);
    if (need <= 0)
        return out;
    char16_t* p = out.GetBuffer(need, false);
    const int got = MultiByteToWideChar(codePage, 0, text, static_cast<int>(n), p, need);
    out.ReleaseBuffer(got > 0 ? got : 0);
    return out;
}
} // namespace

bool ReadPackIndex(ZISeekableStream& stream, std::uint16_t& version, CPack::EntryMap& entries)
{
    entries.RemoveAll();
    ZDataFilter in(&stream);
    try {
        if (ScanIndex(stream, in, version, entries))
            return true;
    } catch (const ZException&) {
    }
    entries.RemoveAll();
    return false;
}

bool CPack::Open(const ZXStringW& path)
{
    if (m_file)
        return true;
    m_path = path;
    ZRef<ZRefCountedDummy<ZFileStream>> file = new ZRefCountedDummy<ZFileStream>;
    std::uint16_t version = 255;
    try {
        file->value.Open(path.c_str(), OPEN_EXISTING, FILE_SHARE_READ, GENERIC_READ);
    } catch (const ZException&) {
        return false;
    }
    if (!ReadPackIndex(file->value, version, m_entries))
        return false;
    m_version = version;
    m_file = file;
    return true;
}

ZRef<CMemoryChunk> CPack::ReadEntry(const ZXStringW& name)
{
    if (!m_file)
        return nullptr;
    const SChunk* at = m_entries.Lookup(name);
    if (!at)
        return nullptr;
    ZRef<CMemoryChunk> chunk = new CMemoryChunk;
    try {
        // One block of the entry's size, read straight from the file. The
        // file may have been cut since it was scanned.
        FileRange range(m_file->value, at->offset);
        if (chunk->LoadFrom(&range, at->size) != at->size)
            return nullptr;
    } catch (const ZException&) {
        return nullptr;
    }
    return chunk;
}

bool CPack::ReadEntryBytes(const SChunk& entry, std::uint32_t from, void* dst, std::uint32_t n)
{
    if (!m_file || from > entry.size || n > entry.size - from)
        return false;
    try {
        m_file->value.ReadExactAt(static_cast<std::uint64_t>(entry.offset) + from, dst, n);
    } catch (const ZException&) {
        return false;
    }
    return true;
}

CPackMan::CPackMan() : CPackMan(ToZ(GetModuleFolder()))
{
}

CPackMan::CPackMan(const ZXStringW& programFolder)
{
    const ZXStringW base = programFolder + u"\\";
    std::vector<ZXStringW> found = FindNames(ZXStringW::Formatted(u"%s\\DA?", programFolder.c_str()), true);
    // The search matches one character or none for '?': only three letters.
    std::erase_if(found, [](const ZXStringW& n) { return n.GetLength() != 3; });
    if (found.empty())
        DamagedFiles();
    if (found.size() == 1) {
        m_regionFolder = base + found.front();
    } else {
        static const char16_t* const known[] = {u"dak", u"DAK", u"dae", u"DAE", u"dat", u"DAT",
                                                u"dav", u"DAV", u"dai", u"DAI"};
        bool any = false;
        for (const ZXStringW& f : found)
            for (const char16_t* k : known)
                any = any || f.Compare(k) == 0;
        if (!any)
            DamagedFiles();
        std::vector<std::u16string> args;
        CommandLineToArgvW(GetCommandLineW().c_str(), args);
        if (args.size() < 2) {
            const std::u16string folder = ToU16String(programFolder);
            std::error_code ec;
            std::u16string cwd = platform::Utf8ToUtf16(std::filesystem::current_path(ec).string());
            StartProgram(folder + u"/Bootrex.exe", {u"Bootrex.exe"}, cwd);
            EndProcessNormally(0);
        }
        const std::u16string lang = args.size() > 3 ? args[3] : std::u16string();
        const char16_t* code = lang == u"thailand"    ? u"dat"
                               : lang == u"vietnam"   ? u"dav"
                               : lang == u"indonesia" ? u"dai"
                               : lang == u"english"   ? u"dae"
                                                      : u"dak";
        m_regionFolder = base + code;
    }
    for (const ZXStringW& name : FindNames(ZXStringW::Formatted(u"%s\\OBD?????.pak", m_regionFolder.c_str()), false)) {
        const int number = packformat::PackNumberOfFileName(name);
        if (number < 0)
            continue;
        ZRef<CPack> pack = new CPack;
        m_packs.SetAt(static_cast<unsigned>(number), pack);
        if (!pack->Open(m_regionFolder + u"\\" + name))
            break;
    }
    MarkStartupPhase("packs");
}

CPackMan::~CPackMan() = default;

void CPackMan::ResetInstance()
{
    ZSingletonLockGuard guard;
    delete Published();
}

ZRef<CMemoryChunk> CPackMan::Find(const ZXStringW& path)
{
    const ZXStringW lower = packformat::LowerAscii(path);
    ZRef<CPack> pack;
    if (!m_packs.Lookup(packformat::PackNumber(lower), pack) || !pack)
        return nullptr;
    return pack->ReadEntry(lower);
}

bool IsPackRelativeName(std::u16string_view name)
{
    if (name.empty() || name[0] == u'\\' || name[0] == u'/')
        return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && (name[i] == u':' || name[i] == 0))
            return false;
        if (i == name.size() || name[i] == u'\\' || name[i] == u'/') {
            if (name.substr(start, i - start) == u"..")
                return false;
            start = i + 1;
        }
    }
    return true;
}

ZXStringW DecodePackText(const std::uint8_t* b, std::uint32_t n)
{
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        ZXStringW s;
        // An odd last byte is not a unit and is dropped.
        const int units = static_cast<int>((n - 2) / 2);
        if (units > 0) {
            char16_t* p = s.GetBuffer(units, false);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(p, b + 2, 2 * static_cast<size_t>(units));
            } else {
                for (int i = 0; i < units; ++i)
                    p[i] = static_cast<char16_t>(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
            }
            s.ReleaseBuffer(units);
        }
        return s;
    }
    if (StartsWithUtf8Mark(b, n))
        return Convert(CP_UTF8, b + 3, n - 3);
    return Convert(CP_ACP, b, n);
}

int CPackMan::ReadText(const ZXStringW& path, ZXStringW& out)
{
    return ReadTextWith(path, out, nullptr);
}

int CPackMan::ReadText(const ZXStringW& path, ZXStringW& out, const PartRunner& run)
{
    return ReadTextWith(path, out, run ? &run : nullptr);
}

int CPackMan::ReadTextWith(const ZXStringW& path, ZXStringW& out, const PartRunner* run)
{
    out.Empty();
    if constexpr (std::endian::native == std::endian::little) {
        // A UTF-16 entry (the tables) is read straight into the string and
        // descrambled there: one buffer and no copy for the largest texts.
        // The scrambler's state runs on from the two mark bytes.
        const ZXStringW lower = packformat::LowerAscii(path);
        ZRef<CPack> pack;
        if (!m_packs.Lookup(packformat::PackNumber(lower), pack) || !pack)
            return 0;
        const CPack::SChunk* at = pack->Entries().Lookup(lower);
        if (!at)
            return 0;
        std::uint8_t mark[2];
        if (at->size >= 2 && pack->ReadEntryBytes(*at, 0, mark, 2)) {
            const ScramblerSettings& s = CurrentScramblerSettings();
            const std::uint32_t state = PackDescramble(mark, mark, 2, s.packDataSeed, s);
            if (mark[0] == 0xFF && mark[1] == 0xFE) {
                const std::uint32_t units = (at->size - 2) / 2;
                // An odd last byte is not a unit and is dropped, but must
                // still be there.
                std::uint8_t odd;
                if ((at->size & 1) && !pack->ReadEntryBytes(*at, at->size - 1, &odd, 1))
                    return 0;
                if (units == 0)
                    return 0;
                char16_t* p = out.GetBuffer(static_cast<int>(units), false);
                auto* body = reinterpret_cast<std::uint8_t*>(p);
                const std::uint32_t bodySize = 2 * units;
                // A large body is cut into pieces of whole units; each piece
                // starts the scrambler's state where the whole would have it.
                const int parts = run ? TextParts(bodySize) : 1;
                const std::uint32_t piece = ((bodySize - 1) / static_cast<std::uint32_t>(parts) + 2) & ~1u;
                std::atomic<bool> failed {false};
                const auto readPart = [&](int i) {
                    const std::uint32_t from = static_cast<std::uint32_t>(i) * piece;
                    if (from >= bodySize)
                        return;
                    const std::uint32_t n = std::min(piece, bodySize - from);
                    // Pieces read side by side: their pages are backed in
                    // one call each rather than faulted in one by one.
                    if (parts > 1)
                        platform::PopulateForWrite(body + from, n);
                    if (!pack->ReadEntryBytes(*at, 2 + from, body + from, n)) {
                        failed = true;
                        return;
                    }
                    PackDescramble(body + from, body + from, n, PackStateAfter(state, from, s), s);
                };
                try {
                    if (parts == 1)
                        readPart(0);
                    else
                        (*run)(parts, readPart);
                } catch (...) {
                    out.ReleaseBuffer(0);
                    out.Empty();
                    throw;
                }
                if (failed) {
                    out.ReleaseBuffer(0);
                    out.Empty();
                    return 0;
                }
                out.ReleaseBuffer(static_cast<int>(units));
                return out.GetLength();
            }
        }
    }
    ZRef<CMemoryChunk> chunk = Find(path);
    if (!chunk)
        return 0;
    const std::uint8_t* bytes = DescrambleInPlace(*chunk);
    if (!bytes)
        return 0;
    out = DecodePackText(bytes, chunk->GetLength());
    return out.GetLength();
}

int CPackMan::ReadScriptReference(ZXStringA& out)
{
    out.Empty();
    ZRef<CMemoryChunk> chunk = Find(u"lua\\reference.lua");
    if (!chunk)
        return 0;
    const std::uint8_t* bytes = DescrambleInPlace(*chunk);
    const std::uint32_t n = chunk->GetLength();
    if (!bytes || n <= 2 || !StartsWithUtf8Mark(bytes, n))
        return 0;
    out.Assign(reinterpret_cast<const char*>(bytes) + 3, static_cast<int>(n - 3));
    return out.GetLength();
}

int LoadUtf8TextFile(const ZXStringW& path, ZXStringA& out)
{
    out.Empty();
    ZRef<CMemoryChunk> chunk = new CMemoryChunk;
    try {
        ZFileStream f;
        f.OpenRead(path.c_str());
        chunk->CopyFrom(&f, 0);
    } catch (const ZException&) {
        return 0;
    }
    std::vector<std::uint8_t> bytes(chunk->GetLength());
    chunk->Seek(0, ZISeekableStream::kFromStart);
    chunk->ReadExact(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (!StartsWithUtf8Mark(bytes.data(), static_cast<std::uint32_t>(bytes.size())))
        return 0;
    out.Assign(reinterpret_cast<const char*>(bytes.data()) + 3, static_cast<int>(bytes.size() - 3));
    return out.GetLength();
}

void CreatePackManager()
{
    CPackMan::GetInstance();
}

int ReadPackText(const ZXStringW& path, std::u16string& out)
{
    ZXStringW text;
    CPackMan::GetInstance()->ReadText(path, text);
    out.assign(text.c_str(), static_cast<size_t>(text.GetLength()));
    return text.GetLength();
}

bool ReadPackEntry(const std::u16string& path, std::vector<std::uint8_t>& out)
{
    out.clear();
    CPackMan* packs = CPackMan::GetInstance();
    ZRef<CMemoryChunk> chunk = packs ? packs->Find(ToZ(path)) : nullptr;
    if (!chunk)
        return false;
    const std::uint8_t* bytes = DescrambleInPlace(*chunk);
    if (!bytes)
        return false;
    out.assign(bytes, bytes + chunk->GetLength());
    return true;
}
