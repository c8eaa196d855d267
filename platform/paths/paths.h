#pragma once
// Where the program and the user's own files are.
#include <string>

// The full path of the running program file (Linux separators).
std::u16string GetModuleFileNameW();

// Stand-in for the Windows system directory: a folder of the user's own
// (created on first use), where the client keeps the files that belong in
// the system directory (the crash report). $OB2_SYSTEM_DIR moves it; otherwise
// $XDG_STATE_HOME/ob2 or ~/.local/state/ob2.
std::u16string GetSystemDirectoryW();

// The user's configuration folder for this system (created on first use):
// $XDG_CONFIG_HOME/ob2 or ~/.config/ob2.
std::u16string GetUserConfigFolder();


// Creates a folder and its parents (Linux path); true when it exists after.
bool CreateFolderTree(std::string const& path);

// A new, empty folder of this user's own under the system's temporary
// folder ($TMPDIR or /tmp), named `prefix` and a unique suffix; its Linux
// path, or empty when none could be made.
std::string CreateTemporaryFolder(std::string const& prefix);

// The computer's name (stand-in for gethostname); false when unknown.
bool GetComputerName(std::string& name);

// The folder where the client keeps the files it writes for this user
// (created on first use): $OB2_USER_DATA_DIR, otherwise $XDG_DATA_HOME/ob2
// or ~/.local/share/ob2.
std::u16string GetUserDataFolder();

// Replaces the file with `size` bytes: they go to a temporary file beside it
// that is flushed to disk and then renamed over the old one, so a process
// stopped on the way leaves the previous file whole. False when any step
// failed (the old file is then untouched).
bool ReplaceFileWhole(std::string const& path, void const* bytes, size_t size);
