// The headless input script.
#include "client/ui/common/inputscript.h"

#include <algorithm>

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/listctrl.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"
#include "platform/imm/imm.h"
#include "platform/msgbox/msgbox.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "platform/window/winmsg.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr WPARAM kLeftButtonDown = 0x0001; // the left button's key-state bit
constexpr WPARAM kRightButtonDown = 0x0002;

std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

bool ParseNumber(std::string const& s, std::uint32_t& out)
{
    if (s.empty() || s.size() > 9)
        return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return true;
}

std::map<std::string, InputScriptFinder>& Finders()
{
    static std::map<std::string, InputScriptFinder> finders;
    return finders;
}

// Child indexes 0 to 255, at least one.
bool ParsePath(std::string const& text, std::vector<int>& path)
{
    std::istringstream parts(text);
    std::string p;
    while (parts >> p) {
        std::uint32_t v = 0;
        if (!ParseNumber(p, v) || v > 255)
            return false;
        path.push_back(static_cast<int>(v));
    }
    return !path.empty();
}

CPane* FollowPath(CPane* pane, std::vector<int> const& path)
{
    for (int index : path)
        pane = pane ? pane->GetChildByIndex(index) : nullptr;
    return pane;
}

bool IsWithin(CPane* pane, CPane* ancestor)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (p == ancestor)
            return true;
    return false;
}

// The dialog that holds the script's presses while its nested loop runs.
// From a dialog's end until its loop has returned, the loop's return drops
// every window message still queued: any press waits. While a message box
// runs it holds the capture, so a press on a pane behind it lands on the
// box and does nothing there (a box is answered from its own buttons or
// keys): a press for a pane behind it waits. Other modal popups are left
// their presses outside them (a pointer or a click leaving one closes it).
// Null when presses go where they point.
COBDialog* PressesHeldBy()
{
    COBDialog* run = COBDialog::InnermostModalRun();
    if (!run || !run->IsInModalLoop())
        return run;
    if (!dynamic_cast<COBMsgModalDlg*>(run))
        return nullptr;
    CCaptureParentPane* parent = run->FindCaptureParent();
    return parent && !parent->Captures().empty() && parent->Captures().back() == run ? run : nullptr;
}

// Shown and enabled, with every pane above it.
// Whether a press there reaches the pane: the pane manager hands a press on
// only through panes that take input, so a pane whose ancestor awaits a
// reply, is locked or is still fading in drops it. A script waits for that
// to pass instead of losing the click.
bool TakesInput(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (!p->IsInputActive())
            return false;
    // A press under another capture parent than the dialog's is not
    // redirected to it.
    if (COBDialog* held = PressesHeldBy())
        if (!held->IsInModalLoop() || (IsWithin(pane, held->FindCaptureParent()) && !IsWithin(pane, held)))
            return false;
    return pane != nullptr;
}

} // namespace

void RegisterInputScriptFinder(std::string const& name, InputScriptFinder finder)
{
    Finders()[name] = std::move(finder);
}

void RegisterPaneFinder(std::string const& name, CPane* (*first)(CPane* root))
{
    RegisterInputScriptFinder(name, [first](std::string const& argument) -> CPane* {
        CPane* root = CPaneMan::PublishedRoot();
        return ShownAtChildPath(root ? first(root) : nullptr, argument);
    });
}

CPane* AtChildPath(CPane* from, std::istream& path)
{
    for (int i; from && path >> i;)
        from = from->GetChildByIndex(i);
    return from;
}

CPane* AtChildPath(CPane* from, std::string const& path)
{
    std::istringstream in(path);
    return AtChildPath(from, in);
}

CPane* ShownAtChildPath(CPane* from, std::istream& path)
{
    CPane* p = AtChildPath(from, path);
    return p && p->IsVisible() ? p : nullptr;
}

CPane* ShownAtChildPath(CPane* from, std::string const& path)
{
    std::istringstream in(path);
    return ShownAtChildPath(from, in);
}

namespace {

int LayerDepth(CPane* pane)
{
    IOBPaneLayer* l = pane ? pane->GetLayer() : nullptr;
    return l ? l->GetDepth() : -1;
}

} // namespace

CPane* FindFromTop(std::function<CPane*(CPane* popup)> const& find)
{
    // The running box that holds the presses comes first, wherever its
    // depth puts it among the root's children (it stands below the main
    // bar).
    if (COBDialog* held = PressesHeldBy(); held && held->IsInModalLoop())
        if (CPane* found = find(held))
            return found;
    CPane* root = CPaneMan::PublishedRoot();
    COBDialog* run = COBDialog::InnermostModalRun();
    CPane* top = run && run->IsInModalLoop() ? run : nullptr;
    while (top && top->GetParent() != root)
        top = top->GetParent();
    if (!root || !top || !top->IsVisible())
        return FindFromTopmost(root, true, find);
    // Any other dialog running its loop (a notice a handler opened) is what
    // the user sees on top, though a child of a greater depth (the main bar
    // over the popups of depth 2) stands after it among the root's
    // children: those come after the dialog. What the dialog opened at its
    // depth or below still comes first.
    const int depth = LayerDepth(top);
    std::vector<ZRef<CPane>> const children = root->Children();
    std::vector<CPane*> order, deeper;
    auto it = children.rbegin();
    for (; it != children.rend() && it->get() != top; ++it)
        if (*it && (*it)->IsVisible())
            (LayerDepth(it->get()) > depth ? deeper : order).push_back(it->get());
    order.push_back(top);
    order.insert(order.end(), deeper.begin(), deeper.end());
    for (it = it == children.rend() ? it : std::next(it); it != children.rend(); ++it)
        if (*it && (*it)->IsVisible())
            order.push_back(it->get());
    for (CPane* popup : order)
        if (CPane* found = find(popup))
            return found;
    return nullptr;
}

std::optional<std::vector<SInputStep>> ParseInputScript(std::string const& text, std::string& error)
{
    std::vector<SInputStep> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));
        SInputStep s;
        s.line = number;
        auto fail = [&](char const* why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (word == "wait") {
            const std::size_t sp = rest.find(' ');
            const std::string what = rest.substr(0, sp);
            s.text = sp == std::string::npos ? std::string() : Trim(rest.substr(sp + 1));
            if (s.text.empty())
                return fail("wait needs what to wait for");
            if (what == "log")
                s.kind = SInputStep::Kind::WaitLog;
            else if (what == "screen")
                s.kind = SInputStep::Kind::WaitScreen;
            else if (what == "file")
                s.kind = SInputStep::Kind::WaitFile;
            else
                return fail("wait log, wait screen or wait file");
        } else if (word == "seed") {
            // "seed <n>": the client's random generator starts again from n
            // as the next press is taken, so the draw that press makes comes
            // out the same on every run.
            s.kind = SInputStep::Kind::Seed;
            if (!ParseNumber(rest, s.value))
                return fail("a decimal number is needed");
        } else if (word == "key" || word == "sleep" || word == "keydown" || word == "keyup") {
            // keydown/keyup: the key held in the keyboard state between the
            // two, as a user holds it (the match reads its keys from there).
            s.kind = word == "key"       ? SInputStep::Kind::Key
                     : word == "keydown" ? SInputStep::Kind::KeyDown
                     : word == "keyup"   ? SInputStep::Kind::KeyUp
                                         : SInputStep::Kind::Sleep;
            if (!ParseNumber(rest, s.value))
                return fail("a decimal number is needed");
        } else if (word == "click" || word == "point" || word == "rclick" || word == "dclick" || word == "mousedown" ||
                   word == "mouseup") {
            s.kind = word == "click"     ? SInputStep::Kind::Click
                     : word == "rclick"  ? SInputStep::Kind::RightClick
                     : word == "dclick"  ? SInputStep::Kind::DoubleClick
                     : word == "mousedown" ? SInputStep::Kind::Press
                     : word == "mouseup" ? SInputStep::Kind::Release
                                         : SInputStep::Kind::Point;
            const std::size_t sp = rest.find(' ');
            const std::string first = rest.substr(0, sp);
            if (!first.empty() && (first[0] < '0' || first[0] > '9')) {
                // A finder's name; the finders are known once the screens
                // registered theirs, so it is looked up when the step runs.
                s.finder = first;
                s.text = sp == std::string::npos ? std::string() : Trim(rest.substr(sp + 1));
                if (s.text.empty())
                    return fail("click through a finder needs its argument");
                if ((s.finder == "top" || s.finder == "row") && !ParsePath(s.text, s.path))
                    return fail("child indexes are 0 to 255");
                if (s.finder == "row" && s.path.size() < 2)
                    return fail("row needs the row and the list's path");
            } else if (!ParsePath(rest, s.path)) {
                return fail(rest.empty() ? "click needs a pane path" : "child indexes are 0 to 255");
            }
        } else if (word == "type") {
            s.kind = SInputStep::Kind::Type;
            // The rest of the line as it stands, inner spaces kept.
            s.text = rest;
            if (s.text.empty())
                return fail("type needs a text");
        } else if (word == "answer") {
            // "answer ok|yes|no|cancel <text>": the next headless message
            // box whose text holds <text> gets that answer.
            s.kind = SInputStep::Kind::Answer;
            const std::size_t sp = rest.find(' ');
            const std::string how = rest.substr(0, sp);
            s.text = sp == std::string::npos ? std::string() : Trim(rest.substr(sp + 1));
            s.value = how == "ok" ? IDOK : how == "yes" ? IDYES : how == "no" ? IDNO : how == "cancel" ? IDCANCEL : 0;
            if (!s.value || s.text.empty())
                return fail("answer needs ok, yes, no or cancel and a text");
        } else if (word == "fill") {
            // "fill <text>": the next headless edit dialog takes the text
            // in its field before it is answered.
            s.kind = SInputStep::Kind::Fill;
            s.text = rest;
            if (s.text.empty())
                return fail("fill needs a text");
        } else if (word == "mark") {
            s.kind = SInputStep::Kind::Mark;
            s.text = rest;
            if (s.text.empty())
                return fail("mark needs a text");
        } else if (word == "quit") {
            s.kind = SInputStep::Kind::Quit;
            if (!rest.empty())
                return fail("quit takes nothing");
        } else {
            return fail("unknown step");
        }
        steps.push_back(std::move(s));
    }
    return steps;
}

namespace {

// The environment's script: live while it runs, then where it stopped.
// (The text is never destroyed: the exit code is asked for at exit.)
std::mutex g_outcomeLock;
bool g_loadTried = false;
CInputScript const* g_live = nullptr;
std::string& Stopped()
{
    static auto* text = new std::string;
    return *text;
}

// OB2_INPUT_STEP_SECONDS: a whole number of seconds above 0, else the default.
std::uint32_t StepBoundFromEnvironment()
{
    char const* v = std::getenv("OB2_INPUT_STEP_SECONDS");
    char* end = nullptr;
    const unsigned long seconds = v && *v ? std::strtoul(v, &end, 10) : 0;
    if (!seconds || *end || seconds > 24ul * 3600)
        return CInputScript::kDefaultStepBoundMs;
    return static_cast<std::uint32_t>(seconds * 1000);
}

} // namespace

std::string DescribeInputStep(SInputStep const& s)
{
    std::string path;
    for (int i : s.path)
        path += (path.empty() ? "" : " ") + std::to_string(i);
    switch (s.kind) {
    case SInputStep::Kind::WaitLog: return "wait log " + s.text;
    case SInputStep::Kind::WaitScreen: return "wait screen " + s.text;
    case SInputStep::Kind::WaitFile: return "wait file " + s.text;
    case SInputStep::Kind::Key: return "key " + std::to_string(s.value);
    case SInputStep::Kind::KeyDown: return "keydown " + std::to_string(s.value);
    case SInputStep::Kind::KeyUp: return "keyup " + std::to_string(s.value);
    case SInputStep::Kind::Click: return "click " + (s.finder.empty() ? path : s.finder + " " + s.text);
    case SInputStep::Kind::Point: return "point " + (s.finder.empty() ? path : s.finder + " " + s.text);
    case SInputStep::Kind::RightClick: return "rclick " + (s.finder.empty() ? path : s.finder + " " + s.text);
    case SInputStep::Kind::DoubleClick: return "dclick " + (s.finder.empty() ? path : s.finder + " " + s.text);
    case SInputStep::Kind::Press: return "mousedown " + (s.finder.empty() ? path : s.finder + " " + s.text);
    case SInputStep::Kind::Release: return "mouseup " + (s.finder.empty() ? path : s.finder + " " + s.text);
    case SInputStep::Kind::Sleep: return "sleep " + std::to_string(s.value);
    case SInputStep::Kind::Type: return "type (" + std::to_string(platform::Utf8ToUtf16(s.text).size()) + " characters)";
    case SInputStep::Kind::Quit: return "quit";
    case SInputStep::Kind::Mark: return "mark " + s.text;
    case SInputStep::Kind::Answer: return "answer " + std::to_string(s.value) + " " + s.text;
    case SInputStep::Kind::Fill: return "fill (" + std::to_string(platform::Utf8ToUtf16(s.text).size()) + " characters)";
    case SInputStep::Kind::Seed: return "seed " + std::to_string(s.value);
    }
    return {};
}

CInputScript::CInputScript(std::vector<SInputStep> steps, std::uint32_t stepBoundMs)
    : m_steps(std::move(steps)), m_stepBoundMs(stepBoundMs)
{
}

CInputScript::~CInputScript()
{
    CLog::SetLineSink(nullptr);
    if (m_fromEnvironment) {
        std::lock_guard<std::mutex> g(g_outcomeLock);
        g_live = nullptr;
        if (!Done())
            Stopped() = "the input script stopped at " + Position();
    }
}

std::string CInputScript::Position() const
{
    if (Done())
        return "its end";
    SInputStep const& s = m_steps[m_next];
    return "step " + std::to_string(m_next + 1) + " of " + std::to_string(m_steps.size()) + " (line " +
           std::to_string(s.line) + ": " + DescribeInputStep(s) + ")";
}

std::string InputScriptUnfinished()
{
    char const* path = std::getenv("OB2_INPUT_SCRIPT");
    if (!path || !*path)
        return {};
    std::lock_guard<std::mutex> g(g_outcomeLock);
    if (g_live)
        return g_live->Done() ? std::string() : "the input script stopped at " + g_live->Position();
    if (!g_loadTried)
        return "the client ended before it read its input script";
    return Stopped();
}

void CInputScript::OnLogLine(std::string const& line)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_lines.push_back(line);
}

bool PaneCentre(CPane* pane, int& x, int& y)
{
    IOBPaneLayer* l = pane ? pane->GetLayer() : nullptr;
    if (!l || !l->GetPosVec())
        return false;
    // A layer's position is its parent's: a pane deeper than the screen's
    // children lies where the chain of its ancestors puts it.
    const PANERECT r = pane->GetRectOnRoot();
    x = (r.left + r.right) / 2;
    y = (r.top + r.bottom) / 2;
    return true;
}

bool ListRowCentre(CListCtrl* list, int row, int& x, int& y)
{
    if (!list || row < 0 || row >= list->ItemCount())
        return false;
    // Where the list's own hit test puts the row (plain and custom-drawn
    // rows differ in height and start), at the middle of the text's side.
    const PANERECT on = list->GetRectOnRoot();
    const int width = on.right - on.left, height = on.bottom - on.top;
    const int across = width / 3;
    int first = -1, last = -1;
    for (int at = 0; at < height; ++at)
        if (list->HitTest(across, at) == row) {
            if (first < 0)
                first = at;
            last = at;
        }
    if (first < 0)
        return false; // scrolled out of sight
    x = on.left + across;
    y = on.top + (first + last) / 2;
    return true;
}

bool CInputScript::RunStep(SInputStep const& s, std::uint32_t nowMs)
{
    CClientApp* app = GetClientApp();
    HWND window = app ? app->MainWindow() : nullptr;
    switch (s.kind) {
    case SInputStep::Kind::WaitLog: {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_inWaitRun) {
            m_inWaitRun = true;
            m_waitRunFrom = m_linesSeen;
            m_waitRunTaken.clear();
        }
        for (std::size_t i = m_waitRunFrom; i < m_lines.size(); ++i) {
            if (m_lines[i].find(s.text) == std::string::npos ||
                std::find(m_waitRunTaken.begin(), m_waitRunTaken.end(), i) != m_waitRunTaken.end())
                continue;
            m_waitRunTaken.push_back(i);
            m_linesSeen = std::max(m_linesSeen, i + 1);
            return true;
        }
        return false;
    }
    case SInputStep::Kind::WaitScreen: {
        auto* screen = dynamic_cast<CPartedPane*>(GetMainScreen());
        return screen && screen->IsVisible() && platform::Utf16ToUtf8(screen->LayoutPath()) == s.text;
    }
    case SInputStep::Kind::WaitFile: {
        // Another program (a screen grabber) says it is done with what the
        // window shows by making the file.
        std::error_code e;
        return std::filesystem::exists(s.text, e);
    }
    case SInputStep::Kind::Key:
        LogInfo("[InputScript] key %u", s.value);
        PostMessageW(window, WM_KEYDOWN, s.value, 0);
        PostMessageW(window, WM_KEYUP, s.value, 0);
        return true;
    case SInputStep::Kind::KeyDown:
    case SInputStep::Kind::KeyUp: {
        const bool down = s.kind == SInputStep::Kind::KeyDown;
        LogInfo("[InputScript] key %u %s", s.value, down ? "down" : "up");
        if (!HoldInputKey(int(s.value), down))
            LogError("[InputScript] no key gives virtual key %u", s.value);
        PostMessageW(window, down ? WM_KEYDOWN : WM_KEYUP, s.value, 0);
        return true;
    }
    case SInputStep::Kind::Point:
    case SInputStep::Kind::Press:
    case SInputStep::Kind::Release:
    case SInputStep::Kind::RightClick:
    case SInputStep::Kind::DoubleClick:
    case SInputStep::Kind::Click: {
        CPane* pane = nullptr;
        int x = 0, y = 0;
        const bool row = s.finder == "row";
        if (s.finder.empty()) {
            pane = FollowPath(GetMainScreen(), s.path);
        } else if (s.finder == "top") {
            pane = FindFromTop([&s](CPane* popup) { return FollowPath(popup, s.path); });
        } else if (row) {
            // "row <r> <path>": the first number is the row, the rest the
            // list's path.
            const std::vector<int>& path = s.path;
            const std::vector<int> listPath(path.begin() + 1, path.end());
            auto* list = dynamic_cast<CListCtrl*>(
                FindFromTop([&listPath](CPane* popup) -> CPane* {
                    return dynamic_cast<CListCtrl*>(FollowPath(popup, listPath));
                }));
            // A list of the main screen (a combo's drop list there).
            if (!list)
                list = dynamic_cast<CListCtrl*>(FollowPath(GetMainScreen(), listPath));
            if (!TakesInput(list) || !ListRowCentre(list, path[0], x, y))
                return false; // not there yet
        } else {
            auto found = Finders().find(s.finder);
            if (found == Finders().end()) {
                LogError("[InputScript] no finder \"%s\": the script stops", s.finder.c_str());
                m_next = m_steps.size();
                return false;
            }
            pane = found->second(s.text);
        }
        if (!row && (!TakesInput(pane) || !PaneCentre(pane, x, y)))
            return false; // not there yet, or not taking presses yet
        // The left button held down, or let go, apart (a press and hold).
        if (s.kind == SInputStep::Kind::Press || s.kind == SInputStep::Kind::Release) {
            const bool down = s.kind == SInputStep::Kind::Press;
            LogInfo("[InputScript] %s at %d,%d", down ? "press" : "release", x, y);
            const LPARAM at = static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF));
            PostMessageW(window, WM_MOUSEMOVE, down ? 0 : kLeftButtonDown, at);
            PostMessageW(window, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? kLeftButtonDown : 0, at);
            return true;
        }
        const bool twice = s.kind == SInputStep::Kind::DoubleClick;
        const bool press = s.kind == SInputStep::Kind::Click || twice;
        const bool right = s.kind == SInputStep::Kind::RightClick;
        LogInfo("[InputScript] %s at %d,%d", twice ? "double click" : press ? "click" : right ? "right click" : "point", x, y);
        const LPARAM at = static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF));
        if (right) {
            PostMessageW(window, WM_MOUSEMOVE, 0, at);
            PostMessageW(window, WM_RBUTTONDOWN, kRightButtonDown, at);
            PostMessageW(window, WM_RBUTTONUP, 0, at);
            return true;
        }
        if (!press) {
            PostMessageW(window, WM_MOUSEMOVE, 0, at);
            return true;
        }
        // The pointer moves there first, as a hand's would: a button takes
        // a press only where the mouse is over it.
        PostMessageW(window, WM_MOUSEMOVE, 0, at);
        PostMessageW(window, WM_LBUTTONDOWN, kLeftButtonDown, at);
        PostMessageW(window, WM_LBUTTONUP, 0, at);
        // A double click: the second press at once, as one message batch,
        // so slow frames cannot part the two beyond the double-click time.
        if (twice) {
            PostMessageW(window, WM_LBUTTONDOWN, kLeftButtonDown, at);
            PostMessageW(window, WM_LBUTTONUP, 0, at);
        }
        return true;
    }
    case SInputStep::Kind::Sleep:
        if (!m_sleepUntil)
            m_sleepUntil = nowMs + s.value;
        if (static_cast<std::int32_t>(nowMs - *m_sleepUntil) < 0)
            return false;
        m_sleepUntil.reset();
        return true;
    case SInputStep::Kind::Type: {
        // Text typed while the focused edit does not take input (a reply
        // awaited above it, still fading in) would be dropped: wait for it.
        if (CPaneMan* pm = CPaneMan::Published())
            if (CPane* focus = pm->GetFocus(); focus && !TakesInput(focus))
                return false;
        // The text may be a password: only its length is logged.
        const std::u16string units = platform::Utf8ToUtf16(s.text);
        LogInfo("[InputScript] typed %zu characters", units.size());
        // Through the input method as a commit, as a keyboard's text comes:
        // printable ASCII as characters, anything else (Hangul) as a
        // finished composition, which the edits take and WM_CHAR is not.
        for (const platform::SImeMessage& m : platform::ImeFromCommit(units))
            PostMessageW(window, m.message, m.wParam, m.lParam);
        return true;
    }
    case SInputStep::Kind::Mark:
        if (s.text.rfind("shot ", 0) == 0 && !ScreenSettled(nowMs))
            return false;
        LogInfo("[InputScript] mark %s", s.text.c_str());
        return true;
    case SInputStep::Kind::Answer: {
        // Once: the box answered, the boxes go back to their default.
        const std::u16string want = platform::Utf8ToUtf16(s.text);
        const int answer = static_cast<int>(s.value);
        SetMessageBoxResponder([want, answer](std::u16string_view text, std::u16string_view, UINT) {
            if (text.find(want) == std::u16string_view::npos)
                return -1;
            SetMessageBoxResponder(nullptr);
            return answer;
        });
        LogInfo("[InputScript] answer %d armed", answer);
        return true;
    }
    case SInputStep::Kind::Fill: {
        // Only the length is logged, as for typed text.
        std::u16string text = platform::Utf8ToUtf16(s.text);
        LogInfo("[InputScript] fill of %zu characters armed", text.size());
        SetHeadlessEditText(std::move(text));
        return true;
    }
    case SInputStep::Kind::Seed: {
        // Seeded as the next press is taken, not now: a timer due in this
        // pass (a 3D view's idle pose) would draw from it first.
        const std::uint32_t seed = s.value;
        RunAtNextLeftPress([seed] {
            SeedRandom(seed);
            LogInfo("[InputScript] random generator seeded with %u", seed);
        });
        LogInfo("[InputScript] seed %u armed for the next press", seed);
        return true;
    }
    case SInputStep::Kind::Quit:
        LogInfo("[InputScript] quit");
        RequestAppQuit();
        return true;
    }
    return true;
}

bool CInputScript::ScreenSettled(std::uint32_t nowMs)
{
    // A match's frames are the engine's: its picture is taken as it comes.
    COBGraph* graph = COBGraph::Instance();
    if (m_inMatch || !graph || !graph->IsInitialised())
        return true;
    if (!m_settleSince) {
        m_settleSince = nowMs;
        m_unchangedBefore = graph->UnchangedFrames();
        return false;
    }
    if (graph->UnchangedFrames() == m_unchangedBefore && nowMs - *m_settleSince < kShotSettleBoundMs)
        return false;
    m_settleSince.reset();
    return true;
}

namespace {
bool RunsInMatch(SInputStep::Kind kind)
{
    using K = SInputStep::Kind;
    return kind == K::WaitLog || kind == K::WaitFile || kind == K::Key || kind == K::KeyDown || kind == K::KeyUp ||
           kind == K::Type || kind == K::Sleep || kind == K::Mark;
}

// The pointer's steps: what they press or point at changes only once the
// window has handled their messages.
bool IsPointerStep(SInputStep::Kind kind)
{
    using K = SInputStep::Kind;
    return kind == K::Click || kind == K::Point || kind == K::RightClick || kind == K::DoubleClick || kind == K::Press ||
           kind == K::Release;
}
} // namespace

void CInputScript::Step(std::uint32_t nowMs, bool inMatch)
{
    std::lock_guard<std::mutex> stepping(m_stepLock);
    if (m_gaveUp)
        return;
    m_inMatch = inMatch;
    while (m_next < m_steps.size()) {
        if (inMatch && !RunsInMatch(m_steps[m_next].kind))
            break;
        if (RunStep(m_steps[m_next], nowMs)) {
            const bool pointer = IsPointerStep(m_steps[m_next].kind);
            if (m_steps[m_next].kind != SInputStep::Kind::WaitLog)
                m_inWaitRun = false;
            ++m_next;
            m_waitingSince.reset();
            // The next step looks at the screen the press leaves: text typed
            // at once would be aimed at the focus before the press moved it
            // (to a field still fading in, which drops it). The press's
            // messages are handled before the next frame's steps.
            if (pointer)
                break;
            continue;
        }
        // A sleep ends by itself; every other step that is not done yet
        // waits for something the client may never do.
        if (m_next >= m_steps.size() || m_steps[m_next].kind == SInputStep::Kind::Sleep)
            break;
        if (!m_waitingSince)
            m_waitingSince = nowMs;
        else if (nowMs - *m_waitingSince >= m_stepBoundMs) {
            m_gaveUp = true;
            LogError("[InputScript] %s not done within %u s: the script stops", Position().c_str(), m_stepBoundMs / 1000);
            RequestAppQuit();
        }
        break;
    }
}

std::unique_ptr<CInputScript> LoadInputScriptFromEnvironment()
{
    char const* path = std::getenv("OB2_INPUT_SCRIPT");
    if (!path || !*path)
        return nullptr;
    std::ifstream f(path, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    std::string error;
    auto steps = f ? ParseInputScript(text.str(), error) : std::nullopt;
    if (!f)
        error = "cannot read it";
    std::unique_ptr<CInputScript> script;
    if (steps) {
        script = std::make_unique<CInputScript>(std::move(*steps), StepBoundFromEnvironment());
        script->m_fromEnvironment = true;
    }
    {
        std::lock_guard<std::mutex> g(g_outcomeLock);
        g_loadTried = true;
        g_live = script.get();
        Stopped() = script ? std::string() : "the input script did not load: " + error;
    }
    if (!script) {
        LogError("[InputScript] %s: %s", path, error.c_str());
        return nullptr;
    }
    CInputScript* raw = script.get();
    CLog::SetLineSink([raw](int, std::string const& line) { raw->OnLogLine(line); });
    LogInfo("[InputScript] %zu steps from %s", raw->StepCount(), path);
    return script;
}
