/*
 * Answers the match set-up's questions from the engine's own subsystems and keeps the pointer that
 * says which services object is in use. TheSetupServices hands out the base object until
 * SetSetupServices installs another. Many methods simply forward to one engine call; others first
 * check a name, pick a table, or read the settings or the formation data to form their answer.
 */
#include "engine/bridge/setupservices.h"

#include "engine/bridge/net/inputrecord.h"
#include "engine/data/db/dbmodes.h"
#include "engine/data/db/langdb.h"
#include "engine/interface/parmatch.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/xml/config.h"
#include "engine/render/world/assetpath.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/practice/tutorial.h"
#include "engine/vectorui/flow/guiflow.h"

#include <cstdio>
#include <cstring>

namespace GWC {
namespace {

SetupServices g_base;
// Not null at any time: SetSetupServices turns null into the base object, so TheSetupServices can
// dereference it without a test. An installed object is not owned and must stay alive until it is
// replaced.
SetupServices* g_services = &g_base;

bool IsoTypeIs(char const* code)
{
    // Settings that are not initialised yet, or a missing value, count as no match, so the region
    // tests answer false. The comparison is case-sensitive.
    char const* iso = Settings::Instance().IsInitialised() ? Settings::Instance().GetString("ISO_TYPE") : nullptr;
    return iso && std::strcmp(iso, code) == 0;
}

} // namespace

void SetSetupServices(SetupServices* services)
{
    g_services = services ? services : &g_base;
}

SetupServices& TheSetupServices()
{
    return *g_services;
}

bool SetupServices::InputRecordSaveToFile(char const* path)
{
    return MPPS::TheInputRecorder().SaveToFile(path);
}

bool SetupServices::InputRecordVerifyResults()
{
    return MPPS::TheInputRecorder().VerifyResults();
}

void SetupServices::InputRecordRelease()
{
    MPPS::TheInputRecorder().Release();
}

std::uint32_t SetupServices::InputRecordSize()
{
    return MPPS::TheInputRecorder().Size();
}

bool SetupServices::InputRecordSaveToMemory(void* buffer, std::uint32_t size)
{
    return MPPS::TheInputRecorder().SaveToMemory(buffer, size);
}

bool IsConfinedDataPath(char const* path, std::size_t capacity)
{
    if (!path || !capacity)
        return false;
    // strnlen answers the full capacity when it meets no terminator, so n == capacity means an
    // unterminated field. An 8-byte field may therefore hold at most 7 characters.
    const std::size_t n = strnlen(path, capacity);
    if (n == 0 || n == capacity)
        return false;
    // A colon is refused anywhere in the name, not just after a drive letter. A leading separator
    // rules out absolute paths and shares.
    if (path[0] == '/' || path[0] == '\\' || std::memchr(path, ':', n))
        return false;
    // No ".." component, with either separator.
    for (std::size_t pos = 0; pos <= n;) {
        // Each round takes one component, from pos up to the next separator or the end. In
        // "a/../b" the second round sees pos 2 and end 4, finds two dots and refuses. "a..b/c"
        // passes, since its first component is longer than two characters.
        std::size_t end = pos;
        while (end < n && path[end] != '/' && path[end] != '\\')
            ++end;
        if (end - pos == 2 && path[pos] == '.' && path[pos + 1] == '.')
            return false;
        pos = end + 1;
    }
    return true;
}

bool SetupServices::DataFileExists(char const* name)
{
    // The data path resolution confines the name to the data folders.
    return name && *name && DATAFILE_resolvePath(&DATAFILE_manager(), name) != nullptr;
}

bool SetupServices::ShellFileExists(char const* name)
{
    // Names of 1024 characters or more are refused along with unconfined ones, before the shell's
    // own test sees them.
    if (!IsConfinedDataPath(name, 1024))
        return false;
    return SHELL_resolvedFileExists(name);
}

void SetupServices::ScenarioSetup()
{
    GuiScenarioSetup();
}

Tabrin::Database::Database* SetupServices::GameDatabase()
{
    return Tabrin::Database::GameDatabase();
}

std::string SetupServices::LanguageText(std::int32_t id)
{
    Tabrin::Database::LangDB& lang = Tabrin::Database::LangDB::Instance();
    const InlineString text = lang.GetString(id);
    // Copies by size into a string the caller owns, as the local text ends with this call.
    return std::string(text.c_str(), std::size_t(text.size()));
}

std::int32_t SetupServices::LanguageCompare(char const* a, char const* b)
{
    return Tabrin::Database::LangDB::Instance().Compare(a, b);
}

char const* SetupServices::ConfigPath(char const* table, char const* key)
{
    GWLAB::Config& config = GWLAB::Config::Instance();
    // A null or empty table name selects the main table. Where no table is found or the key is
    // null, the answer is null.
    GWLAB::ConfigPaths* paths = !table || !*table ? config.GetGlobal() : config.FindGroup(table);
    return paths && key ? paths->Find(key) : nullptr;
}

std::string SetupServices::AssetPath(char const* name)
{
    char path[1024];
    // The resolver is given a buffer with its capacity, so the name is first copied into a local
    // one. A null name becomes empty and a longer one is cut to 1023 characters. The result
    // becomes a std::string before the buffer goes away.
    std::snprintf(path, sizeof path, "%s", name ? name : "");
    return GWLAB::ResolveAssetPath(path, sizeof path);
}

std::int32_t SetupServices::PracticeScriptStep()
{
    return GetTutorialState();
}

void SetupServices::ChooseQuality()
{
    SHELL_chooseQuality();
}

bool SetupServices::IsChinese()
{
    return IsoTypeIs("chi");
}

bool SetupServices::IsKoreanOrRoa()
{
    return IsoTypeIs("kor") || IsoTypeIs("roa");
}

std::int32_t SetupServices::ItemFontWidth(std::u16string const& text)
{
    // Until the HUD's item font is loaded: a fixed advance per character.
    return std::int32_t(text.size()) * 10;
}

std::int32_t SetupServices::FormationBase()
{
    return FORMATION_getTable()->baseCount;
}

std::int32_t SetupServices::FirstEnabledCustomFormation(Tarn::STeam const& team, std::int32_t)
{
    // Both flags must be set and the lowest such slot wins: with slot 0 disabled and slots 1 and 2
    // enabled, the answer is 2.
    for (int i = 0; i < 4; ++i)
        if (team.customFormation[i].usingFormation && team.customFormation[i].customFormationSlotEnabled)
            return i + 1;
    return -1;
}

void SetupServices::FormationCounters(std::int32_t side, std::int32_t out[4])
{
    // The seconds each of the side's four tactic sets was in use.
    TeamTacticSets const* sets = FORMATION_getTeamSets();
    // The mask keeps the row index at 0 or 1 whatever side is passed.
    for (int i = 0; i < 4; ++i)
        out[i] = sets->secondsUsed[side & 1][i];
}

void SetupServices::CheckCaptainAndDesignated(std::int32_t side)
{
    SUBS_validateCaptain(side);
    SUBS_validateTakers(side);
}

} // namespace GWC
