#include "tools/testserver/regionalroad.h"

#include <mcrypt.h>

#include <cstring>

namespace ob2test {
namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutString(std::vector<std::uint8_t>& out, std::u16string const& s)
{
    out.push_back(static_cast<std::uint8_t>(s.size()));
    out.push_back(static_cast<std::uint8_t>(s.size() >> 8));
    for (char16_t c : s) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

struct Reader {
    std::vector<std::uint8_t> const& b;
    std::size_t pos = 0;
    bool ok = true;
    bool Need(std::size_t n)
    {
        if (!ok || b.size() - pos < n)
            ok = false;
        return ok;
    }
    std::uint8_t U8() { return Need(1) ? b[pos++] : 0; }
    std::uint32_t U32()
    {
        if (!Need(4))
            return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(b[pos++]) << (8 * i);
        return v;
    }
    std::u16string Str()
    {
        if (!Need(2))
            return {};
        const std::size_t n = b[pos] | b[pos + 1] << 8;
        pos += 2;
        if (!Need(n * 2))
            return {};
        std::u16string s;
        for (std::size_t i = 0; i < n; ++i, pos += 2)
            s.push_back(static_cast<char16_t>(b[pos] | b[pos + 1] << 8));
        return s;
    }
};

} // namespace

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
    if (mcrypt_enc_get_block_size(td) == static_cast<int>(kBlock) &&
        mcrypt_generic_init(td, k.data(), static_cast<int>(k.size()), nullptr) >= 0) {
        char buffer[2 * kBlock] = {};
        std::memcpy(buffer, plain.data(), plain.size());
        if (mcrypt_generic(td, buffer, sizeof buffer) == 0) {
            static const char digits[] = "0123456789ABCDEF";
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
    Reader r {body};
    SRegionalLoginRequest q;
    q.kind = r.U8();
    if (q.kind == 1) {
        q.matrixCode = r.U32();
    } else if (q.kind == 0) {
        q.userNumber = r.U32();
        q.credential = r.Str();
        q.r1 = r.U32();
        q.r2 = r.Str();
        q.r4 = r.Str();
        q.r5 = r.Str();
        q.argument2 = r.Str();
        q.r3 = r.Str();
    } else {
        return std::nullopt;
    }
    if (!r.ok || r.pos != body.size())
        return std::nullopt;
    return q;
}

std::vector<std::uint8_t> BuildInitCodeReply(std::uint8_t result, std::uint32_t userNumber, std::u16string const& salt)
{
    std::vector<std::uint8_t> out {result};
    if (result == 0) {
        PutU32(out, userNumber);
        PutString(out, salt);
    }
    return out;
}

std::vector<std::uint8_t> BuildMatrixCardReply(std::uint8_t result, std::uint8_t kind,
                                               std::vector<std::pair<std::uint32_t, std::uint32_t>> const& cells)
{
    std::vector<std::uint8_t> out {result};
    if (result == 0) {
        out.push_back(kind);
        if (kind == 1) {
            PutU32(out, static_cast<std::uint32_t>(cells.size()));
            for (auto [c, r] : cells) {
                PutU32(out, c);
                PutU32(out, r);
            }
        }
    }
    return out;
}

} // namespace ob2test
