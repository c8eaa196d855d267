// The test server's reading of a client's bytes: the packet assembler fed in
// two pieces and the body decoder on its own, on arbitrary bytes.
#include "tools/testserver/core/wire.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t seed = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    data += 4;
    size -= 4;
    ob2test::Assembler a(seed, 1u << 16);
    a.Append(data, size / 2);
    ob2test::InMessage m;
    while (a.Next(m) == ob2test::Assembler::Status::Message)
        FuzzReached();
    a.Append(data + size / 2, size - size / 2);
    while (a.Next(m) == ob2test::Assembler::Status::Message) {
        FuzzReached();
        if (m.wireBytes > size)
            __builtin_trap();
    }
    std::string error;
    ob2test::DecodeBody(ob2test::Bytes(data, data + size), m, error);
    return 0;
}
