// Arbitrary stored "MP3List" values (UTF-16 units from the bytes) through
// the song list's reader: whatever the value, the ticks it gives, written
// back in the stored form, read as the same ticks.
#include "client/screens/login/bgmlist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string stored;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        stored += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    bool all = false;
    const std::set<int> ticked = ParseBgmTicks(stored, all);
    if (all && !ticked.empty())
        std::abort();
    if (!ticked.empty())
        FuzzReached();
    const std::list<int> ordered(ticked.begin(), ticked.end());
    bool allAgain = true;
    if (ParseBgmTicks(FormatBgmTicks(ordered), allAgain) != ticked || allAgain)
        std::abort();
    return 0;
}
