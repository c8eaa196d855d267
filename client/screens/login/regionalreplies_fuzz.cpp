// Arbitrary bytes as replies 259 and 260 and as the portal's launch
// argument. The first byte picks the reader.
#include "client/core/framework/zexception.h"
#include "client/screens/login/regionallogin.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 2) {
        std::u16string hex(data, data + size);
        SLaunchCredentials out;
        DecodeLaunchArgument(hex, "0123456789abcdef0123456789abcdef", 1797545299, out);
        return 0;
    }
    CInPacket in = CInPacket::FromPayload(data, size);
    try {
        if (mode == 0)
            ReadInitCodeReply(in);
        else
            ReadMatrixCardReply(in);
    } catch (ZException const&) {
        // Short or impossible replies are refused by the reader.
    }
    return 0;
}
