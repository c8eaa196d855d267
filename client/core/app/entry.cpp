#include "client/core/app/apppath.h"
#include "client/core/app/appsettings.h"
#include "client/core/app/startupmarks.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/crashhandler.h"
#include "client/core/app/nation.h"
#include "client/core/app/splash.h"
#include "client/core/framework/zexception.h"
#include "platform/base/sysinfo.h"
#include "platform/base/utf.h"
#include "platform/cmdline/cmdline.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"
#include "platform/window/shellwin.h"
#include "platform/window/window.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr char16_t kLauncherToken[] = u"patchingprocesscompleted";

void DeleteIfExists(std::u16string const& path)
{
    std::error_code ec;
    fs::remove(FsPath(path), ec);
}

// Starts a program of the installation: the file of that name in the
// program's own folder, by absolute path, with the command line's tokens
// as its argument vector; never through a shell or the current folder.
void StartInstalledProgram(std::u16string const& commandLine)
{
    std::vector<std::u16string> args;
    if (!CommandLineToArgvW(commandLine.c_str(), args) || args.empty())
        return;
    std::error_code ec;
    std::u16string cwd = platform::Utf8ToUtf16(fs::current_path(ec).string());
    StartProgram(GetModuleFolder() + u"/" + args[0], args, cwd);
}

// The keyboard's accessibility settings as the entry found them.
STICKYKEYS g_savedStickyKeys {sizeof(STICKYKEYS), 0};
TOGGLEKEYS g_savedToggleKeys {sizeof(TOGGLEKEYS), 0};
FILTERKEYS g_savedFilterKeys {sizeof(FILTERKEYS), 0, 0, 0, 0, 0};

// A feature that is off loses its shortcut key for the game, so that a
// held or repeated key during play cannot bring up its question; a feature
// the player switched on is left as it is.
template <class Record>
void WriteWithoutShortcut(UINT setAction, Record const& saved, DWORD onFlag, DWORD shortcutFlags)
{
    if (saved.dwFlags & onFlag)
        return;
    Record copy = saved;
    copy.dwFlags &= ~shortcutFlags;
    SystemParametersInfoW(setAction, sizeof copy, &copy, 0);
}
} // namespace

void SaveAccessibilityShortcutKeys()
{
    SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof g_savedStickyKeys, &g_savedStickyKeys, 0);
    SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof g_savedToggleKeys, &g_savedToggleKeys, 0);
    SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof g_savedFilterKeys, &g_savedFilterKeys, 0);
}

void SetAccessibilityShortcutKeys(bool restore)
{
    if (restore) {
        STICKYKEYS sticky = g_savedStickyKeys;
        TOGGLEKEYS toggle = g_savedToggleKeys;
        FILTERKEYS filter = g_savedFilterKeys;
        SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sticky, &sticky, 0);
        SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof toggle, &toggle, 0);
        SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof filter, &filter, 0);
        return;
    }
    WriteWithoutShortcut(SPI_SETSTICKYKEYS, g_savedStickyKeys, SKF_STICKYKEYSON, SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY);
    WriteWithoutShortcut(SPI_SETTOGGLEKEYS, g_savedToggleKeys, TKF_TOGGLEKEYSON, TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY);
    WriteWithoutShortcut(SPI_SETFILTERKEYS, g_savedFilterKeys, FKF_FILTERKEYSON, FKF_HOTKEYACTIVE | FKF_CONFIRMHOTKEY);
}

std::u16string const& GetCrashLogPath()
{
    static std::u16string const path = [] {
        std::u16string dir = GetSystemDirectoryW();
        for (auto& c : dir)
            if (c == u'/')
                c = u'\\';
        if (dir.empty() || dir.back() != u'\\')
            dir += u'\\';
        return dir + u"ob2statslog.ini";
    }();
    return path;
}

void CheckPortalArguments()
{
    if (!GetCommandLineArg(1).empty())
        return;
    std::u16string_view home =
        GetNationCode() == 3 ? appsettings::kPortalHomePageJapan : appsettings::kPortalHomePage;
    std::u16string text = ProductTitle() + Localized(u" 은 홈페이지(") + std::u16string(home) +
                          Localized(u")에서 실행해야 합니다.\n홈페이지를 방문하시겠습니까?");
    if (MessageBoxW(nullptr, text.c_str(), ProductTitle().c_str(), MB_YESNO) == IDYES)
        ShellOpenUrl(std::u16string(home));
    EndProcessNormally(0);
}

void CheckOperatingSystem()
{
    OSVERSIONINFOW version {};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version) && version.dwMajorVersion >= 5)
        return;
    std::u16string const text = ProductTitle() + Localized(u" 은 Windows 2000 이상에서만 실행 가능합니다.");
    MessageBoxW(nullptr, text.c_str(), ProductTitle().c_str(), MB_OK);
    EndProcessNormally(0);
}

int WinMain(HINSTANCE instance, HINSTANCE, char16_t const*, int)
{
    // 1. and 3. The heap mode and the window message filter have no
    // counterpart here: the allocator is the C library's, and any process
    // of the session may send the game window its messages.
    InitWindowing();
    // 2.
    SaveAccessibilityShortcutKeys();
    // A termination request closes the game window, which ends the main
    // loop and runs the shutdown as the window's close button does.
    RouteTerminationToWindows();
    std::u16string const dir = GetModuleFolder();
    // 4.
    DeleteIfExists(dir + u"\\data\\input\\devuser.dat");
    // 5.
    GetExceptionHandler().SetLogFile(GetCrashLogPath(), false, true);
    // 6.
    DeleteIfExists(dir + u"\\" + GetRegionFolderCode() + u"\\OBD320.pak");
    for (int n = 0; n <= 5; ++n) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "\\data\\t73__%d.fsh", n);
        DeleteIfExists(dir + platform::Utf8ToUtf16(buf));
    }
    // 7.
    StartInstalledProgram(u"Mendrun.exe");
    // 8.
    GetClientServices().LoadStringTable();
    GetClientServices().LoadRegionInfo();
    MarkStartupPhase("texts");
    // 9.
    CSplashThread::GetInstance();
    // 10.
    auto* app = new CClientApp;
    // 11.
    int nation = GetNationCode();
    if (nation == 1) {
        if (GetCommandLineArg(3) != kLauncherToken) {
            StartInstalledProgram(u"Bootrel.exe -patchingprocesscompleted ");
            ExitProcessQuick(0);
        }
    } else if (nation >= 4 && nation <= 7) {
        if (GetCommandLineArg(2) != kLauncherToken) {
            if (nation != 6) {
                StartInstalledProgram(u"Bootrel.exe");
            } else if (MessageBoxW(nullptr, u"홈페이지에서 로그인후에 게임을 실행시켜주시기바랍니다\n홈페이지로 이동하시겠습니까?",
                                   ProductTitle().c_str(), MB_YESNO) == IDYES) {
                ShellOpenUrl(std::u16string(appsettings::kPortalHomePageVietnam));
            }
            ExitProcessQuick(0);
        }
    } else if (nation != 0 && nation != 3) {
        MessageBoxW(nullptr, u"langproblem", nullptr, MB_OK);
    }
    // 12.
    try {
        app->StartUp(instance);
        SetAccessibilityShortcutKeys(false);
        app->MainLoop();
        SetAccessibilityShortcutKeys(true);
        app->ShutDown();
    } catch (ZException const& e) {
        CClientServices& s = GetClientServices();
        std::u16string const text = s.DescribeFatal(e.GetCode());
        bool shown = false;
        if (!text.empty() && s.HasPaneManager()) {
            s.ClearMigrationToken();
            shown = s.ShowOnMainScreen(text);
        }
        if (!shown)
            MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
        app->ShutDown();
        ExitProcessQuick(s.ProcessExitCode(0));
    }
    // 13.
    delete app;
    // The process ends next, with its exit handlers: the splash thread may
    // still be fading its window out.
    StopSplashWindow();
    return GetClientServices().ProcessExitCode(0);
}
