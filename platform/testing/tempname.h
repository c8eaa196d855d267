#pragma once
// A path in the system's temporary folder that no other process picks: the
// test suites of several checkouts may run at once on one machine, and a
// fixed name there is written and removed under another run's feet.
#include <filesystem>
#include <random>
#include <string>

inline std::filesystem::path UniqueTempPath(std::string const& stem, std::string const& suffix = "")
{
    std::random_device source;
    return std::filesystem::temp_directory_path() /
           (stem + "-" + std::to_string(source()) + "-" + std::to_string(source()) + suffix);
}
