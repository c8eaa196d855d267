// The catalogue section, the cache file and the promotion list on arbitrary
// bytes: each reads or throws ZException (the cache file: reads or is
// refused), never reads past its bytes.
#include "client/core/framework/zexception.h"
#include "client/data/managers/promotions.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "platform/base/utf.h"
#include "platform/testing/runfolder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {
const std::string& Folder()
{
    static const std::string dir = TemporaryFolderUntilExit("ob2-shopfuzz");
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t* body = data + 1;
    const size_t n = size - 1;
    try {
        switch (data[0] % 4) {
        case 0: { // the section's blocks, already inflated
            CInPacket in = CInPacket::FromPayload(body, n);
            SShopCatalogue c;
            ReadCatalogueBlocks(in, c);
            break;
        }
        case 1: { // message 85's flag and section as the socket delivers it
            CInPacket in = CInPacket::FromWire(body, static_cast<std::uint32_t>(n));
            in.ReadCompressedTable();
            CShop shop(platform::Utf8ToUtf16(Folder() + "/none.dat"));
            OnShopBuyResult(in);
            break;
        }
        case 2: { // the cache file
            const std::string path = Folder() + "/sdl.dat";
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(body, 1, n, f);
                std::fclose(f);
            }
            CShop shop(platform::Utf8ToUtf16(path));
            shop.LoadCatalogueFile(shop.GetCachePath(), false);
            shop.m_savedSection = CSendPacket(); // leaves the file as it was
            break;
        }
        case 3: {
            CInPacket in = CInPacket::FromPayload(body, n);
            CPromotionEventMap map;
            ReadPromotionEvents(in, map);
            break;
        }
        }
        // A record read whole.
        FuzzReached();
    } catch (const ZException&) {
    }
    return 0;
}
