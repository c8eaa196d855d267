#include "client/core/app/apppath.h"
#include "client/core/app/pack.h"

#include "client/core/app/appsettings.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/packformat.h"
#include "client/core/framework/crypto/scrambler.h"
#include "platform/base/utf.h"
#include "platform/cmdline/cmdline.h"
#include "platform/msgbox/msgbox.h"
#include "platform/process/process.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Why a scan stopped: the data ended inside an entry (keep what was read)
// or the file is damaged (the open fails).
enum class Scan { Ok, Short };

// Where the index is read from: the pack file, or memory (the fuzz target).
// A read that would pass the end fails and moves nothing.
struct Source {
    std::uint8_t const* data = nullptr; // memory, or
    std::FILE* file = nullptr;          // the file
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
    std::uint64_t Length() const { return size; }
    bool Read(void* out, std::uint64_t n)
    {
        if (n > size - std::min(pos, size))
            return false;
        if (data)
            std::memcpy(out, data + pos, n);
        else if (std::fseek(file, static_cast<long>(pos), SEEK_SET) != 0 || std::fread(out, 1, n, file) != n)
            return false;
        pos += n;
        return true;
    }
};

Scan ReadCompact(Source& src, std::int32_t& v)
{
    std::uint8_t b = 0;
    if (!src.Read(&b, 1))
        return Scan::Short;
    if (b != 0x80) {
        v = static_cast<std::int8_t>(b);
        return Scan::Ok;
    }
    std::uint8_t q[4];
    if (!src.Read(q, 4))
        return Scan::Short;
    v = static_cast<std::int32_t>(q[0] | (q[1] << 8) | (q[2] << 16) | (static_cast<std::uint32_t>(q[3]) << 24));
    return Scan::Ok;
}

bool ParseIndex(Source& src, std::uint16_t& version, std::unordered_map<std::u16string, CPack::SChunk>& entries)
{
    entries.clear();
    std::uint64_t const length = src.Length();
    if (length == 0)
        return false;
    std::int32_t magic = 0;
    if (ReadCompact(src, magic) != Scan::Ok || magic != packformat::kMagic)
        return false;
    std::uint8_t v[2];
    if (!src.Read(v, 2))
        return false;
    version = static_cast<std::uint16_t>(v[0] | (v[1] << 8));
    if (version > packformat::kMaxVersion)
        return false;
    ScramblerSettings const& settings = CurrentScramblerSettings();
    while (src.pos < length) {
        std::int32_t n = 0;
        Scan s = ReadCompact(src, n);
        if (s == Scan::Short)
            return true;
        // A count that no file of this length could hold is damage, not a
        // cut: the open fails.
        std::uint64_t bytes = version == 0 ? static_cast<std::uint64_t>(n) * 2 : static_cast<std::uint64_t>(n);
        if (n < 0 || bytes > length)
            return false;
        if (version == 1 && (n & 1))
            return false;
        std::u16string name(static_cast<size_t>(bytes / 2), u'\0');
        std::vector<std::uint8_t> raw(static_cast<size_t>(bytes));
        if (!src.Read(raw.data(), bytes))
            return true;
        if (version == 1)
            PackDescramble(raw.data(), raw.data(), raw.size(), settings.packNameSeed, settings);
        for (size_t i = 0; i < name.size(); ++i)
            name[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
        std::int32_t size = 0;
        if (ReadCompact(src, size) == Scan::Short)
            return true;
        if (size < 0 || static_cast<std::uint64_t>(size) > length)
            return false;
        std::uint64_t offset = src.pos;
        if (offset + static_cast<std::uint64_t>(size) + 4 > length)
            return true; // cut inside this entry
        src.pos += static_cast<std::uint64_t>(size);
        std::uint8_t trailer[4];
        if (!src.Read(trailer, 4))
            return true;
        if (offset > 0xFFFFFFFFu)
            return false;
        entries[name] = CPack::SChunk {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)};
    }
    return true;
}

std::mutex g_lock;
CPackMan* g_instance = nullptr;

[[noreturn]] void DamagedFiles()
{
    std::u16string text = Localized(u"손상된 파일이 있습니다.\n풀버전 다운로드 페이지로 이동하시겠습니까?");
    // Without packs the nation cannot be read: the default page.
    if (MessageBoxW(nullptr, text.c_str(), ProductTitle().c_str(), MB_YESNO) == IDYES)
        ShellOpenUrl(std::u16string(appsettings::kDownloadPage));
    ExitProcessNormal(0);
}
} // namespace

bool ParsePackIndex(std::uint8_t const* data, size_t size, std::uint16_t& version,
                    std::unordered_map<std::u16string, CPack::SChunk>& entries)
{
    Source src;
    src.data = data;
    src.size = size;
    return ParseIndex(src, version, entries);
}

CPack::~CPack()
{
    if (m_file)
        std::fclose(m_file);
}

bool CPack::Open(std::u16string const& path)
{
    if (m_file)
        return true;
    m_path = path;
    std::FILE* f = std::fopen(PosixPath(path).c_str(), "rb");
    if (!f)
        return false;
    std::error_code ec;
    auto size = fs::file_size(PosixPath(path), ec);
    Source src;
    src.file = f;
    src.size = ec ? 0 : static_cast<std::uint64_t>(size);
    std::uint16_t version = 255;
    if (!ParseIndex(src, version, m_entries)) {
        std::fclose(f);
        m_entries.clear();
        return false;
    }
    m_version = version;
    m_file = f;
    return true;
}

std::unique_ptr<PackBytes> CPack::ReadEntry(std::u16string const& name)
{
    if (!m_file)
        return nullptr;
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return nullptr;
    auto bytes = std::make_unique<PackBytes>(it->second.size);
    if (std::fseek(m_file, static_cast<long>(it->second.offset), SEEK_SET) != 0 ||
        std::fread(bytes->data(), 1, bytes->size(), m_file) != bytes->size())
        return nullptr;
    return bytes;
}

CPackMan* CPackMan::GetInstance()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (!g_instance)
        g_instance = new CPackMan(GetModuleFolder());
    return g_instance;
}

void CPackMan::ResetInstance()
{
    std::lock_guard<std::mutex> g(g_lock);
    delete g_instance;
    g_instance = nullptr;
}

CPackMan::CPackMan(std::u16string const& programFolder)
{
    std::u16string base = programFolder + u"/";
    std::vector<std::u16string> found;
    std::error_code ec;
    for (auto const& e : fs::directory_iterator(PosixPath(programFolder), ec)) {
        std::u16string name = platform::Utf8ToUtf16(e.path().filename().string());
        std::error_code ec2;
        // Names match as Windows patterns do: without regard to case.
        if (name.size() == 3 && packformat::LowerAscii(name.substr(0, 2)) == u"da" && e.is_directory(ec2))
            found.push_back(name);
    }
    if (found.empty())
        DamagedFiles();
    if (found.size() == 1) {
        m_regionFolder = base + found.front();
    } else {
        static char16_t const* const known[] = {u"dak", u"DAK", u"dae", u"DAE", u"dat", u"DAT",
                                                u"dav", u"DAV", u"dai", u"DAI"};
        bool any = false;
        for (auto const& f : found)
            for (auto const* k : known)
                any = any || f == k;
        if (!any)
            DamagedFiles();
        std::vector<std::u16string> args;
        CommandLineToArgvW(GetCommandLineW().c_str(), args);
        if (args.size() < 2) {
            std::u16string cwd = platform::Utf8ToUtf16(fs::current_path(ec).string());
            StartProgram(programFolder + u"/Bootrex.exe", {u"Bootrex.exe"}, cwd);
            ExitProcessNormal(0);
        }
        std::u16string lang = args.size() > 3 ? args[3] : std::u16string();
        std::u16string code = lang == u"thailand"    ? u"dat"
                              : lang == u"vietnam"   ? u"dav"
                              : lang == u"indonesia" ? u"dai"
                              : lang == u"english"   ? u"dae"
                                                     : u"dak";
        m_regionFolder = base + code;
    }
    std::vector<std::pair<std::u16string, int>> packs;
    for (auto const& e : fs::directory_iterator(PosixPath(m_regionFolder), ec)) {
        std::u16string name = platform::Utf8ToUtf16(e.path().filename().string());
        int number = packformat::PackNumberOfFileName(name);
        if (number >= 0)
            packs.emplace_back(name, number);
    }
    // A directory's order is the file system's; ours is by name.
    std::sort(packs.begin(), packs.end());
    for (auto const& [name, number] : packs) {
        auto pack = std::make_shared<CPack>();
        m_packs[static_cast<unsigned>(number)] = pack;
        if (!pack->Open(m_regionFolder + u"/" + name))
            break;
    }
}

std::unique_ptr<PackBytes> CPackMan::Find(std::u16string_view path)
{
    std::u16string lower = packformat::LowerAscii(path);
    auto it = m_packs.find(packformat::PackNumber(lower));
    if (it == m_packs.end())
        return nullptr;
    return it->second->ReadEntry(lower);
}

std::u16string DecodePackText(PackBytes const& b)
{
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        std::u16string s((b.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char16_t>(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
        return s;
    }
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return platform::Utf8ToUtf16(std::string_view(reinterpret_cast<char const*>(b.data()) + 3, b.size() - 3));
    // The system code page of this platform is UTF-8.
    return platform::Utf8ToUtf16(std::string_view(reinterpret_cast<char const*>(b.data()), b.size()));
}

int CPackMan::ReadText(std::u16string_view path, std::u16string& out)
{
    out.clear();
    auto bytes = Find(path);
    if (!bytes)
        return 0;
    ScramblerSettings const& s = CurrentScramblerSettings();
    PackDescramble(bytes->data(), bytes->data(), bytes->size(), s.packDataSeed, s);
    out = DecodePackText(*bytes);
    return static_cast<int>(out.size());
}

int CPackMan::ReadScriptReference(std::string& out)
{
    out.clear();
    auto bytes = Find(u"lua\\reference.lua");
    if (!bytes)
        return 0;
    ScramblerSettings const& s = CurrentScramblerSettings();
    PackDescramble(bytes->data(), bytes->data(), bytes->size(), s.packDataSeed, s);
    if (bytes->size() <= 2 || (*bytes)[0] != 0xEF || (*bytes)[1] != 0xBB || bytes->size() < 3 || (*bytes)[2] != 0xBF)
        return 0;
    out.assign(reinterpret_cast<char const*>(bytes->data()) + 3, bytes->size() - 3);
    return static_cast<int>(out.size());
}

int LoadUtf8TextFile(std::u16string const& path, std::string& out)
{
    out.clear();
    std::FILE* f = std::fopen(PosixPath(path).c_str(), "rb");
    if (!f)
        return 0;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    std::fclose(f);
    if (data.size() < 3 || data.compare(0, 3, "\xEF\xBB\xBF") != 0)
        return 0;
    out = data.substr(3);
    return static_cast<int>(out.size());
}

void CreatePackManager()
{
    CPackMan::GetInstance();
}

int ReadPackText(std::u16string_view path, std::u16string& out)
{
    return CPackMan::GetInstance()->ReadText(path, out);
}
