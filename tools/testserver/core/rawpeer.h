#pragma once
// A bare loopback listener for harnesses that play the server by hand
// (the receive-path fuzz target): no framing, no recording.
#include <cstddef>
#include <cstdint>

namespace ob2test {

// Listens on 127.0.0.1 at a port of the kernel's choice; -1 on failure.
int ListenLoopback(std::uint16_t* port);
// Accepts one connection; -1 on failure.
int AcceptPeer(int listenFd);
// Sends all bytes (no SIGPIPE); false when the peer is gone.
bool SendRaw(int fd, const void* data, std::size_t size);
void ClosePeer(int fd);

}  // namespace ob2test
