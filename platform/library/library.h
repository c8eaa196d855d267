#pragma once
// Loading a shared library by name and binding its exports.
#include "platform/base/wintypes.h"

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HINSTANCE__*;
using FARPROC = void (*)();

// A bare name ("Orba_z", "jxmovie.so") is taken from the program's own
// folder, with ".so" added when the name has no extension; a path with a
// separator is used as given. Never the loader's search path. Null on
// failure (last error ERROR_MOD_NOT_FOUND).
HMODULE LoadLibraryW(char16_t const* name);
FARPROC GetProcAddress(HMODULE module, char const* exportName);
BOOL FreeLibrary(HMODULE module);

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// The loader's text for the last failure on this thread (diagnosis only).
char const* GetLastLibraryError();
