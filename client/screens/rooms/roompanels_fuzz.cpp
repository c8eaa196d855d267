// The banner address of the operator's data on arbitrary text in four code
// pages: what comes out is an http or https address of address characters
// and %XX escapes within the length, or nothing; and the tour marker on
// arbitrary progress and totals; the co-op information (57) read from the
// same bytes keeps no more entries than the bytes hold.
#include "client/screens/rooms/roompanels.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    static constexpr UINT kPages[4] = {874, 1258, 1252, 949};
    const UINT page = kPages[data[0] % 4];
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (auto url = BannerUrl(ZXStringW(text.c_str()), page)) {
        FuzzReached();
        std::string scheme = url->substr(0, 8);
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (url->size() > kBannerAddressMax || (scheme.rfind("http://", 0) != 0 && scheme != "https://"))
            std::abort();
        for (size_t i = 0; i < url->size(); ++i) {
            const auto c = static_cast<unsigned char>((*url)[i]);
            if (c < 0x21 || c > 0x7E || c == '"' || c == '<' || c == '>')
                std::abort();
            if (c == '%' && (i + 2 >= url->size() || !std::isxdigit(static_cast<unsigned char>((*url)[i + 1])) ||
                             !std::isxdigit(static_cast<unsigned char>((*url)[i + 2]))))
                std::abort();
        }
    }
    try {
        CInPacket in = CInPacket::FromPayload(data, size);
        const SCoopInfo info = ReadCoopInfo(in, *CGameContext::GetInstance());
        FuzzReached();
        if (info.entries.size() * kCoopEntryBytes + info.values.size() * 4 + 5 > size)
            std::abort();
    } catch (ZException const&) {
    }
    if (size >= 1 + sizeof(int) * 4) {
        int v[4];
        std::memcpy(v, data + 1, sizeof v);
        const STourMarker m = PlaceTourMarker(v[0], v[1], v[2] % 2000, v[3] % 2000, 30);
        if (m.shown != (v[1] > 0))
            std::abort();
    }
    return 0;
}
