#pragma once
// What a shell command prints, for tests that check us against a real tool.
#include <string>
#include <vector>

// Runs `command` through the shell and returns everything it writes to
// standard output (bytes as they come, binary included; standard error
// goes where the test's goes unless the command redirects it). Its
// standard input is empty: a tool that reads commands from there (ffmpeg
// does, unless told not to) would otherwise take whatever the test run's
// input holds, on a terminal or a pipe, as keys. With
// `status`, also how the shell ended: its exit code, 128 plus the signal
// number when a signal ended it (the shell's own convention), or -1 when
// the shell could not be started or waited for.
std::string CommandOutput(std::string const& command, int* status = nullptr);

// Runs `command` through the shell with nothing on its standard input and
// its output and errors dropped; true when it ended with code 0.
bool CommandSucceeds(std::string const& command);

// The text cut into lines, each with its line end kept; a last line
// without an end is a line too.
std::vector<std::string> OutputLines(std::string const& text);

// Runs a Python program (written to a temporary file) with `interpreter`
// and returns its output's lines without their line ends; `status` as for
// CommandOutput. The system's /usr/bin/python3 has scipy; "python3" on the
// path is whichever the shell finds.
std::vector<std::string> PythonOutputLines(std::string const& program, int* status = nullptr,
                                           std::string const& interpreter = "python3");
