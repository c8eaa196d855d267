#pragma once
// A temporary folder for the whole run of a program that has no test
// fixture to clean up after it (a fuzz target), removed with everything in
// it when the process ends through exit.
#include "platform/paths/paths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// CreateTemporaryFolder, with the folder's removal registered at once; empty
// when no folder could be made. Exit handlers and static destructors run in
// the reverse order of their registration, so whatever is made after the
// folder (and may still write into it as it is destroyed) is gone before
// the folder goes.
inline std::string TemporaryFolderUntilExit(std::string const& prefix)
{
    // Kept past the static destructors: the exit handlers still read it.
    static auto* const folders = new std::vector<std::string>;
    std::string folder = CreateTemporaryFolder(prefix);
    if (folder.empty())
        return folder;
    folders->push_back(folder);
    // Each handler removes the newest folder left: the one registered with it.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folders->back(), ec);
        folders->pop_back();
    });
    return folder;
}
