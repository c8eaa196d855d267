#pragma once
// Paths the client builds the Windows way (backslashes) as the file system
// here takes them.
#include <string>

std::string PosixPath(std::u16string const& path);
