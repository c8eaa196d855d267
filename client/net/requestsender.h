#pragma once
// Where a request to the server goes: through a pane, which then awaits the
// reply, or straight to the connection when no pane is given. The pane
// layer sits above the data managers that build most requests, so it
// installs its send here once; without it a pane's request goes straight to
// the connection.
#include <functional>

class CPane;
class CSendPacket;

using FPaneRequestSender = void (*)(CPane* pane, const CSendPacket& packet, int replyId, int timeoutMs);
void SetPaneRequestSender(FPaneRequestSender sender);

// The seam the data managers send through; tests put a recorder in it.
using FRequestSink = std::function<void(CPane* pane, const CSendPacket& packet, int replyId, int timeoutMs)>;
void SendRequest(CPane* pane, const CSendPacket& packet, int replyId, int timeoutMs);
