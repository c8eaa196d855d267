#pragma once
// The process command line. The program's main() hands its argument vector
// over once; the rest of the system reads the command line back as one text
// and splits it with the Windows rules, as the callers were written for.
#include <cstddef>
#include <string>
#include <vector>

void SetProcessArguments(int argc, char const* const* argv);
void SetProcessArguments(std::vector<std::u16string> const& args);

// The whole command line: every argument, quoted where it needs quoting.
std::u16string GetCommandLineW();

// Splits a command line with the Windows rules (blanks separate, double
// quotes group, backslashes escape only before a quote). An empty line gives
// no tokens. Returns false with ERROR_INVALID_PARAMETER for a null line.
bool CommandLineToArgvW(char16_t const* commandLine, std::vector<std::u16string>& args);

// Launch arguments handed over in a file instead of on the command line
// (where every user of the machine could read them): one argument a line
// (UTF-8, "\r\n" or "\n"). The file must be a regular file of this user that
// no other user may read or write; it is deleted once read, and also when
// it is refused for its permissions or length. False with the reason in
// `error` otherwise.
bool TakeArgumentsFromFile(char const* path, std::vector<std::u16string>& args, std::string& error);

// A settings file holding a secret: read whole when it is a regular file of
// this user that no other user may read or write and is at most maxBytes
// long (it is left in place). False with the reason in `error` otherwise.
bool ReadPrivateFile(char const* path, std::size_t maxBytes, std::string& text, std::string& error);
