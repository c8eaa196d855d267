#pragma once
// Starting other programs and ending this one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts the program at an absolute path with an argument vector (args[0]
// is what the program sees as its name) and does not wait for it. Never a
// shell, never a search of PATH or the current folder. A relative path is
// refused. workingDir empty keeps the current folder. True when started.
bool StartProgram(std::u16string const& path, std::vector<std::u16string> const& args,
                  std::u16string const& workingDir = {});

// Opens a web address with the desktop's handler; only http:// and https://
// addresses are opened. True when the handler was started.
bool ShellOpenUrl(std::u16string const& url);

// Test seam: replaces how programs are started (UTF-8 path, argument vector,
// working folder). An empty function puts posix_spawn back.
using ProgramSpawner = std::function<bool(std::string const& path, std::vector<std::string> const& args,
                                          std::string const& workingDir)>;
void SetProgramSpawner(ProgramSpawner spawner);

// The modification time of this program's file in 100-ns units since the
// Unix epoch; false when it cannot be read.
bool GetProgramFileTime(std::int64_t& time);

// Has this process sent SIGTERM when its parent ends, however the parent
// ends (a SIGKILL runs none of its traps). parent is the parent the caller
// was started by: false when that one has already ended (this process has
// another parent then), and the caller should end by itself.
bool StopWhenParentEnds(std::int64_t parent);

// Ending the process: quick skips static destructors and exit handlers
// (the C run-time's quick exit); normal runs them.
[[noreturn]] void ExitProcessQuick(int code);
[[noreturn]] void ExitProcessNormal(int code);

// Test seam: called before the process ends; a hook that throws lets a test
// observe the exit path without ending. Empty removes it.
using ExitHook = std::function<void(int code, bool quick)>;
void SetExitHook(ExitHook hook);
