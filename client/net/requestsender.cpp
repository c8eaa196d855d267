// Requests through a pane or straight to the connection.
#include "client/net/requestsender.h"

#include "client/net/clientsocket.h"

namespace {

FPaneRequestSender g_paneSender = nullptr;

} // namespace

void SetPaneRequestSender(FPaneRequestSender sender) { g_paneSender = sender; }

void SendRequest(CPane* pane, const CSendPacket& packet, int replyId, int timeoutMs)
{
    if (pane && g_paneSender)
        g_paneSender(pane, packet, replyId, timeoutMs);
    else
        CClientSocket::GetInstance()->SendPacket(packet);
}
