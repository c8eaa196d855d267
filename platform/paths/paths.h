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

// The user's data folder for this system (created on first use): files the
// client writes in place of copies shipped beside the program.
// $XDG_DATA_HOME/ob2 or ~/.local/share/ob2.
std::u16string GetUserDataFolder();

// Creates a folder and its parents (Linux path); true when it exists after.
bool CreateFolderTree(std::string const& path);

// A new, empty folder of this user's own under the system's temporary
// folder ($TMPDIR or /tmp), named `prefix` and a unique suffix; its Linux
// path, or empty when none could be made.
std::string CreateTemporaryFolder(std::string const& prefix);

// The computer's name (stand-in for gethostname); false when unknown.
bool GetComputerName(std::string& name);
