#pragma once
// The network library's non-blocking HTTP/1.1 client: one request at a
// time over one stream connection (plain for "http", TLS for "https"),
// advanced by polling. It keeps the connection between requests to the
// same server, follows up to three redirects to http and https addresses,
// decodes chunked bodies and gives the status code, headers and body.
#include <cstdint>

struct ProtoHttp;

// Request states.
enum ProtoHttpState {
  kHttpIdle = 0,
  kHttpConnecting = 1,
  kHttpSending = 2,
  kHttpWaiting = 3,
  kHttpHeader = 4,
  kHttpBody = 5,
  kHttpDone = 6,
  kHttpFailed = 7,
};

constexpr int kHttpMinBuffer = 4096;
constexpr int kHttpDefaultTimeoutMs = 30000;
constexpr int kHttpMaxRedirects = 3;
constexpr int kHttpHeaderText = 512, kHttpAppendText = 256, kHttpHost = 256;

// The buffer holds at least 4096 bytes. Null without memory.
ProtoHttp* ProtoHttpOpen(int bufferSize);
void ProtoHttpClose(ProtoHttp* client);
// A "GET", or a "HEAD" when headOnly is set. 0.
int ProtoHttpFetch(ProtoHttp* client, const char* url, bool headOnly);
// A "POST", or a "PUT" when put is set: the body bytes queued (a length of
// 0 or less takes the body's text length; what does not fit is cut).
int ProtoHttpSubmit(ProtoHttp* client, const char* url, const char* body, int length, bool put);
// "apnd" appended header text (ending in its own "\r\n"), "disc" close the
// connection now, "hver" require answers to start with "HTTP", "keep"
// keep-alive count, "spam" debug level, "time" timeout in ms. 0, or -1.
int ProtoHttpSetOption(ProtoHttp* client, std::uint32_t selector, int value, const char* text);
// "code", "data", "done" (1 done, -1 failed, 0 running), "host", "rtxt",
// "sque", "time"; in states 5-6 also "body", "date", "head", "htxt".
// Others -1 when failed, else -2.
int ProtoHttpQuery(ProtoHttp* client, std::uint32_t selector, char* buffer, int size);
void ProtoHttpPoll(ProtoHttp* client);
// Bytes taken (into the buffer, or dropped when it is null), 0 none yet,
// -1 end of the body, -2 failed, -3 not receiving, -4 a head-only request.
int ProtoHttpRead(ProtoHttp* client, char* buffer, int minimum, int maximum);
// The body length once the whole body is in the buffer (NUL-terminated),
// 0 while it is arriving, -5 when the buffer filled first, another
// negative value on failure. It gathers across calls.
int ProtoHttpReadAll(ProtoHttp* client, char* buffer, int size);
int ProtoHttpState(ProtoHttp* client);
