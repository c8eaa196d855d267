// Fuzz target of the option record inside messages: any bytes read as a
// record, then written and read again, give the same record.
#include "client/core/app/options.h"

#include <cstdint>
#include <cstdlib>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    COptionsImpl record;
    record.Reset();
    std::size_t used = 0;
    if (!record.ReadFrom(data, size, used))
        return 0;
    FuzzReached();
    if (used != kOptionRecordSize)
        std::abort();
    std::vector<std::uint8_t> out;
    record.WriteTo(out);
    COptionsImpl again;
    again.Reset();
    if (out.size() != kOptionRecordSize || !again.ReadFrom(out.data(), out.size(), used) || !again.SameSettings(record))
        std::abort();
    return 0;
}
