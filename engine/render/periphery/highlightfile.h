#pragma once
// Saved-highlights files: the match's saved highlights written after the
// world header that shows them again, and such a file read back: its
// header checked and applied to the world, the highlight data after it
// kept for the saved-highlights run.
#include <string>

// Writes the world header and the match's saved highlights to the file
// (mode "wb"). False, with the reason in error, when the match keeps no
// highlights or the file cannot be written.
bool HIGHLIGHT_saveFile(const char* name, std::string* error);

// Reads a saved-highlights file: when its header holds (size, magic,
// version, people), sets "PLAYING_SAVED_HIGHLIGHTS" to 1, restores the
// world from the header and keeps the data after it (GuiSavedHighlightsBuffer).
// False, with the reason in error and nothing changed, for a file that is
// missing or not a saved highlight.
bool HIGHLIGHT_loadFile(const char* name, std::string* error);
