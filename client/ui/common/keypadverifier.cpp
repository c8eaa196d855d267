// The keypad's verifier seam and its stand-in channel.
#include "client/ui/common/keypadverifier.h"

#include "client/core/app/clientapp.h"
#include "client/ui/common/errortexts.h"
#include "platform/base/clocks.h"
#include "platform/base/codepage.h"
#include "platform/ipc/localchannel.h"

#include <vector>

namespace {

// Checks a number typed on the keypad, either through an installed verifier or by a polled request
// on a local channel. VerifyKeypadEntry picks the route from g_verifier, the state shared between
// calls. On the channel route the entry is encoded with two clock digits and sent as one line, and
// the reply is gathered until a line end, a closed channel or the time-out. The caller is blocked
// meanwhile, with the pump run between polls.
FKeypadVerifier g_verifier;
constexpr int kPollMs = 10;
constexpr std::size_t kLongestReply = 4096;

std::string Ansi(std::u16string const& text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string Wide(std::string const& text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// The client's frame with everything but the socket's network events.
void PumpClientFrame()
{
    if (CClientApp* app = GetClientApp())
        app->PumpFrame(FRAME_ALL & ~FRAME_NETWORK);
}

} // namespace

void SetKeypadVerifier(FKeypadVerifier verifier) { g_verifier = std::move(verifier); }

SKeypadVerdict VerifyKeypadEntry(std::u16string const& entry)
{
    if (g_verifier)
        return g_verifier(entry);
    return VerifyOverLocalChannel(entry, {&GetTickCount, &PumpClientFrame});
}

// Tick 4242 and entry 1234567 give the digits 421234567, which come out as 6ysio7.
std::u16string EncodeKeypadEntry(DWORD tick, std::u16string const& entry)
{
    const unsigned two = static_cast<unsigned>(tick % 100);
    std::u16string decimal;
    decimal += static_cast<char16_t>(u'0' + two / 10);
    decimal += static_cast<char16_t>(u'0' + two % 10);
    decimal += entry;
    return DecimalTextToBase36(decimal);
}

SKeypadVerdict VerifyOverLocalChannel(std::u16string const& entry, SKeypadWait const& wait)
{
    SKeypadVerdict v;
    platform::LocalChannel channel;
    if (!channel.Connect(kKeypadChannelName))
        return v;
    const DWORD tick = wait.clock ? wait.clock() : GetTickCount();
    std::string request = std::string(kKeypadRequestName) + "=" + Ansi(EncodeKeypadEntry(tick, entry)) + "\n";
    const bool sent = channel.Send(request);
    // The request held the number in its encoded form: it goes no further.
    std::fill(request.begin(), request.end(), '\0');
    // Failures up to here leave status 0, not acknowledged; once the line is sent, a failure gives
    // 2.
    if (!sent)
        return v;
    const DWORD start = wait.clock ? wait.clock() : GetTickCount();
    std::string reply;
    char buffer[256];
    for (;;) {
        const DWORD now = wait.clock ? wait.clock() : GetTickCount();
        // The unsigned difference stays right when the tick count wraps past zero. Exactly 10000
        // ms still waits; 10001 ends it.
        if (now - start > kKeypadVerifyTimeoutMs) {
            v.status = 2;
            return v;
        }
        bool timedOut = false;
        const int n = channel.Receive(buffer, sizeof buffer, kPollMs, &timedOut);
        if (n < 0) {
            v.status = 2;
            return v;
        }
        if (n > 0) {
            reply.append(buffer, static_cast<std::size_t>(n));
            // Bounds what a long reply can make the client hold; bytes past 4096 are dropped.
            if (reply.size() > kLongestReply)
                reply.resize(kLongestReply);
        }
        const std::size_t end = reply.find('\n');
        // Zero bytes without a time-out end the reply: what has arrived counts as the answer, even
        // if it is empty.
        if (end != std::string::npos || (n == 0 && !timedOut)) {
            if (end != std::string::npos)
                reply.resize(end);
            // The line end is cut first, then k0pn5s|more|fields shrinks to k0pn5s.
            if (const std::size_t bar = reply.find('|'); bar != std::string::npos)
                reply.resize(bar);
            v.reply = Wide(reply);
            v.status = 1;
            return v;
        }
        if (wait.pump)
            wait.pump();
    }
}
