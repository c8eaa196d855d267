#pragma once
// For tests: the engine-wide settings store at the engine's sizing, set up
// for the life of one object and shut down with it.
#include "engine/platform/settings/settings.h"

#include <cstdint>
#include <vector>

class TestSettingsStore {
public:
    TestSettingsStore()
    {
        std::size_t const bytes = Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena);
        block_.assign(bytes / 8 + 1, 0);
        Settings::Instance().Init(Settings::kEngineEntries, block_.data(), bytes, nullptr);
    }
    ~TestSettingsStore() { Settings::Instance().Shutdown(); }
    TestSettingsStore(TestSettingsStore const&) = delete;
    TestSettingsStore& operator=(TestSettingsStore const&) = delete;

private:
    std::vector<std::uint64_t> block_;
};
