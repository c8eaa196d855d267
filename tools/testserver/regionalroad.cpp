/*
 * Enciphers the launch argument and turns regional log-in bodies into values and back. The
 * functions share no state: one makes the hexadecimal text, one parses a request whose first byte
 * selects its layout, and two write replies whose length depends on the result byte. Message ids
 * are left to the caller.
 */
#include "tools/testserver/regionalroad.h"

#include "tools/testserver/fieldreader.h"
#include "tools/testserver/wire.h"

#include <mcrypt.h>

#include <cstring>

namespace ob2test {

std::string EncipherLaunchArgument(std::string const& plain, std::string const& key)
{
    constexpr std::size_t kBlock = 32;
    if (plain.size() > 2 * kBlock || key.size() != kBlock)
        return {};
    MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
    if (td == MCRYPT_FAILED)
        return {};
    std::string out;
    std::vector<char> k(key.begin(), key.end());
    // A failed set-up skips both the enciphering and the deinit, but the module is still closed
    // below and the result stays empty.
    if (mcrypt_enc_get_block_size(td) == static_cast<int>(kBlock) &&
        mcrypt_generic_init(td, k.data(), static_cast<int>(k.size()), nullptr) >= 0) {
        char buffer[2 * kBlock] = {};
        std::memcpy(buffer, plain.data(), plain.size());
        if (mcrypt_generic(td, buffer, sizeof buffer) == 0) {
            static const char digits[] = "0123456789ABCDEF";
            // The explicit length keeps zero bytes, and unsigned char keeps the shift within 0 to
            // 15: byte 0xA7 gives A then 7, so 64 bytes give 128 digits.
            for (unsigned char c : std::string(buffer, sizeof buffer)) {
                out.push_back(digits[c >> 4]);
                out.push_back(digits[c & 15]);
            }
        }
        mcrypt_generic_deinit(td);
    }
    mcrypt_module_close(td);
    return out;
}

std::optional<SRegionalLoginRequest> ReadRegionalLoginRequest(std::vector<std::uint8_t> const& body)
{
    Reader r(body);
    SRegionalLoginRequest q;
    bool ok = r.U8(q.kind);
    if (ok && q.kind == 1)
        ok = r.U32(q.matrixCode);
    else if (ok && q.kind == 0)
        ok = r.U32(q.userNumber) && r.Str(q.credential) && r.U32(q.r1) && r.Str(q.r2) && r.Str(q.r4) && r.Str(q.r5) &&
             r.Str(q.argument2) && r.Str(q.r3);
    else
        ok = false;
    // Leftover bytes refuse the request too, so a matrix answer is exactly five bytes: the kind
    // and a 32-bit code.
    if (!ok || !r.AtEnd())
        return std::nullopt;
    return q;
}

std::vector<std::uint8_t> BuildInitCodeReply(std::uint8_t result, std::uint32_t userNumber, std::u16string const& salt)
{
    Writer w;
    w.U8(result);
    if (result == 0)
        w.U32(userNumber).Str(salt);
    return w.bytes();
}

std::vector<std::uint8_t> BuildMatrixCardReply(std::uint8_t result, std::uint8_t kind,
                                               std::vector<std::pair<std::uint32_t, std::uint32_t>> const& cells)
{
    Writer w;
    w.U8(result);
    if (result == 0) {
        w.U8(kind);
        // Another kind ends the body after its own byte, with no cell count.
        if (kind == 1) {
            w.U32(static_cast<std::uint32_t>(cells.size()));
            for (auto [c, r] : cells)
                w.U32(c).U32(r);
        }
    }
    return w.bytes();
}

} // namespace ob2test
