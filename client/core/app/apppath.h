#pragma once
// Paths the client builds the Windows way (backslashes) as the file system
// here takes them.
#include <filesystem>
#include <string>

std::string PosixPath(std::u16string const& path);

// The same, as a std::filesystem path.
inline std::filesystem::path FsPath(std::u16string const& path) { return std::filesystem::path(PosixPath(path)); }
