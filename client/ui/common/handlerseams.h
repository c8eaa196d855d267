#pragma once
// Where the message handlers of this layer send their answers: the
// connection by default, a recorder in tests.
#include "client/net/requestsender.h"

class CSendPacket;

void HandlerSend(const CSendPacket& packet);
// From a pane, which notes the message as its last sent one; no reply is
// awaited.
void HandlerSend(CPane* pane, const CSendPacket& packet);
// An empty sink restores the connection.
void SetHandlerSendSink(FRequestSink sink);
