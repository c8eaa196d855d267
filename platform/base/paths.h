#pragma once
// Windows-style paths (backslashes, any letter case) to native ones.
#include <string>
#include <string_view>

namespace platform {

// The UTF-8, '/'-separated form of a path. Where a component does not exist
// under its exact name, it is matched case-insensitively against the folder's
// entries (the first match in byte order wins); components that match nothing
// are kept as written, so the result also names files about to be created.
// Drive letters are not interpreted.
std::string NativePath(std::u16string_view path);
std::string NativePathUtf8(std::string_view path);

// A path read from data (a pack, a list, a layout, a server message) resolved
// inside root, a native folder: the result is root + '/' + the NativePath of
// the path. Refused (false) when the path is empty, absolute, starts with a
// drive letter or a share ("C:", "\\host"), holds a ".." component or a NUL, or
// when a link on its way leads out of root; nothing is created.
bool ResolveInside(std::string_view root, std::u16string_view path, std::string& resolved);

// Case-insensitive match of a file name against a pattern with '*' (any
// run of characters) and '?' (one character). A pattern ending in ".*" also
// matches names without that extension ("*.*" matches every name).
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name);

// The character compared in case-insensitive file-name matches.
char16_t FoldCase(char16_t c);

}  // namespace platform
