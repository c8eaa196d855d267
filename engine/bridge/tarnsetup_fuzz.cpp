// The match set-up and the results over random match records: every text
// field may run to the end of its field, every count and index may be out
// of range; the set-up, the teams through the match flow, the images and
// the results must stay inside the record.
#include "engine/bridge/matchtextures.h"
#include "engine/bridge/setupservices.h"
#include "engine/bridge/tarnsetup.h"
#include "engine/platform/settings/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "platform/testing/fuzzreach.h"

namespace {

// Files exist or not by one bit of the input; no file system is touched.
class FuzzServices final : public GWC::SetupServices {
public:
    bool DataFileExists(char const* name) override { return name && (std::strlen(name) & mask) == mask; }
    bool ShellFileExists(char const* name) override { return DataFileExists(name); }
    Tabrin::Database::Database* GameDatabase() override { return nullptr; }
    std::string LanguageText(std::int32_t id) override { return std::to_string(id); }
    std::int32_t LanguageCompare(char const* a, char const* b) override { return std::strcmp(a, b); }
    char const* ConfigPath(char const*, char const* key) override
    {
        return std::strcmp(key, "jerseynumber") == 0 ? "n/j%d.fsh" : std::strcmp(key, "exit") == 0 ? "e.fsh" : nullptr;
    }
    bool IsKoreanOrRoa() override { return korean; }
    std::uint32_t InputRecordSize() override { return 16; }
    std::size_t mask = 1;
    bool korean = false;
};

class FuzzHost final : public GWC::HudImageHost {
public:
    bool LoadWhole(char const*, GWC::HudSprite& s) override
    {
        s.width = s.height = 4;
        return true;
    }
    bool LoadFrame(char const*, char const*, GWC::HudSprite& s) override
    {
        s.width = s.height = 3;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static std::vector<std::uint64_t> block = [] {
        const std::size_t bytes = Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena);
        std::vector<std::uint64_t> b(bytes / 8 + 1, 0);
        Settings::Instance().Init(Settings::kEngineEntries, b.data(), bytes, nullptr);
        return b;
    }();
    static FuzzServices services;
    static FuzzHost host;
    static auto* record = new Tarn::CParMatch;
    static auto* results = new GWC::MatchResultsState;
    GWC::SetSetupServices(&services);
    GWC::SetHudImageHost(&host);
    Tarn::InitParMatch(*record);
    // The input lands at the front of the record and, wrapped, over the
    // teams' fields; small inputs steer the counts that matter most.
    std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(record);
    for (std::size_t i = 0; i < size; ++i)
        bytes[(i * 7919) % sizeof *record] = data[i];
    if (size >= 8) {
        services.mask = 1u << (data[0] & 3);
        services.korean = data[1] & 1;
        record->teams[0].numPlayers = std::int8_t(data[2]) % 40;
        record->teams[1].numPlayers = std::int8_t(data[3]) % 40;
        record->teams[0].players[0].numEntitlements = std::int8_t(data[4]);
        record->teams[1].prevMatchResultsCount = std::int8_t(data[5]);
        record->mGameSetup.userCount = std::int8_t(data[6]);
        record->practiceCpuPlayers = std::uint16_t(std::int8_t(data[7]) % 12);
    }
    std::memset(results, size ? data[0] : 0, sizeof *results);

    GWC::ParvelTarnCallback& callback = GWC::ParvelTarnCallback::Instance();
    callback.SetRecord(record);
    GWC::HudImages_Clear();
    MATCH_setProvider(&callback);
    MATCH_setupTeams(1, 2, 0);
    MATCH_setProvider(nullptr);
    // The record's squads were read into the match's teams.
    if (record->teams[0].numPlayers > 0 || record->teams[1].numPlayers > 0)
        FuzzReached();
    for (int position = 0; position < 120; position += 7)
        for (int group = 0; group < 2; ++group)
            GWC::HudImages_Draw(position, group, 1.0f, 2.0f, 0xFFFFFFFFu, size ? data[size - 1] % 5 - 1 : 1);
    callback.MatchFinished(*results);
    callback.SetRecord(nullptr);
    GWC::HudImages_Clear();
    return 0;
}
