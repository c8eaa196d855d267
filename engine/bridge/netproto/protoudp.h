#pragma once
// A small non-blocking UDP endpoint that drains its socket into a fixed
// ring of datagrams, each kept with its source address, for a caller that
// polls and reads them later in arrival order (UPnP discovery).
#include "engine/bridge/netlib/netsock.h"

struct ProtoUdp;

// A ring of `depth` slots holds depth - 1 datagrams of at most
// `maximumSize` bytes (longer ones are cut). Null without memory.
ProtoUdp* ProtoUdpOpen(int maximumSize, int depth);
void ProtoUdpClose(ProtoUdp* record);
// Closes any previous socket, opens a UDP socket and binds it (0: any
// port); the bind result, or -1 without a socket.
int ProtoUdpBind(ProtoUdp* record, int port);
// Bytes sent, or -1 without a socket.
int ProtoUdpSendTo(ProtoUdp* record, const void* data, int length, const SOCKADDR* to);
// Receives into the ring until the socket has no more or the ring is full
// (skipped while another thread holds the record's lock).
void ProtoUdpPoll(ProtoUdp* record);
// The oldest datagram's length (copied out and removed), 0 when the ring
// is empty, -1 when the buffer is smaller than the datagram (it stays) or
// there is no socket.
int ProtoUdpRead(ProtoUdp* record, void* buffer, int size, SOCKADDR* from);
// The bound port, 0 without a socket.
int ProtoUdpPort(ProtoUdp* record);
// Datagrams waiting in the ring.
int ProtoUdpWaiting(ProtoUdp* record);
