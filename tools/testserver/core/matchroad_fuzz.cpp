// The test server's readers of the create-room request and the match
// reports on arbitrary bytes, and the match record's summary on a record
// tiled with them.
#include "engine/interface/parmatch.h"
#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/core/matchroad.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    const ob2test::Bytes b(data, data + size);
    if (ob2test::ReadCreateRoom(b))
        FuzzReached();
    if (auto a = ob2test::ReadAfterGameReport(b))
        if (a->record.size() > ob2test::kMatchRecordBytes)
            __builtin_trap();
    if (ob2test::ReadTutorialReport(b))
        FuzzReached();
    if (size > 0) {
        ob2test::Bytes record(sizeof(Tarn::CParMatch));
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = data[i % size];
        if (auto s = ob2test::ReadMatchRecordSummary(record))
            ob2test::MatchRecordLine(*s);
    }
    return 0;
}
