#pragma once
// What the match set-up, the results and the viewer ask of the subsystems
// around them: the data files, the game and language databases, the
// configuration's path table, the region tests, the tutorial's step, the
// scenario set-up, the shell's quality choice, the HUD's item font, the
// match flow's formation table and captain checks and the renderer's asset
// path mapping. The base asks the engine's own; tests install their own.
#include <cstdint>
#include <string>

namespace Tabrin::Database {
class Database;
}
namespace Tarn {
struct STeam;
}

namespace GWC {

class SetupServices {
public:
    virtual ~SetupServices() = default;

    // A data file exists (the data path resolution finds it). Names from the
    // match record are confined to the data folders first.
    virtual bool DataFileExists(char const* name);
    // The shell's test: as named or after the data path resolution.
    virtual bool ShellFileExists(char const* name);
    // The game database the stadium check queries (null: none open).
    virtual Tabrin::Database::Database* GameDatabase();
    // The language text of an id (UTF-8; empty when it has none) and the
    // language's comparison of two texts.
    virtual std::string LanguageText(std::int32_t id);
    virtual std::int32_t LanguageCompare(char const* a, char const* b);
    // The path registered for a key in a table of the configuration ("" the
    // main table); null when none.
    virtual char const* ConfigPath(char const* table, char const* key);
    // The renderer's mapping of an asset name to its data folder.
    virtual std::string AssetPath(char const* name);

    virtual bool IsChinese();
    virtual bool IsKoreanOrRoa();
    // The step the basic-control tutorial is at (0 when none runs).
    virtual std::int32_t PracticeScriptStep();
    // The scenario set-up from the "OPTIONS/AIS_*" settings: the front end's
    // generator writes the match's past events (nothing unless the situation
    // mode is 1, so an ordinary match draws nothing).
    virtual void ScenarioSetup();
    // The shell picks the render quality itself.
    virtual void ChooseQuality();
    // Width in pixels of a wide text in the HUD's item font.
    virtual std::int32_t ItemFontWidth(std::u16string const& text);

    // The match flow's formation table: the base index before which the
    // custom formations start, and the 1-based number of the first of the
    // team's four custom formations whose two enabling flags are set (-1
    // when none).
    virtual std::int32_t FormationBase();
    virtual std::int32_t FirstEnabledCustomFormation(Tarn::STeam const& team, std::int32_t side);
    // The side's four formation counters at the end of the match.
    virtual void FormationCounters(std::int32_t side, std::int32_t out[4]);
    // Replaces a captain or designated player that is missing, not a
    // starter or ejected.
    virtual void CheckCaptainAndDesignated(std::int32_t side);

    // The match input recorder: saving the recording to a file or into the
    // client's buffer, checking a replayed match against the recorded
    // results, its size in bytes, releasing it. The base asks the engine's
    // recorder (nothing is saved while it plays back or after playback).
    virtual bool InputRecordSaveToFile(char const* path);
    virtual bool InputRecordVerifyResults();
    virtual void InputRecordRelease();
    virtual std::uint32_t InputRecordSize();
    virtual bool InputRecordSaveToMemory(void* buffer, std::uint32_t size);
};

// The installed services; null restores the base.
void SetSetupServices(SetupServices* services);
SetupServices& TheSetupServices();

// A path from the match record that names a data file: relative, inside the
// data folders (no "..", no drive, no share, no leading separator of either
// kind), zero-terminated inside its field. A refused path counts as a
// missing file.
bool IsConfinedDataPath(char const* path, std::size_t capacity);

} // namespace GWC
