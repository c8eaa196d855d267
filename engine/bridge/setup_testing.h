/*
 * Lets a test decide what the match set-up hears from the subsystems around it. The answers come
 * from public members that the test fills in beforehand, and calls with a side effect are counted
 * or logged there for checking afterwards. The fixture points the installed services and the
 * callback's record at its own members and detaches them again in TearDown. A test changes the
 * record, calls the callback, then reads the outcome from the record, the settings or the fake's
 * counters.
 */
#pragma once
// For tests of the match set-up: services over a set of file names, a
// language that names each text by its id, configuration paths from a map,
// and a fixture with the settings store, a fresh match record and the
// callback working on it.
#include "engine/bridge/setupservices.h"
#include "engine/bridge/tarnsetup.h"
#include "engine/platform/settings/settings_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace setuptest {

// AssetPath and FirstEnabledCustomFormation are not overridden, so those two still run the base
// class's code.
class FakeServices : public GWC::SetupServices {
public:
    // The null test comes first because the lookup builds a std::string from the pointer. The
    // match is exact, so a test must list a name just as the set-up spells it.
    bool DataFileExists(char const* name) override { return name && files.count(name); }
    bool ShellFileExists(char const* name) override { return name && files.count(name); }
    Tabrin::Database::Database* GameDatabase() override { return db; }
    std::string LanguageText(std::int32_t id) override { return "text" + std::to_string(id); }
    std::int32_t LanguageCompare(char const* a, char const* b) override { return std::strcmp(a, b); }
    char const* ConfigPath(char const* table, char const* key) override
    {
        // Table and key are joined with a colon: the main table "" with key "jerseynumber" is
        // looked up as ":jerseynumber". The pointer handed out belongs to the map's entry and
        // lasts until that entry is changed or removed.
        auto it = paths.find(std::string(table) + ":" + key);
        return it == paths.end() ? nullptr : it->second.c_str();
    }
    bool IsChinese() override { return chinese; }
    bool IsKoreanOrRoa() override { return korean; }
    std::int32_t PracticeScriptStep() override { return step; }
    void ScenarioSetup() override { ++scenarioSetups; }
    void ChooseQuality() override { ++qualityChoices; }
    // Ten pixels a character.
    std::int32_t ItemFontWidth(std::u16string const& text) override { return std::int32_t(text.size()) * 10; }
    std::int32_t FormationBase() override { return base; }
    void FormationCounters(std::int32_t side, std::int32_t out[4]) override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = counters[side][i];
    }
    void CheckCaptainAndDesignated(std::int32_t side) override { checkedSides.push_back(side); }
    bool InputRecordSaveToFile(char const* path) override
    {
        savedTo.push_back(path);
        return true;
    }
    bool InputRecordVerifyResults() override { return verifies; }
    void InputRecordRelease() override { ++releases; }
    std::uint32_t InputRecordSize() override { return recordSize; }
    bool InputRecordSaveToMemory(void*, std::uint32_t size) override
    {
        savedToMemory.push_back(size);
        return saveToMemoryWorks;
    }

    std::set<std::string> files;
    std::map<std::string, std::string> paths;
    Tabrin::Database::Database* db = nullptr;
    bool chinese = false, korean = false;
    std::int32_t step = 0;
    int scenarioSetups = 0, qualityChoices = 0;
    std::int32_t base = 100;
    std::int32_t counters[2][4] = {};
    std::vector<std::int32_t> checkedSides;
    std::vector<std::string> savedTo;
    bool verifies = false;
    int releases = 0;
    std::uint32_t recordSize = 0;
    std::vector<std::uint32_t> savedToMemory;
    bool saveToMemoryWorks = true;
};

class SetupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GWC::SetSetupServices(&services);
        record = std::make_unique<Tarn::CParMatch>();
        Tarn::InitParMatch(*record);
        GWC::ParvelTarnCallback::Instance().SetRecord(record.get());
    }
    void TearDown() override
    {
        // The callback and the service pointer outlive the test, while the record and the fake die
        // with the fixture. Both are detached here so that the next test does not start with
        // pointers to destroyed objects.
        GWC::ParvelTarnCallback::Instance().SetRecord(nullptr);
        GWC::SetSetupServices(nullptr);
    }
    Settings& S() { return Settings::Instance(); }
    GWC::ParvelTarnCallback& Callback() { return GWC::ParvelTarnCallback::Instance(); }
    // A squad of n players, slots in line-up order.
    void Squad(int side, int n)
    {
        // Squad(1, 16) gives ids 2000 to 2015, positions 0 to 10 for the first eleven and 32, the
        // bench, for the other five. Ids of the two sides cannot meet, since k stays below 30.
        Tarn::STeam& t = record->teams[side];
        t.numPlayers = n;
        for (int k = 0; k < n && k < 30; ++k) {
            t.players[k].dbId = 1000 * (side + 1) + k;
            t.players[k].mDbPosition = k < 11 ? k : 32;
            t.players[k].mDbPreferredPosition = k < 11 ? k : 5;
        }
    }

    // Declared first, so it is built before the services and the record and destroyed after them.
    TestSettingsStore store;
    FakeServices services;
    std::unique_ptr<Tarn::CParMatch> record;
};

} // namespace setuptest
