// What the library puts on the wire, as the kernel carries it: a packet
// socket on the loopback interface captures the traffic, and a decoder
// written from the format tables (offsets, sizes, byte order; none of the
// library's parsers) reads it back. Needs root.
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/netlib/commtransport.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/protoadvt.h"

namespace {

using netlibtest::Be32;
using netlibtest::WaitFor;

// ---- the capture -------------------------------------------------------------

struct Segment {
  // Ports and sequence are in host order, the sequence is 0 for UDP, and the payload starts after
  // the transport header.
  std::uint16_t from, to;
  std::uint32_t sequence;  // TCP only
  std::vector<std::uint8_t> payload;
};

// Collects loopback traffic on a thread of its own. Open must succeed before Start, and the lock
// covers both lists because the thread appends while a test may be reading. Stop may be called
// twice, but stop_ stays set, so a stopped capture cannot be started again.
class Capture {
 public:
  bool Open() {
    // SOCK_DGRAM removes the link-level header, so offset 0 is the first byte of the IP header,
    // both for the filter below and for the reading thread.
    fd_ = ::socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_ALL));
    if (fd_ < 0) return false;
    int size = 8 << 20;
    // The forced size may exceed the system's limit but needs privilege; without it the ordinary
    // option asks for the same 8 MiB and takes what the limit allows.
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_ll ll{};
    ll.sll_family = AF_PACKET;
    ll.sll_protocol = htons(ETH_P_ALL);
    ll.sll_ifindex = int(if_nametoindex("lo"));
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&ll), sizeof ll) != 0) return false;
    // Only IPv4 UDP and TCP that arrives on the loopback (each packet shows
    // once as sent and once as received): the whole suite shares it.
    sock_filter f[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, std::uint32_t(SKF_AD_OFF + SKF_AD_PKTTYPE)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, PACKET_OUTGOING, 4, 0),
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 9),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_UDP, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_TCP, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0x40000),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
    // Jump counts in the filter are relative to the following instruction: an outgoing packet
    // skips four to the final return 0, UDP skips one to the accepting return, and TCP falls
    // through to it. Adding or removing an instruction means recounting them. The accepting value,
    // 0x40000, is the number of bytes to keep, more than an IPv4 packet can hold.
    sock_fprog prog{std::uint16_t(sizeof f / sizeof f[0]), f};
    return ::setsockopt(fd_, SOL_SOCKET, SO_ATTACH_FILTER, &prog, sizeof prog) == 0;
  }
  ~Capture() {
    // The thread polls and reads fd_, so it has to end before the descriptor is closed.
    Stop();
    if (fd_ >= 0) ::close(fd_);
  }
  void Start() {
    thread_ = std::thread([this] {
      std::vector<std::uint8_t> buf(70000);
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The 20 ms limit lets the loop look at stop_ again when no traffic comes, which bounds
        // how long Stop waits in its join.
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
        if (n < 20 || (buf[0] >> 4) != 4) continue;
        // The low four bits count 32-bit words, so a first byte of 0x45 gives a 20-byte header.
        // The total length is read from the header and used as the packet's end, in place of the
        // number of bytes received.
        const std::size_t ihl = (buf[0] & 0x0F) * 4u, total = std::size_t(buf[2] << 8 | buf[3]);
        // Eight bytes is the whole UDP header and enough to read the ports; TCP needs 20 and is
        // checked separately below.
        if (total > std::size_t(n) || total < ihl + 8) continue;
        const std::uint8_t* l4 = buf.data() + ihl;
        Segment s;
        s.from = std::uint16_t(l4[0] << 8 | l4[1]);
        s.to = std::uint16_t(l4[2] << 8 | l4[3]);
        s.sequence = 0;
        std::size_t start = ihl + 8;
        if (buf[9] == IPPROTO_TCP) {
          if (total < ihl + 20) continue;
          s.sequence = Be32(l4 + 4);
          // The upper four bits of byte 12 give the TCP header length in words: 0x80 means 32
          // bytes, 20 fixed and 12 of options, which must not be counted as payload.
          start = ihl + (l4[12] >> 4) * 4u;
        }
        // Guards the copy below against a header length that points past the packet. Equality
        // passes and gives an empty payload, as with a bare TCP acknowledgement.
        if (start > total) continue;
        s.payload.assign(buf.begin() + std::ptrdiff_t(start), buf.begin() + std::ptrdiff_t(total));
        std::lock_guard<std::mutex> g(lock_);
        (buf[9] == IPPROTO_UDP ? udp_ : tcp_).push_back(std::move(s));
      }
    });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Returns copies, so the caller can go through them while the thread goes on appending.
  std::vector<Segment> Udp(std::uint16_t port) {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<Segment> out;
    for (const auto& s : udp_)
      if (s.to == port) out.push_back(s);
    return out;
  }
  // One TCP direction's bytes in sequence order, retransmissions once.
  std::vector<std::uint8_t> Stream(std::uint16_t from, std::uint16_t to) {
    std::lock_guard<std::mutex> g(lock_);
    // Keyed by starting sequence, so a segment sent again replaces its first copy and late ones
    // fall into place.
    std::map<std::uint32_t, std::vector<std::uint8_t>> bySequence;
    for (const auto& s : tcp_)
      if (s.from == from && s.to == to && !s.payload.empty()) bySequence[s.sequence] = s.payload;
    std::vector<std::uint8_t> out;
    if (bySequence.empty()) return out;
    std::uint32_t next = bySequence.begin()->first;
    for (const auto& [seq, bytes] : bySequence) {
      // Takes just the segment that starts where the last one ended: after 302 bytes at sequence
      // 100, the next must start at 402. Overlapping segments are passed over, and nothing after a
      // gap is added, so the result is one unbroken run.
      if (seq != next) continue;
      out.insert(out.end(), bytes.begin(), bytes.end());
      next += std::uint32_t(bytes.size());
    }
    return out;
  }

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::vector<Segment> udp_, tcp_;
};

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body. It also declares the capture there, and comes first so that the connection set-up
// is recorded too.
#define OPEN_CAPTURE(cap)                                                                    \
  if (::geteuid() != 0) GTEST_SKIP() << "capturing on lo needs root (a packet socket)";      \
  Capture cap;                                                                               \
  if (!cap.Open()) GTEST_SKIP() << "no packet socket on lo: " << std::strerror(errno);      \
  cap.Start()

// ---- the decoders, from the tables -------------------------------------------

// A UDP transport datagram: sequence word and acknowledgement word in
// network order, then the packets of a bundle, oldest first.
struct UdpDatagram {
  std::uint32_t word, ack;
  std::vector<std::string> packets;
};
// Reads the bundle from its end, where each older packet is followed by its length byte. With word
// 0x20000102 the top four bits say two were appended, and the body is "three", "two", 3, "one", 3:
// the walk takes "one", then "two", and what is left after the 8-byte header is "three", the
// newest.
bool DecodeUdp(const std::vector<std::uint8_t>& d, UdpDatagram* out) {
  if (d.size() < 8) return false;
  out->word = Be32(d.data());
  out->ack = Be32(d.data() + 4);
  out->packets.clear();
  const int appended = out->word >= 256 ? int(out->word >> 28) : 0;
  std::size_t end = d.size();
  std::vector<std::string> older;
  for (int k = 0; k < appended; ++k) {
    if (end <= 8) return false;
    const std::size_t n = d[end - 1];
    // A length byte that would reach back into the 8-byte header marks the datagram as malformed.
    if (end - 1 < 8 + n) return false;
    older.emplace_back(d.begin() + std::ptrdiff_t(end - 1 - n), d.begin() + std::ptrdiff_t(end - 1));
    end -= 1 + n;
  }
  out->packets = older;
  out->packets.emplace_back(d.begin() + 8, d.begin() + std::ptrdiff_t(end));
  return true;
}

// Sends known traffic between two UDP transports, waits until it has been acknowledged on the
// wire, then stops the capture and checks the datagrams by their sequence words. Those start at
// 256 for reliable packets and 128 for unreliable ones.
TEST(Capture, UdpTransportAndGameLinkAsTheTablesSay) {
  OPEN_CAPTURE(cap);
  netlibtest::StartLayer();
  CommTransport* host = CommUDPConstruct(526, 32, 32);
  CommTransport* client = CommUDPConstruct(526, 32, 32);
  // Port 0 lets the system choose a free port, which is why it is read back before the client
  // connects.
  ASSERT_EQ(host->Listen(host, ":0#wire"), 0);
  const std::uint16_t hostPort = std::uint16_t(netlibtest::PortOf(host->socket));
  ASSERT_EQ(client->Connect(client, ("127.0.0.1:0:" + std::to_string(hostPort) + "#wire").c_str()), 0);
  ASSERT_TRUE(WaitFor([&] { return host->GetState(host) == kCommConnected && client->GetState(client) == kCommConnected; }));
  // Small packets: the second and third carry the ones before them along.
  for (const char* p : {"one", "two", "three"}) ASSERT_GT(client->Send(client, p, int(std::strlen(p)), 0), 0);
  ASSERT_EQ(client->Send(client, "loose", 5, kCommUnreliable), 1);
  // A game link record with its timing trailer.
  NetGameLink* link = NetGameLinkOpen(client, false, 4096);
  std::uint8_t record[32] = {};
  record[4] = 4, record[6] = 4 | kLinkTrailerBit;
  std::memcpy(record + 8, "data", 4);
  // Taken on both sides of the write, so the send time found in the trailer must lie between the
  // two.
  const std::uint32_t before = NetSockTick();
  ASSERT_GT(NetGameLinkWrite(link, record, 1), 0);
  const std::uint32_t after = NetSockTick();
  const std::uint16_t clientPort = std::uint16_t(netlibtest::PortOf(client->socket));
  // The acknowledgements going back name the last in-order sequence.
  auto lastAck = [&] {
    std::uint32_t last = 0;
    for (const auto& s : cap.Udp(clientPort)) {
      UdpDatagram d;
      // Control words hold the link key in the second field, so datagrams below 256 must not count
      // as acknowledgements.
      if (DecodeUdp(s.payload, &d) && d.word >= 256) last = std::max(last, d.ack);
    }
    return last;
  };
  // The three small packets take 256 to 258 and the link record 259; the unreliable one has its
  // own numbering. Seeing 259 acknowledged shows that the record arrived, so the capture can stop.
  EXPECT_TRUE(WaitFor([&] { return lastAck() >= 259; })) << lastAck();
  cap.Stop();

  // Works the link key out independently of the library, with the '#' included. From 0, '#' (35)
  // gives 35, then 'w' (119) gives 1120 ^ 119 = 1047. The left shift is unsigned to avoid signed
  // overflow, while the right shift works on the signed value and brings in its sign bits.
  std::int32_t key = 0;
  for (char c : std::string("#wire")) key = std::int32_t(std::uint32_t(key) << 5) ^ (key >> 27) ^ std::int32_t(c);
  std::map<std::uint32_t, int> controls;
  std::vector<UdpDatagram> data;
  for (const auto& s : cap.Udp(hostPort)) {
    UdpDatagram d;
    ASSERT_TRUE(DecodeUdp(s.payload, &d));
    if (d.word >= 1 && d.word <= 5) {
      EXPECT_EQ(s.payload.size(), 8u) << "control words carry nothing";
      EXPECT_EQ(std::int32_t(d.ack), key) << "and the link key";
      ++controls[d.word];
    } else if (d.word >= 128) {
      data.push_back(d);
    }
  }
  EXPECT_GE(controls[1], 1) << "a connect request";
  EXPECT_GE(controls[2], 1) << "a connect accepted";
  bool sawBundle = false, sawUnreliable = false, sawLink = false;
  for (const auto& d : data) {
    if (d.word < 256) {
      sawUnreliable = sawUnreliable || (d.word == 128 && d.packets.back() == "loose");
      continue;
    }
    // The low 28 bits number the newest packet and the top four count the older ones carried
    // along, so 0x20000102 is packet 258 with two more.
    const std::uint32_t newest = d.word & 0x0FFFFFFF;
    if (newest == 258 && (d.word >> 28) == 2)
      sawBundle = d.packets == std::vector<std::string>{"one", "two", "three"};
    // The newest packet is last in the list, so the record is found even if older packets travel
    // in the same datagram.
    const std::string& last = d.packets.back();
    if (newest == 259 && last.size() == 4 + 12 + 1) {
      // Payload, trailer (echo, send time, estimate, reserved, all
      // big-endian), then the kind byte with the trailer bit.
      EXPECT_EQ(last.substr(0, 4), "data");
      const auto* t = reinterpret_cast<const std::uint8_t*>(last.data()) + 4;
      EXPECT_EQ(t[10], 0);
      EXPECT_EQ(t[11], 0);
      EXPECT_GE(Be32(t + 4), before) << "the send time on the sender's clock";
      EXPECT_LE(Be32(t + 4), after);
      // The bit is written as a number here, so a changed kLinkTrailerBit would fail the test
      // instead of passing unnoticed.
      EXPECT_EQ(std::uint8_t(last.back()), 4 | 0x40);
      sawLink = true;
    }
  }
  EXPECT_TRUE(sawBundle) << "a bundle of three with its two length bytes";
  EXPECT_TRUE(sawUnreliable);
  EXPECT_TRUE(sawLink);
  NetGameLinkClose(link);
  client->Destroy(client);
  host->Destroy(host);
}

// Publishes one advertisement, closes the module and sorts the captured datagrams into queries,
// advertisements and withdrawals.
TEST(Capture, AdvertisementsAreThreeHundredEightyFourBytes) {
  OPEN_CAPTURE(cap);
  const int port = netlibtest::StartLayerBroadcastingOnLoopback();
  ProtoAdvt* m = ProtoAdvtOpen(8);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(ProtoAdvtPublish(m, "GmWire", "name", "address", "UDP:~1:1024", 9), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ProtoAdvtClose(m);
  // Comes after the close, so that the withdrawal still goes out under the loopback broadcast
  // setting.
  NetSockSetBroadcast(0, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  cap.Stop();
  int ads = 0, queries = 0, withdrawals = 0;
  for (const auto& s : cap.Udp(std::uint16_t(port))) {
    // Must stop the test on a mismatch, since the reads at fixed offsets up to 264 rely on this
    // size.
    ASSERT_EQ(s.payload.size(), 384u);
    const auto* d = s.payload.data();
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(d), 3), "gGW");
    const std::string kind(reinterpret_cast<const char*>(d + 8));
    if (kind == "?") {
      ++queries;
      continue;
    }
    EXPECT_EQ(kind, "GmWire");
    EXPECT_EQ(d[3], 9) << "the interval";
    EXPECT_STREQ(reinterpret_cast<const char*>(d + 40), "name");
    EXPECT_STREQ(reinterpret_cast<const char*>(d + 72), "address");
    // A withdrawal carries the same kind, name and address as the advertisement; an empty service
    // field is what tells them apart.
    const std::string service(reinterpret_cast<const char*>(d + 264));
    (service.empty() ? withdrawals : ads) += 1;
    if (!service.empty()) EXPECT_EQ(service, "UDP:~1:1024");
  }
  // Queries and advertisements may repeat while the module is open, so these two are lower bounds.
  EXPECT_GE(queries, 1);
  EXPECT_GE(ads, 1);
  EXPECT_EQ(withdrawals, 1) << "the close withdraws it once";
}

// Runs two protocols under one capture: the first is checked by the type byte that opens each
// datagram, the second by cutting its byte stream back into records.
TEST(Capture, SimpleReliableTypeBytesAndTcpLengthPrefixes) {
  OPEN_CAPTURE(cap);
  netlibtest::StartLayer();
  netlibtest::FakeClock clock;
  CommTransport* host = CommSRPConstruct(526, 32, 32);
  CommTransport* client = CommSRPConstruct(526, 32, 32);
  ASSERT_EQ(host->Listen(host, ":0"), 0);
  const std::uint16_t hostPort = std::uint16_t(netlibtest::PortOf(host->socket));
  ASSERT_EQ(client->Connect(client, ("127.0.0.1:0:" + std::to_string(hostPort)).c_str()), 0);
  // The condition runs the fake clock itself, so each look at the two states comes after another
  // stretch of it.
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return host->GetState(host) == kCommConnected && client->GetState(client) == kCommConnected;
  }));
  ASSERT_GT(client->Send(client, "srp", 3, 0), 0);
  ASSERT_EQ(client->Send(client, "u", 1, kCommUnreliable), 1);
  ASSERT_TRUE(WaitFor([&] { return client->Send(client, nullptr, 0, 0) == 1; }));
  CommTransport* tl = CommTCPConstruct(526, 32, 32);
  CommTransport* tc = CommTCPConstruct(526, 32, 32);
  ASSERT_EQ(tl->Listen(tl, ":0"), 0);
  const std::uint16_t tcpPort = std::uint16_t(netlibtest::PortOf(tl->socket));
  ASSERT_EQ(tc->Connect(tc, ("127.0.0.1:" + std::to_string(tcpPort)).c_str()), 0);
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    return tl->GetState(tl) == kCommConnected && tc->GetState(tc) == kCommConnected;
  }));
  const std::uint16_t tcpClientPort = std::uint16_t(tc->stats.localPort);
  // 300 does not fit in one byte, so both bytes of the length prefix are tested: 44 and 1, as 44 +
  // 256 = 300.
  ASSERT_GT(tc->Send(tc, std::string(300, 'L').data(), 300, 0), 0);
  ASSERT_GT(tc->Send(tc, "tcp", 3, 0), 0);
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    // Waits for both records to be counted by the receiver; the pause after it gives the capture
    // thread time to read what is still queued.
    return tl->stats.datagramsReceived >= 2;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  cap.Stop();
  std::set<int> types;
  for (const auto& s : cap.Udp(hostPort)) {
    ASSERT_FALSE(s.payload.empty());
    // A set records which types appeared and not how often, so packets sent again do no harm.
    types.insert(s.payload[0]);
    if (s.payload[0] == 128) EXPECT_EQ(std::string(s.payload.begin() + 1, s.payload.end()), "srp");
    if (s.payload[0] == 64) EXPECT_EQ(std::string(s.payload.begin() + 1, s.payload.end()), "u");
  }
  EXPECT_TRUE(types.count(16)) << "a connect request";
  EXPECT_TRUE(types.count(128)) << "reliable packet 0";
  EXPECT_TRUE(types.count(64)) << "unreliable packet 0";
  bool acknowledged = false;
  // Looks at the opposite direction, towards the client, and accepts just a datagram that is the
  // single byte 192.
  for (const auto& s : cap.Udp(std::uint16_t(client->stats.localPort)))
    acknowledged = acknowledged || (s.payload.size() == 1 && s.payload[0] == 192);
  EXPECT_TRUE(acknowledged) << "192 + 0 acknowledges packet 0";
  // The stream: 2-byte little-endian lengths; keep-alives are two zeros.
  const std::vector<std::uint8_t> stream = cap.Stream(tcpClientPort, tcpPort);
  std::vector<std::string> records;
  // Steps from prefix to prefix: 44, 1 gives 300 bytes and moves to offset 302, then 3, 0 gives
  // "tcp". A zero length advances by two and adds no record, and an incomplete record at the end
  // stops the walk.
  for (std::size_t at = 0; at + 2 <= stream.size();) {
    const std::size_t n = std::size_t(stream[at] | stream[at + 1] << 8);
    if (at + 2 + n > stream.size()) break;
    if (n) records.emplace_back(stream.begin() + std::ptrdiff_t(at + 2), stream.begin() + std::ptrdiff_t(at + 2 + n));
    at += 2 + n;
  }
  // Compares the whole list, so a missing, extra, split or merged record fails.
  EXPECT_EQ(records, (std::vector<std::string>{std::string(300, 'L'), "tcp"}));
  tc->Destroy(tc);
  tl->Destroy(tl);
  client->Destroy(client);
  host->Destroy(host);
}

}  // namespace
