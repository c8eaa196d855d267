#pragma once
// LAN advertising: named advertisements (a kind, a name, an address text
// and tab-separated services) that every machine repeats on the
// advertisement port, and the table of the advertisements it hears. One
// module per process, counted by its opens.
#include <cstdint>

struct ProtoAdvt;

constexpr int kAdvtDatagram = 384;
constexpr int kAdvtKind = 32, kAdvtName = 32, kAdvtAddress = 192, kAdvtService = 120;
constexpr int kAdvtMinEntries = 4;
constexpr std::uint32_t kAdvtQueryDueMs = 1000, kAdvtFirstRepeatMs = 250, kAdvtPeriodMs = 100;

// One advertisement as it travels: magic "gGW", interval, identity (the
// publisher's tick, big-endian) and four texts ending at their field's end
// at the latest.
struct ProtoAdvtImage {
  int interval;
  std::uint32_t identity;
  char kind[kAdvtKind + 1], name[kAdvtName + 1], address[kAdvtAddress + 1], service[kAdvtService + 1];
};
// False without the magic. Only the first 384 bytes are read.
bool ProtoAdvtDecode(const std::uint8_t* datagram, int length, ProtoAdvtImage* out);
void ProtoAdvtEncode(const ProtoAdvtImage& in, std::uint8_t out[kAdvtDatagram]);

// Null without memory or a socket.
ProtoAdvt* ProtoAdvtOpen(int entries);
void ProtoAdvtClose(ProtoAdvt* module);
// 0, -1 kind empty, -2 name empty, -3 no address text, -4 no service text.
int ProtoAdvtPublish(ProtoAdvt* module, const char* kind, const char* name, const char* address, const char* service,
                     int intervalSeconds);
// 0 when an own advertisement matched (withdrawn at the next idle run), -1 otherwise.
int ProtoAdvtWithdraw(ProtoAdvt* module, const char* kind, const char* name);
// Lines "name\taddress\titem\n"; the count written, -1 for an output below 5 bytes.
int ProtoAdvtList(ProtoAdvt* module, const char* kind, const char* protocols, char* output, int size,
                  bool includeLocal);
// The address (host order) of the first entry from another machine whose
// kind and name match; its local interface address into *local. Otherwise
// the default.
std::uint32_t ProtoAdvtFind(ProtoAdvt* module, const char* kind, const char* name, std::uint32_t* local,
                            std::uint32_t defaultAddress);
// The table's change counter.
std::uint32_t ProtoAdvtChanges(ProtoAdvt* module);
// Runs the idle routine now (tests; the socket layer runs it otherwise).
void ProtoAdvtIdle(ProtoAdvt* module);
