// The presentation scripts of a match.
#include "engine/sim/game/backend/matchscripts.h"

#include <cstdint>

#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/presentation/script/animtest.h"
#include "engine/presentation/script/penaltychallenge.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/sim/match/rules/rules.h"

void GAME_startScripts() {
    GAME_endScripts();
    // The scripts file is kept packed; without it no script is ever chosen.
    void* blob = nullptr;
    std::uint64_t size = 0;
    if (FILESYS_initialised() && FILE_exists("script.bin")) blob = FILE_loadfileQuiet("script.bin", &size, 0);
    ScriptTable::Create(blob, blob ? std::size_t(size) : 0);
    if (blob) FILE_free(blob);
    ScriptEngine::Create();
    if (ScriptEngine* engine = ScriptEngine::Get()) PRES_loadPostFXScripts(engine->LightingCondition());
    PENALTYCHALLENGE_registerListeners();
    // The shoot-out closes each kick of the penalty challenge.
    RULES_setShootoutKickHook(&PENALTYCHALLENGE_finishKick);
    ANIMTEST_installTask();
}

void GAME_endScripts() {
    RULES_setShootoutKickHook(nullptr);
    ScriptEngine::Destroy();
    ScriptTable::Destroy();
}
