// The test server's readers of the create-room request and the match
// reports on arbitrary bytes.
#include "tools/testserver/matchroad.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    const ob2test::Bytes b(data, data + size);
    ob2test::ReadCreateRoom(b);
    if (auto a = ob2test::ReadAfterGameReport(b))
        if (a->record.size() > ob2test::kMatchRecordBytes)
            __builtin_trap();
    ob2test::ReadTutorialReport(b);
    return 0;
}
