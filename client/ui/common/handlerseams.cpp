// The handlers' send seam.
#include "client/ui/common/handlerseams.h"

namespace {
// Shared by both HandlerSend overloads: a set sink takes the packet instead of SendRequest, and
// the overload without a pane passes a null one.
FRequestSink g_sink;
} // namespace

void HandlerSend(const CSendPacket& packet)
{
    if (g_sink)
        g_sink(nullptr, packet, 0, 0);
    else
        SendRequest(nullptr, packet, 0, 0);
}

void HandlerSend(CPane* pane, const CSendPacket& packet)
{
    if (g_sink)
        g_sink(pane, packet, 0, 0);
    else
        SendRequest(pane, packet, 0, 0);
}

void SetHandlerSendSink(FRequestSink sink) { g_sink = std::move(sink); }
