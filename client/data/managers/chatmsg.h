#pragma once
// The chat line record that the chat messages carry: u32 sender serial
// (usn), u32 character serial (csn), two reserved u32, the nickname, the
// text, u32 item code, u8 kind.
#include "client/core/framework/zxstring.h"

#include <cstdint>

class CInPacket;
class CSendPacket;

struct SChatMsg
{
    std::uint32_t usn = 0;
    std::uint32_t csn = 0;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    ZXStringW nickname;
    ZXStringW text;
    std::uint32_t itemCode = 0;
    std::uint8_t kind = 0;

    void Read(CInPacket& in);
    void Write(CSendPacket& out) const;
};
