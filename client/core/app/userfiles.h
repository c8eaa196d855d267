#pragma once
// Data files the client both ships and rewrites: the shipped copy lies in
// the program's folder, the client's own copy in the user's data folder,
// and the user's copy wins when both exist. A copy is written whole to a
// temporary file beside it and renamed over it, so a crash leaves the old
// file or the new one, never a torn one.
#include <cstddef>
#include <string>
#include <vector>

// The program-folder and user-folder paths of a file name.
std::u16string ProgramDataPath(std::u16string const& name);
std::u16string UserDataPath(std::u16string const& name);

// The path to read a file from: the user's copy, else the shipped one;
// empty when neither exists.
std::u16string FindDataFile(std::u16string const& name);

// Reads a whole file (up to 2 GB); false when it cannot be read.
bool ReadDataFileBytes(std::u16string const& path, std::vector<unsigned char>& out);

// Writes the bytes as the user's copy of the file; false (the old copy
// intact) when any step fails.
bool ReplaceUserDataFile(std::u16string const& name, void const* data, std::size_t size);

// Tests: called between the write of the temporary file and the rename.
using FUserFileHook = void (*)();
void SetUserFileRenameHookForTesting(FUserFileHook hook);
