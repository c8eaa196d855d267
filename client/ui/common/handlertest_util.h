#pragma once
// Test helpers for handlers fed with the test server's messages.
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <cstdint>

// The message framed as the server sends it (unscrambled) and opened at its
// fields; `wire` holds the bytes the packet reads from.
inline CInPacket OpenServerMessage(const ob2test::OutMessage& m, std::uint16_t id, ob2test::Bytes& wire)
{
    wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false, 0);
    CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
    in.ReadCompressedTable();
    EXPECT_EQ(in.ReadU16(), id);
    return in;
}

// The call must end in the short-read error (38).
template <class F>
void ExpectShortRead(F&& call)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(e.GetCode(), 38u);
    }
}
