#pragma once
// The headless input script: a small file of steps that drives the client
// where nobody sits at it (the main job). Steps, one a line ('#' starts a
// comment):
//   wait log <text>      until a log line containing the text was written
//                        after the line the last wait took; waits in a row
//                        take their lines in any order (each a line of its
//                        own): what they wait for, a server's answers and a
//                        popup, may come in either order
//   wait screen <layout> until the main screen's layout path is this one
//   key <virtual key>    a key press (decimal), posted to the game window
//   click <i> [<j> ...]  a left click in the middle of the pane at that
//                        path of child indexes under the main screen, once
//                        it and the panes above it are shown and enabled
//   click <finder> <arg> a left click on the pane a named finder gives for
//                        the argument, once there is one: "top" takes a
//                        path of child indexes under the topmost popup
//                        that has a pane there; "row" a row of a list,
//                        which has no pane of its own: "row <r> <i> ...",
//                        row r of the list at that path under the topmost
//                        popup that has a list there, else under the main
//                        screen; screens register
//                        others
//   point ...            as click, but the pointer only moves there (a
//                        hover, such as the one that opens a menu)
//   rclick ...           as click, with the right button (a context menu)
//   dclick ...           as click, pressed twice at once (a double click)
//   type <text>          the text's characters, one by one, to the focused
//                        edit (the log names only how many were typed)
//   sleep <ms>
//   mark <text>          logs "[InputScript] mark <text>": a point an
//                        outside watcher (a screenshot taker) waits for;
//                        "mark shot <name>", where a picture is taken, is
//                        logged once the screen has settled: a frame was
//                        found to show what the one before it showed (every
//                        fade and slide over), or, on a screen that never
//                        stands still (a live 3D view), after
//                        kShotSettleBoundMs
//   quit                 asks the client to end
// Input goes through the window's message queue, the road real input takes;
// after a step of the pointer the next steps wait for the next frame, by
// when the window has handled its messages.
// A step that waits (for a line, a screen, a pane to click) waits at most
// OB2_INPUT_STEP_SECONDS (300 unless set): then the script stops there,
// says so, and the client is asked to end (it ends as unfinished).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CPane;

struct SInputStep {
    enum class Kind { WaitLog, WaitScreen, WaitFile, Key, Click, Sleep, Quit, Type, Point, Mark, RightClick, Answer, DoubleClick, Press, Release, KeyDown, KeyUp, Fill, Seed };
    Kind kind = Kind::Quit;
    std::string text;      // WaitLog (UTF-8), WaitScreen, WaitFile (a path), Type (UTF-8), Mark, Answer (UTF-8), Fill (UTF-8)
    std::vector<int> path; // Click under the main screen
    std::string finder;    // Click through a finder, with `text` its argument
    std::uint32_t value = 0; // Key, KeyDown, KeyUp, Sleep, Seed; Answer: the box's answer
    int line = 0;            // in the script's file
};

// A step as a line of the script (a typed text only by its length).
std::string DescribeInputStep(SInputStep const& step);

// Parses a script; nullopt with the line's number and reason in `error`.
std::optional<std::vector<SInputStep>> ParseInputScript(std::string const& text, std::string& error);

// Once loaded it is the log's line sink until it is destroyed.
class CInputScript {
public:
    // How long a waiting step may wait unless OB2_INPUT_STEP_SECONDS says.
    static constexpr std::uint32_t kDefaultStepBoundMs = 300000;
    // How long a picture's mark waits for the screen to settle at most.
    static constexpr std::uint32_t kShotSettleBoundMs = 3000;
    explicit CInputScript(std::vector<SInputStep> steps, std::uint32_t stepBoundMs = kDefaultStepBoundMs);
    ~CInputScript();
    // Runs the steps that can run now (called once a frame); `nowMs` is a
    // millisecond clock. In a match (from the engine's tick reports, off
    // the main thread, which is parked in the match meanwhile) only the
    // steps that touch no pane run: waits for a line or a file, keys (held
    // ones too), typed text, sleeps and marks; the others wait for the
    // client's next frame.
    void Step(std::uint32_t nowMs, bool inMatch = false);
    bool Done() const { return m_next >= m_steps.size(); }
    // A step waited past its bound: the script stopped there.
    bool GaveUp() const { return m_gaveUp; }
    std::size_t StepCount() const { return m_steps.size(); }
    // "step N of M (line L: <step>)": the step the script waits at.
    std::string Position() const;
    // Log lines the waits look for (from any thread).
    void OnLogLine(std::string const& line);

private:
    bool RunStep(SInputStep const& s, std::uint32_t nowMs);
    bool ScreenSettled(std::uint32_t nowMs);

    friend std::unique_ptr<CInputScript> LoadInputScriptFromEnvironment();
    std::vector<SInputStep> m_steps;
    std::size_t m_next = 0;
    bool m_fromEnvironment = false;
    std::optional<std::uint32_t> m_sleepUntil;
    std::uint32_t m_stepBoundMs;
    std::optional<std::uint32_t> m_waitingSince; // the current step's first try
    bool m_gaveUp = false;
    bool m_inMatch = false;                  // the pass runs from a match's tick
    std::optional<std::uint32_t> m_settleSince; // a picture's mark's first look
    unsigned m_unchangedBefore = 0;
    std::mutex m_lock;
    std::mutex m_stepLock; // the main thread's frames and a match's ticks
    std::vector<std::string> m_lines; // lines seen since the wait began
    std::size_t m_linesSeen = 0;      // past the last line a wait took
    std::size_t m_waitRunFrom = 0;    // where the waits in a row look from
    bool m_inWaitRun = false;
    std::vector<std::size_t> m_waitRunTaken; // lines they took
};

// The script named by OB2_INPUT_SCRIPT, installed as the log's line sink;
// null when none is named or it does not parse (logged).
std::unique_ptr<CInputScript> LoadInputScriptFromEnvironment();

// A headless run is driven by its input script: when OB2_INPUT_SCRIPT names
// one, the run has done its job only once every step ran. Empty then (or
// without a script), else why not: where the script stopped, or that it
// never ran. The client ends with kInputScriptUnfinishedExitCode instead of
// 0 when this is not empty.
std::string InputScriptUnfinished();
constexpr int kInputScriptUnfinishedExitCode = 4;

// A named way for a script's click to find its pane: the pane for the
// argument, or null while there is none (the step waits).
using InputScriptFinder = std::function<CPane*(std::string const& argument)>;
void RegisterInputScriptFinder(std::string const& name, InputScriptFinder finder);
// A finder through the pane `first` picks under the root (the first shown
// pane of a kind), then the argument's child indexes under it ("3 1":
// child 1 of its child 3); none while that pane is hidden.
void RegisterPaneFinder(std::string const& name, CPane* (*first)(CPane* root));
// The pane at a path of child indexes under the pane a finder found ("3
// 1": child 1 of its child 3; the rest of `path`, read to its end, or the
// whole text), or null when a child is missing; the Shown forms give null
// too when the pane at the end is hidden.
CPane* AtChildPath(CPane* from, std::istream& path);
CPane* AtChildPath(CPane* from, std::string const& path);
CPane* ShownAtChildPath(CPane* from, std::istream& path);
CPane* ShownAtChildPath(CPane* from, std::string const& path);
// Goes through the visible panes directly under the root (the popups, then
// the screen), topmost first, and gives the first pane `find` gives for one.
CPane* FindFromTop(std::function<CPane*(CPane* popup)> const& find);

// Where a script's click lands: the middle of the pane's layer, or false.
bool PaneCentre(CPane* pane, int& x, int& y);
// A point of a row of a list on the root; false when the list has no such
// row or it is not in sight.
class CListCtrl;
bool ListRowCentre(CListCtrl* list, int row, int& x, int& y);
