#pragma once
// What a shell command prints, for tests that check us against a real tool.
#include <string>
#include <vector>

// Runs `command` through the shell and returns everything it writes to
// standard output (bytes as they come, binary included; standard error
// goes where the test's goes unless the command redirects it). With
// `status`, also how the shell ended: its exit code, 128 plus the signal
// number when a signal ended it (the shell's own convention), or -1 when
// the shell could not be started or waited for.
std::string CommandOutput(std::string const& command, int* status = nullptr);

// The text cut into lines, each with its line end kept; a last line
// without an end is a line too.
std::vector<std::string> OutputLines(std::string const& text);
