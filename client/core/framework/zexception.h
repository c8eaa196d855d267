#pragma once
#include <cstdint>

// The object thrown by streams, filters and the fatal paths of the client:
// one 32-bit code, usually a Win32 error code (38 short read or write,
// 131 seek before the start, 5 filter used against its state), or a
// client-specific code such as ZEXC_CONNECTION_LOST.
class ZException
{
public:
    explicit constexpr ZException(std::uint32_t code) noexcept : m_code(code) {}
    constexpr std::uint32_t GetCode() const noexcept { return m_code; }

private:
    std::uint32_t m_code;
};

constexpr std::uint32_t ZEXC_CANNOT_CONNECT = 0xE8001001u;
constexpr std::uint32_t ZEXC_CONNECTION_LOST = 0xE8001002u;
constexpr std::uint32_t ZEXC_BAD_DATA = 0xE8001003u;
