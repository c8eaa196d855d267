#pragma once
// The headless input script: a small file of steps that drives the client
// where nobody sits at it (the main job). Steps, one a line ('#' starts a
// comment):
//   wait log <text>      until a log line containing the text was written
//   wait screen <layout> until the main screen's layout path is this one
//   key <virtual key>    a key press (decimal), posted to the game window
//   click <i> [<j> ...]  a left click in the middle of the pane at that
//                        path of child indexes under the main screen
//   sleep <ms>
//   quit                 asks the client to end
// Input goes through the window's message queue, the road real input takes.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CPane;

struct SInputStep {
    enum class Kind { WaitLog, WaitScreen, Key, Click, Sleep, Quit };
    Kind kind = Kind::Quit;
    std::string text;      // WaitLog (UTF-8), WaitScreen
    std::vector<int> path; // Click
    std::uint32_t value = 0; // Key, Sleep
};

// Parses a script; nullopt with the line's number and reason in `error`.
std::optional<std::vector<SInputStep>> ParseInputScript(std::string const& text, std::string& error);

// Once loaded it is the log's line sink until it is destroyed.
class CInputScript {
public:
    explicit CInputScript(std::vector<SInputStep> steps);
    ~CInputScript();
    // Runs the steps that can run now (called once a frame); `nowMs` is a
    // millisecond clock.
    void Step(std::uint32_t nowMs);
    bool Done() const { return m_next >= m_steps.size(); }
    std::size_t StepCount() const { return m_steps.size(); }
    // Log lines the waits look for (from any thread).
    void OnLogLine(std::string const& line);

private:
    bool RunStep(SInputStep const& s, std::uint32_t nowMs);

    std::vector<SInputStep> m_steps;
    std::size_t m_next = 0;
    std::optional<std::uint32_t> m_sleepUntil;
    std::mutex m_lock;
    std::vector<std::string> m_lines; // lines seen since the wait began
    std::size_t m_linesSeen = 0;
};

// The script named by OB2_INPUT_SCRIPT, installed as the log's line sink;
// null when none is named or it does not parse (logged).
std::unique_ptr<CInputScript> LoadInputScriptFromEnvironment();

// Where a script's click lands: the middle of the pane's layer, or false.
bool PaneCentre(CPane* pane, int& x, int& y);
