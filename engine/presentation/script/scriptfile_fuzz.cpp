// Fuzzes the script readers of outside bytes: the scripts file (the input is
// its unpacked form, packed here so that the index, the tree reader and the
// path walk see it), the ".pc.set" float lists and the post-effect files.
#include <cstddef>
#include <cstdint>

#include "engine/presentation/script/scriptchoice.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/presentation/script/staging.h"
#include "engine/sim/players/ssrand.h"
#include "tools/archive/archivewriter.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const archivewriter::Bytes packed = archivewriter::Pack(data, size);
    ScriptTable::Create(packed.data(), packed.size());
    SSRand::Seed(7);
    if (ScriptTable::Count() > 0) FuzzReached();
    for (std::int32_t i = 0; i < ScriptTable::Count(); ++i) {
        ScriptDescriptor* d = ScriptTable::GetDescriptor(i);
        d->GetName();
        ScriptTree* t = ScriptTable::GetTree(d);
        if (!t) continue;
        for (int pass = 0; pass < 3; ++pass) {
            ScriptPaths::BuildPaths(t, ScriptState{t->situation, t->key, pass == 1, pass == 2 ? 3 : -1, -1});
            if (t->pathCount > kScriptPathMax) __builtin_trap();
        }
    }
    ScriptTable::Destroy();
    const char* text = reinterpret_cast<const char*>(data);
    if (SCRIPT_parsePcSet(text, size).size() > std::size_t(kPcSetMaxNumbers)) __builtin_trap();
    std::uint32_t block[kPostFxBlockWords] = {};
    PostFxPreset presets[kPostFxEmotionPresets];
    SCRIPT_readPostFx(text, size, false, block, presets, kPostFxEmotionPresets);
    SCRIPT_readPostFx(text, size, true, block, presets, 1);
    return 0;
}
