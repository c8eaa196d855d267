// The result summary on arbitrary match records: the fuzzer's bytes fill
// the record from its start (the rest stays 0), so counts and list lengths
// take any value; the summary never reads past the record, and a short
// record is refused.
#include "client/data/rules/matchrules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static std::vector<std::uint8_t> record(sizeof(Tarn::CParMatch));
    std::fill(record.begin(), record.end(), 0);
    if (size < 2)
        return 0;
    // The first byte picks where the bytes land: at the start, in the first
    // side's tail or among the result lists.
    static const std::size_t kAt[] = {0, 16 + 73200, 74520 + 73200, 157100, 165200, 173700};
    const std::size_t at = kAt[data[0] % (sizeof kAt / sizeof kAt[0])];
    const std::size_t n = std::min(size - 1, record.size() - at);
    std::memcpy(record.data() + at, data + 1, n);
    SMatchResultSummary s;
    if (BuildMatchResultSummary(record.data(), record.size(), data[0] & 64, data[0] & 128, s))
        FuzzReached();
    BuildMatchResultSummary(record.data(), data[1], false, false, s);
    char16_t wide[16];
    std::vector<char> text(data + 1, data + size);
    text.push_back(0);
    Utf8ToWide(sizeof wide / sizeof wide[0], wide, text.data());
    return 0;
}
