// Arbitrary stored "MP3List" values (UTF-16 units from the bytes) through
// the song list's reader; then the ticks a value gives for the first 1000
// songs, written back in the stored form, read as the same ticks.
#include "client/screens/login/bgmlist.h"

#include <algorithm>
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
    constexpr int kSongs = 1000;
    std::list<int> ticked;
    for (int i = 0; i < kSongs; ++i)
        if (BgmSongTicked(stored, i))
            ticked.push_back(i);
    if (!stored.empty() && !ticked.empty())
        FuzzReached();
    const std::u16string again = FormatBgmTicks(ticked);
    for (int i = 0; i < kSongs; ++i)
        if (BgmSongTicked(again, i) != (std::find(ticked.begin(), ticked.end(), i) != ticked.end()))
            std::abort();
    return 0;
}
