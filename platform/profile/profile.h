#pragma once
// Private-profile (ini) files: "[section]" headers and "key=value" lines in
// a UTF-8 text file named by its Linux path. Section and key names compare
// without regard to case (ASCII letters); blanks around names and values
// and one pair of enclosing quotes are dropped on reading; lines starting
// with ';' are comments; the first match wins.
#include "platform/base/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

// Copies the value (or `defaultValue` when the file, section or key is
// missing) into `buffer` of `size` units, cut to size - 1 and terminated;
// returns the units copied.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file);
// Sets the key in the section: the key's line is replaced in place, a new
// key goes after the section's last entry, a new section at the end; every
// other line is kept. The file (and its folder) is created on the first
// write and replaced atomically. FALSE when it cannot be written.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);

namespace platform {

// The reading rule above on a file's text; false when not found.
bool FindProfileValue(std::u16string_view text, std::u16string_view section, std::u16string_view key,
                      std::u16string& value);

// The file read once: reads see it with the writes made so far; the writes
// are stored by one atomic replacement of the file, the same file as one
// WritePrivateProfileStringW call each.
class CProfileWriter {
public:
    explicit CProfileWriter(std::u16string_view file);
    // The reading rule above; false when not found.
    bool Get(std::u16string_view section, std::u16string_view key, std::u16string& value) const;
    void Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // False when the file cannot be written (the old one is kept).
    bool Commit();

private:
    std::string m_path;
    std::vector<std::u16string> m_lines;
    // The lines as one text for reading; rebuilt after a write.
    mutable std::u16string m_text;
    mutable bool m_textValid = false;
};

} // namespace platform
