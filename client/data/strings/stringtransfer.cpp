// Message 159: the server's string table in pieces.
#include "client/data/strings/stringtransfer.h"

#include "client/core/app/nation.h"
#include "client/core/app/stringtable.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"

// Fields: u32 total pairs of the transfer, u32 (unused), u32 n, then n
// pairs of strings. Each pair reads at least four bytes or throws, so a
// large n ends with the message rather than looping on nothing; pairs read
// before a short field stay.
void CStringTable::OnServerChunk(CInPacket& packet)
{
    const std::uint32_t total = packet.ReadU32();
    packet.ReadU32();
    const std::uint32_t n = packet.ReadU32();
    BeginTransfer(total);
    for (std::uint32_t i = 0; i < n; ++i) {
        ZXString<char16_t> source = packet.ReadString();
        ZXString<char16_t> translation = packet.ReadString();
        TakeTransferredPair(source, translation);
    }
    FinishChunk(total);
}

void RegisterStringTableHandler(CClientSocket& socket)
{
    socket.SetHandler(159, [](CInPacket& packet) {
        if (GetNationCode() != 0)
            CStringTable::GetInstance()->OnServerChunk(packet);
        return 0;
    });
}
