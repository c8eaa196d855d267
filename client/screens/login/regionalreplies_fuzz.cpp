// Arbitrary bytes as replies 259, 260 and 2 (the regional order) and as
// the portal's launch argument. The first byte picks the reader; for reply
// 2 the second picks the nation and the region switches.
#include "client/core/framework/zexception.h"
#include "client/screens/login/loginmessages.h"
#include "client/screens/login/regionallogin.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0] % 4;
    ++data;
    --size;
    if (mode == 2) {
        std::u16string hex(data, data + size);
        SLaunchCredentials out;
        if (DecodeLaunchArgument(hex, "0123456789abcdef0123456789abcdef", 1797545299, out))
            FuzzReached();
        return 0;
    }
    if (mode == 3 && size < 1)
        return 0;
    struct SReaders : ILoginReplyReaders {
        int nation = 4;
        bool regional = false;
        bool IsFeatureOn(int feature) override { return regional && (feature == 3 || feature == 4); }
        int Nation() override { return nation; }
        // The options and the catalogue have their owners' readers (and
        // need a program folder); here a counted block stands for each.
        void ReadOptions(CInPacket& in) override { Skip(in); }
        void ReadShopCatalogue(CInPacket& in) override { Skip(in); }
        static void Skip(CInPacket& in)
        {
            std::uint8_t block[255];
            in.ReadBytes(block, in.ReadU8());
        }
    } readers;
    if (mode == 3) {
        static constexpr int kNations[] = {0, 1, 4, 5, 6, 7};
        readers.nation = kNations[data[0] % 6];
        readers.regional = (data[0] & 0x80) != 0;
        ++data;
        --size;
    }
    CInPacket in = CInPacket::FromPayload(data, size);
    try {
        if (mode == 0) {
            ReadInitCodeReply(in);
        } else if (mode == 1) {
            ReadMatrixCardReply(in);
        } else {
            SLoginSession session;
            ReadRegionalLoginReplyBody(in, readers, session);
        }
        // The reply read whole.
        FuzzReached();
    } catch (ZException const&) {
        // Short or impossible replies are refused by the reader.
    }
    return 0;
}
