// Fuzzes the reading of a shot's take from a pack's animation bank (outside
// bytes): every list of the bank read as a shot, with the sequences after it
// as its camera and ball.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/presentation/script/scripttake.h"
#include "engine/sim/players/anim/bank.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MOVERT::AnimBank bank(data, size, nullptr);
    const std::int32_t n = bank.SequenceCount();
    for (std::int32_t i = 0; i < n; ++i) {
        ScriptTake take;
        if (!SCRIPT_readTakeOf(bank, bank.At(i), bank.At(i + 1), bank.At(i + 2), &take)) continue;
        FuzzReached();
        if (take.entries.size() > std::size_t(kScriptActorEntries)) __builtin_trap();
        for (const ScriptActorEntry& e : take.entries)
            if (std::strlen(e.keyName) > std::size_t(kScriptKeyNameChars)) __builtin_trap();
        if (take.ballCarrier >= int(take.entries.size())) __builtin_trap();
    }
    return 0;
}
