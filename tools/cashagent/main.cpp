// The stand-in billing agent: listens on the agent's channel under its
// title and answers the client's requests from a script, then sets the
// request's reply event. It records every request (the keypad entry only
// by its length: it is a password) for the tests.
//   ob2cashagent [--cash N] [--codepage 949|932] [--script FILE] [--record FILE] [--parent PID]
// (--parent: the process that started it; the agent ends with it.)
// Script texts are UTF-8, sent in the code page (949 unless given);
// requests are recorded in UTF-8.
// Script lines (by request kind, each line used once, in order; a kind
// without lines left gets the default answer):
//   balance|purchase|gift|coupons|keypad  reply TEXT     acknowledge, answer TEXT
//   ...                                   late TEXT      acknowledge, answer when the next request comes
//   ...                                   silent         acknowledge, never answer
//   ...                                   noack          refuse the call
//   ...                                   stray TEXT     answer TEXT, set no event
//   ...                                   default TEXT   the kind's answer once its lines are used
//   keypad echo                                          answer the request's own text
//   window return MS | window never | window close (the agent ends)
//   connect stray TEXT                    a reply as soon as a client connects
//   agent pause MS                        every answer MS after its acknowledgement
// Defaults: balance "CASH=<cash>"; purchase and gift
// "RESULT=1|RETMSG=<n>.standin|CASH=<cash>"; coupons "1000|0"; keypad
// handed on to the stand-in keypad verifier's local channel (no
// acknowledgement without one); the charge window returns at once.
// "%CASH%" in a text is the balance.
// Each request is numbered on standard output: "[cashagent] read N" as it
// is read, "[cashagent] settled N" once all its answer is out (a test
// moves its clock on only when the agent has nothing left to do).
#include "client/screens/shop/agentprotocol.h"
#include "client/ui/common/keypadverifier.h"
#include "platform/base/codepage.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"
#include "platform/base/utf.h"
#include "platform/ipc/agentchannel.h"
#include "platform/ipc/localchannel.h"
#include "platform/process/process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <thread>

using namespace agentprotocol;
using platform::AgentChannel;
using platform::AgentFrame;

namespace {

volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

struct Line {
    std::string action;
    long ms = 0;
    std::string text;
};

std::map<std::string, std::deque<Line>> g_script;
std::map<std::string, std::string> g_defaults;
unsigned g_codePage = 949;
long g_cash = 0;
int g_orders = 0;
int g_requests = 0;
// Between an acknowledgement and its answer ("agent pause MS"): the agent
// as a busy machine may run it.
long g_pauseMs = 0;
std::FILE* g_record = nullptr;

long Now()
{
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Say(const char* format, const std::string& a)
{
    std::printf(format, a.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

void Record(const std::string& line)
{
    if (!g_record)
        return;
    std::fprintf(g_record, "%s\n", line.c_str());
    std::fflush(g_record);
}

bool LoadScript(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string raw; std::getline(in, raw);) {
        if (raw.empty() || raw[0] == '#')
            continue;
        const std::size_t a = raw.find(' ');
        if (a == std::string::npos)
            continue;
        const std::string kind = raw.substr(0, a);
        std::string rest = raw.substr(a + 1);
        Line l;
        const std::size_t b = rest.find(' ');
        l.action = rest.substr(0, b);
        rest = b == std::string::npos ? std::string() : rest.substr(b + 1);
        if (l.action == "return") {
            const std::size_t c = rest.find(' ');
            l.ms = std::atol(rest.substr(0, c).c_str());
            rest = c == std::string::npos ? std::string() : rest.substr(c + 1);
        }
        l.text = rest;
        if (kind == "agent" && l.action == "pause")
            g_pauseMs = std::atol(rest.c_str());
        else if (l.action == "default")
            g_defaults[kind] = rest;
        else
            g_script[kind].push_back(l);
    }
    return true;
}

Line Next(const std::string& kind, const Line& fallback)
{
    std::deque<Line>& q = g_script[kind];
    if (q.empty())
        return fallback;
    Line l = q.front();
    q.pop_front();
    return l;
}

// A script text (UTF-8) as the agent sends it.
std::string WithCash(std::string text)
{
    for (std::size_t at; (at = text.find("%CASH%")) != std::string::npos;)
        text.replace(at, 6, std::to_string(g_cash));
    const std::u16string wide = platform::Utf8ToUtf16(text);
    if (wide.empty())
        return text;
    const auto* w = reinterpret_cast<LPCWSTR>(wide.data());
    const int n = WideCharToMultiByte(g_codePage, 0, w, static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(g_codePage, 0, w, static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// A request (code page) as the record keeps it.
std::string ToUtf8(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const int n = MultiByteToWideChar(g_codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return "?";
    std::u16string wide(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(g_codePage, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<LPWSTR>(wide.data()), n);
    return platform::Utf16ToUtf8(wide);
}

// The keypad request handed to the stand-in verifier; false without one
// or without its answer.
bool Relay(const std::string& request, std::string& reply)
{
    platform::LocalChannel c;
    if (!c.Connect(kKeypadChannelName) || !c.Send(request + "\n"))
        return false;
    char buffer[256];
    bool timedOut = false;
    while (reply.find('\n') == std::string::npos && reply.size() < 4096) {
        const int n = c.Receive(buffer, sizeof buffer, 11000, &timedOut);
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    if (reply.find('\n') == std::string::npos)
        return false;
    reply.resize(reply.find('\n'));
    return true;
}

void SetNamed(const char16_t* name)
{
    if (HANDLE e = OpenEventW(EVENT_MODIFY_STATE, FALSE, reinterpret_cast<LPCWSTR>(name))) {
        SetEvent(e);
        CloseHandle(e);
    }
}

struct Due {
    std::string text;
    int slot = 0;
};

// The request's kind and reply slot; empty for an unknown one.
std::string KindOf(const std::string& request, int& slot)
{
    const std::string name = request.substr(0, request.find('='));
    const char* names[5] = {kBalanceRequest, kPurchaseRequest, kGiftRequest, kCouponRequest, kKeypadRequest};
    const char* kinds[5] = {"balance", "purchase", "gift", "coupons", "keypad"};
    for (slot = 0; slot < 5; ++slot)
        if (name == names[slot])
            return kinds[slot];
    return {};
}

// One request answered as the script says (an answer held back for it
// first).
void Answer(AgentChannel& c, std::deque<Due>& due, std::string& bytes)
{
    // An answer held back goes out as the next request comes.
    while (!due.empty()) {
        c.Send(AgentFrame::kReply, due.front().text);
        SetNamed(kReplyEvents[due.front().slot]);
        Say("[cashagent] late reply sent%s", "");
        due.pop_front();
    }
    int slot = 0;
    const std::string k = KindOf(bytes, slot);
    Record(k == "keypad" ? "keypad " + std::to_string(bytes.size() - bytes.find('=') - 1) + " characters"
                         : (k.empty() ? "unknown" : k) + " " + ToUtf8(bytes));
    if (k.empty()) {
        c.Send(AgentFrame::kRefused, "");
        return;
    }
    Line fallback {"reply", 0, ""};
    if (k == "balance")
        fallback.text = "CASH=%CASH%";
    else if (k == "purchase" || k == "gift")
        fallback.text = "RESULT=1|RETMSG=" + std::to_string(++g_orders) + ".standin|CASH=%CASH%";
    else if (k == "coupons")
        fallback.text = "1000|0";
    else
        fallback.action = "relay";
    if (g_defaults.count(k))
        fallback = {"reply", 0, g_defaults[k]};
    Line l = Next(k, fallback);
    std::string relayed;
    if (l.action == "relay")
        l.action = Relay(bytes, relayed) ? "relayed" : "noack";
    Say(("[cashagent] " + k + " request: %s").c_str(), l.action);
    if (l.action == "noack") {
        c.Send(AgentFrame::kRefused, "");
        return;
    }
    c.Send(AgentFrame::kAcknowledged, "");
    if (g_pauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(g_pauseMs));
    if (l.action == "relayed") {
        c.Send(AgentFrame::kReply, relayed);
        SetNamed(kReplyEvents[slot]);
        std::fill(relayed.begin(), relayed.end(), '\0');
    } else if (l.action == "reply" || l.action == "echo") {
        c.Send(AgentFrame::kReply, l.action == "echo" ? bytes.substr(bytes.find('=') + 1) : WithCash(l.text));
        SetNamed(kReplyEvents[slot]);
    } else if (l.action == "stray") {
        c.Send(AgentFrame::kReply, WithCash(l.text));
    } else if (l.action == "late") {
        due.push_back({WithCash(l.text), slot});
    }
    std::fill(bytes.begin(), bytes.end(), '\0');
}

void Serve(AgentChannel& c, HANDLE showEvent)
{
    std::deque<Due> due;
    long windowAt = -1;
    if (!g_script["connect"].empty()) {
        const Line l = Next("connect", {});
        c.Send(AgentFrame::kReply, WithCash(l.text));
        Say("[cashagent] stray reply on connect%s", "");
    }
    while (!g_stop && c.IsOpen()) {
        AgentFrame kind {};
        std::string bytes;
        const int got = c.Receive(kind, bytes, 10);
        if (got < 0)
            break;
        if (got > 0 && kind == AgentFrame::kRequest) {
            // Numbered, read and settled: a test's clock moves on only
            // once every request read has had all its answer.
            const std::string n = std::to_string(++g_requests);
            Say("[cashagent] read %s", n);
            Answer(c, due, bytes);
            Say("[cashagent] settled %s", n);
        }
        if (showEvent && WaitForSingleObject(showEvent, 0) == WAIT_OBJECT_0) {
            const Line l = Next("window", {"return", 0, ""});
            Record("window " + l.action);
            Say("[cashagent] charge window shown: %s", l.action);
            if (l.action == "close") {
                c.Close();
                g_stop = 1;
                break;
            }
            if (l.action == "return")
                windowAt = Now() + l.ms;
        }
        if (windowAt >= 0 && windowAt <= Now()) {
            windowAt = -1;
            SetNamed(kWindowReturnEvent);
            Say("[cashagent] charge window returned%s", "");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* script = nullptr;
    const char* record = nullptr;
    long long parent = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--cash")
            g_cash = std::atol(argv[i + 1]);
        else if (a == "--codepage")
            g_codePage = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (a == "--script")
            script = argv[i + 1];
        else if (a == "--record")
            record = argv[i + 1];
        else if (a == "--parent")
            parent = std::strtoll(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: ob2cashagent [--cash N] [--codepage 949|932] [--script FILE] [--record FILE] [--parent PID]\n");
            return 2;
        }
    }
    if (script && !LoadScript(script)) {
        std::fprintf(stderr, "ob2cashagent: cannot read %s\n", script);
        return 2;
    }
    if (record && !(g_record = std::fopen(record, "a"))) {
        std::fprintf(stderr, "ob2cashagent: cannot write %s\n", record);
        return 2;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    if (parent != 0 && !StopWhenParentEnds(parent)) {
        std::fprintf(stderr, "ob2cashagent: process %lld that started it has ended\n", parent);
        return 1;
    }
    HANDLE show = CreateEventW(nullptr, FALSE, FALSE, reinterpret_cast<LPCWSTR>(kShowWindowEvent));
    AgentChannel listener;
    if (!listener.Listen(kTitle)) {
        std::fprintf(stderr, "ob2cashagent: cannot listen in the agent's folder\n");
        return 1;
    }
    std::printf("[cashagent] listening, balance %ld\n", g_cash);
    std::fflush(stdout);
    while (!g_stop) {
        AgentChannel c = listener.Accept(100);
        if (c.IsOpen()) {
            Say("[cashagent] client connected%s", "");
            Serve(c, show);
            Say("[cashagent] client left%s", "");
        }
    }
    if (show)
        CloseHandle(show);
    if (g_record)
        std::fclose(g_record);
    return 0;
}
