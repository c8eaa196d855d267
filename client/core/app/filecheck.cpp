#include "client/core/app/apppath.h"
#include "client/core/app/filecheck.h"

#include "client/core/app/appsettings.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/core/framework/zcrcfile.h"
#include "client/core/framework/zexception.h"
#include "platform/base/clocks.h"
#include "platform/base/handles.h"
#include "platform/base/paths.h"
#include "platform/base/sync.h"
#include "platform/base/utf.h"
#include "platform/msgbox/msgbox.h"
#include "platform/process/process.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Decimal, unsigned or with a leading '-'; a missing attribute reads 0.
DWORD ReadNumber(std::u16string const* v)
{
    if (!v)
        return 0;
    size_t i = 0;
    bool negative = false;
    if (i < v->size() && (*v)[i] == u'-') {
        negative = true;
        ++i;
    }
    DWORD n = 0;
    for (; i < v->size() && (*v)[i] >= u'0' && (*v)[i] <= u'9'; ++i)
        n = n * 10 + static_cast<DWORD>((*v)[i] - u'0');
    return negative ? static_cast<DWORD>(0u - n) : n;
}

std::mutex g_eraserLock;
CFileEraserThread* g_eraser = nullptr;
} // namespace

bool CFileCrcList::Load(SXmlElement const& doc)
{
    for (auto const& child : doc.children) {
        if (child.name != u"file")
            return false;
        std::u16string const* p = child.Attribute(u"path");
        std::u16string path = p ? *p : std::u16string();
        if (!m_paths.insert(path).second)
            return false;
        m_entries.emplace_back(path, FILEINFO {ReadNumber(child.Attribute(u"size")), ReadNumber(child.Attribute(u"crc"))});
    }
    return !doc.children.empty();
}

bool CFileCrcList::Measure(std::u16string const& path, bool withCrc, DWORD& size, DWORD& crc) const
{
    // The list comes from a pack: a path that leads out of the program
    // folder is never looked at, and counts as a damaged file.
    std::string inside;
    if (!platform::ResolveInside(PosixPath(m_base), path, inside)) {
        LogError("crc error: refused path outside the program folder:%s", platform::Utf16ToUtf8(path).c_str());
        return false;
    }
    fs::path full(inside);
    std::error_code ec;
    auto st = fs::status(full, ec);
    if (ec || !fs::is_regular_file(st)) {
        LogError("crc error:%s", platform::Utf16ToUtf8(path).c_str());
        return false;
    }
    size = static_cast<DWORD>(fs::file_size(full, ec));
    // Through the file stream: a file another program holds is waited for
    // (the stream retries a sharing violation), one that cannot be read
    // counts 0.
    crc = withCrc ? HashFileCrc32(platform::Utf8ToUtf16(inside).c_str()) : 0;
    return true;
}

bool CFileCrcList::Verify(std::u16string& badPath) const
{
    for (auto const& [path, info] : m_entries) {
        DWORD size = 0, crc = 0;
        if (!Measure(path, info.crc != 0, size, crc) || size != info.size || crc != info.crc) {
            badPath = path;
            return false;
        }
    }
    return true;
}

void CheckDataFiles()
{
    DWORD start = timeGetTime();
    int nation = GetNationCode();
    std::u16string_view page = nation == 3   ? appsettings::kDownloadPageJapan
                               : nation == 1 ? appsettings::kDownloadPageChina
                                             : appsettings::kDownloadPage;
    std::u16string text;
    ReadPackText(u"cfg\\filecrclist.xml", text);
    SXmlElement doc;
    ParseXmlDocument(text, doc); // a document that does not parse lists nothing
    CFileCrcList list(GetModuleFolder());
    list.Load(doc);
    std::u16string bad;
    if (list.Verify(bad)) {
        LogInfo("Elapsed time to check list : %d", static_cast<int>(timeGetTime() - start));
        return;
    }
    std::u16string message =
        Localized(u"손상된 파일이 있습니다.\n풀버전 다운로드 페이지로 이동하시겠습니까?\n") + u"(" + bad + u")";
    if (MessageBoxW(nullptr, message.c_str(), ProductTitle().c_str(), MB_YESNO) == IDYES)
        ShellOpenUrl(std::u16string(page));
    EndProcessNormally(0);
}

CFileEraserThread::CFileEraserThread(std::u16string folder) : m_folder(std::move(folder))
{
    std::lock_guard<std::mutex> g(g_eraserLock);
    g_eraser = this;
}

CFileEraserThread::~CFileEraserThread()
{
    if (HANDLE e = m_stop.exchange(nullptr))
        CloseHandle(e);
    std::lock_guard<std::mutex> g(g_eraserLock);
    if (g_eraser == this)
        g_eraser = nullptr;
}

DWORD CFileEraserThread::Run(DWORD, ZThreadStart* start)
{
    HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!e) {
        ReportStartFailure(start, static_cast<DWORD>(E_FAIL));
        return static_cast<DWORD>(-1);
    }
    m_stop = e;
    SignalStarted(start);
    if (!m_folder.empty() && WaitForSingleObject(e, 100) != WAIT_OBJECT_0)
        Erase();
    return 0;
}

void CFileEraserThread::Erase()
{
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec)
        return;
    EraseInsideProgramFolder(platform::Utf8ToUtf16(cwd.string()) + u"/" + m_folder);
}

bool EraseInsideProgramFolder(std::u16string const& folder)
{
    std::error_code ec;
    fs::path target = FsPath(folder).lexically_normal();
    fs::path program = fs::weakly_canonical(FsPath(GetModuleFolder()), ec);
    if (ec || program.empty())
        return false;
    // The target's own name is not resolved: a link is removed as a link.
    fs::path parent = fs::weakly_canonical(target.parent_path(), ec);
    if (ec || target.filename().empty() || target.filename() == "." || target.filename() == "..")
        return false;
    fs::path resolved = parent / target.filename();
    auto rel = resolved.lexically_relative(program);
    if (rel.empty() || *rel.begin() == ".." || rel == ".")
        return false;
    fs::remove_all(resolved, ec);
    return !fs::exists(fs::symlink_status(resolved, ec));
}

void StartFileEraser(std::u16string const& folder)
{
    auto* t = new CFileEraserThread(folder);
    if (!ZThread::Start(t, 0)) {
        delete t;
        LogError("Failed in initializing file-eraser thread");
        throw ZException(static_cast<std::uint32_t>(E_FAIL));
    }
    LogInfo("file eraser thread started");
}

CFileEraserThread* GetFileEraser()
{
    std::lock_guard<std::mutex> g(g_eraserLock);
    return g_eraser;
}

void StopFileEraser()
{
    CFileEraserThread* t = GetFileEraser();
    if (!t)
        return;
    if (HANDLE e = t->StopEvent()) {
        SetEvent(e);
        ZThread::Join(t);
    }
    delete t;
}
