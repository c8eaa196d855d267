#pragma once
// The HUD's bounded text formatting: a 257-character buffer, and a
// 4-character one for shirt numbers and goal counts (at most three
// characters, so those must stay below 1000; longer results are cut).
int HUD_format(char (&dest)[257], const char* format, ...) __attribute__((format(printf, 2, 3)));
int HUD_format4(char (&dest)[4], const char* format, ...) __attribute__((format(printf, 2, 3)));
