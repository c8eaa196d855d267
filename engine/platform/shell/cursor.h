#pragma once
// The shell's cursor: the wanted visibility, re-applied after every mode,
// focus or size change.

void SHELL_showCursor(int show);
// Re-applies the last wanted state.
void SHELL_showCursorAgain();
int SHELL_cursorWanted();
