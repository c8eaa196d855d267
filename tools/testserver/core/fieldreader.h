#pragma once
// The server's reader of the fields of a client's message: little-endian
// integers, counted UTF-16 texts and raw blocks; every read fails, taking
// nothing, when the bytes left are too few.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/testserver/core/wire.h"

namespace ob2test {

// Reads little-endian fields and fails on any short read.
class Reader {
public:
    explicit Reader(const Bytes& b) : m_b(b) {}
    // The reader keeps a reference: over a temporary it would read freed bytes.
    explicit Reader(Bytes&&) = delete;
    bool U8(std::uint8_t& v) { return Take(1, [&](const std::uint8_t* p) { v = p[0]; }); }
    bool U16(std::uint16_t& v)
    {
        return Take(2, [&](const std::uint8_t* p) { v = static_cast<std::uint16_t>(p[0] | p[1] << 8); });
    }
    bool U32(std::uint32_t& v)
    {
        return Take(4, [&](const std::uint8_t* p) {
            v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        });
    }
    bool Str(std::u16string& s)
    {
        std::uint16_t n = 0;
        if (!U16(n) || m_b.size() - m_at < std::size_t(n) * 2) return false;
        s.clear();
        for (std::uint16_t i = 0; i < n; ++i) {
            std::uint16_t c = 0;
            U16(c);
            s += static_cast<char16_t>(c);
        }
        return true;
    }
    bool Raw(std::uint8_t* out, std::size_t n)
    {
        return Take(n, [&](const std::uint8_t* p) { std::copy(p, p + n, out); });
    }
    bool AtEnd() const { return m_at == m_b.size(); }

private:
    template <class F>
    bool Take(std::size_t n, F f)
    {
        if (m_b.size() - m_at < n) return false;
        f(m_b.data() + m_at);
        m_at += n;
        return true;
    }
    const Bytes& m_b;
    std::size_t m_at = 0;
};

} // namespace ob2test
