// The post-effect script files of a match: located through the path table
// with the match's lighting condition filled into the path, read whole and
// handed to the script engine's presets. The presentation's other data
// files (the crowd intensity table) are found the same way.
#include <cstdint>

#include "engine/platform/data/datafile.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/xml/config.h"
#include "engine/presentation/script/scriptengine.h"

namespace {

constexpr const char* kPostFxTag = "PRES::ScriptEngine";

}  // namespace

char* PRES_readPathTableFile(const char* key, const char* tag, std::int32_t condition, std::uint64_t* size) {
    *size = 0;
    if (!FILESYS_initialised()) return nullptr;
    const char* pattern = GWLAB::Config::Instance().GetGlobal()->Find(key);
    char path[512];
    if (!pattern || !GWLAB::ConfigFormatInts(path, sizeof path, pattern, 1, condition)) return nullptr;
    const char* resolved = DATAFILE_resolvePath(&DATAFILE_manager(), path);
    if (!resolved) return nullptr;
    return static_cast<char*>(DATAFILE_read(tag, resolved, 0, size, nullptr, 0, false, 1, 0));
}

std::int32_t PRES_postFxCondition(std::int32_t lightingCondition) {
    if (lightingCondition == 0) return 1;
    if (lightingCondition == 3) return 5;
    return lightingCondition;
}

void PRES_loadPostFXScripts(std::int32_t lightingCondition) {
    ScriptEngine* engine = ScriptEngine::Get();
    if (!engine) return;
    const std::int32_t condition = PRES_postFxCondition(lightingCondition);
    std::uint64_t size = 0, flashbackSize = 0;
    char* text = PRES_readPathTableFile("NIS_PostFX", kPostFxTag, condition, &size);
    char* flashback = PRES_readPathTableFile("NIS_PostFX_Flashback", kPostFxTag, condition, &flashbackSize);
    // A missing file leaves its presets copies of the renderer's block.
    engine->LoadPostFx(text, std::size_t(size), flashback, std::size_t(flashbackSize));
    if (text) SHELL_freeFile(text);
    if (flashback) SHELL_freeFile(flashback);
}
