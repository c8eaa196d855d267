#pragma once
// The fuzz targets of the record readers: the first input byte picks the
// reader, the rest is the message's fields.
#include "client/net/packet.h"

#include <cstddef>
#include <cstdint>

// The fields after the selector byte as an incoming message.
inline CInPacket FuzzMessage(std::uint8_t const* data, std::size_t size)
{
    CSendPacket p;
    p.Init(-1);
    if (size > 1)
        p.WriteBytes(data + 1, static_cast<std::uint32_t>(size - 1));
    return CInPacket(p);
}
