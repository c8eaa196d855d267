#pragma once
// FreeData: the server-defined general-purpose record (an id, three
// arguments, a text and a flag) whose meaning depends on its id.
#include "client/core/framework/zxstring.h"

#include <cstdint>

class CInPacket;
class CSendPacket;

struct FreeData
{
    std::int32_t id = 0;
    std::int32_t m_nArg1 = 0;
    std::int32_t arg2 = 0;
    std::int32_t arg3 = 0;
    ZXStringW text;
    std::uint8_t flag = 0;

    void Init();
    void Write(CSendPacket& out) const;
    // Replaces every field; gives the flag. A short message throws
    // ZException 38 with the fields before it kept.
    std::uint8_t Read(CInPacket& in);
};
