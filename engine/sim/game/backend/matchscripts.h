#pragma once
// The presentation scripts of a match: the scripts table from "script.bin",
// the script engine, the penalty challenge's listeners and the animation
// test task, set up when a match starts.
void GAME_startScripts();
void GAME_endScripts();
