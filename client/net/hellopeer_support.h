#pragma once
// Shared by the fuzz targets that feed the connection: a client socket
// connected to a raw loopback peer that has sent a valid hello.
#include "client/net/clientsocket.h"
#include "tools/testserver/core/rawpeer.h"
#include "tools/testserver/core/wire.h"

#include <cstdint>
#include <thread>

// Connects `socket` to the peer listening on `listenFd` (port `port`),
// which answers with a hello carrying the two seeds. The peer's descriptor,
// -1 when the hello failed.
inline int ConnectToHelloPeer(CClientSocket& socket, int listenFd, std::uint16_t port, std::uint32_t clientSend,
                              std::uint32_t clientRecv)
{
    int peer = -1;
    std::thread server([&] {
        peer = ob2test::AcceptPeer(listenFd);
        ob2test::Bytes hello = ob2test::BuildHello(19, u"fuzz", clientSend, clientRecv, 2);
        ob2test::SendRaw(peer, hello.data(), hello.size());
    });
    const bool ok = socket.ConnectAndHandshake(ws::MakeAddress("127.0.0.1", port));
    server.join();
    if (!ok) {
        ob2test::ClosePeer(peer);
        return -1;
    }
    return peer;
}
