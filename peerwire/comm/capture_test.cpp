// The framing of every command as it leaves through the kernel: a packet
// socket on the loopback interface captures the traffic of a connector, and
// a decoder written from the protocol's tables (offsets and sizes, not the
// library's parsers) reads it back.
#include "peerwire/comm/comm.h"
#include "platform/base/clocks.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- the decoder ----

std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Reads a fixed-width text field: it stops at the first NUL, or after field bytes when the text
// fills the field and has no terminator.
std::string Text(const std::uint8_t* p, std::size_t field) {
  std::size_t n = 0;
  while (n < field && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// One message taken apart: the 8-byte header (command at 0, length at 1, channel at 3, sender at
// 7, numbers little-endian) and the payload behind it.
struct Packet {
  std::uint8_t command;
  std::uint16_t length;
  std::uint32_t channel;
  std::uint8_t sender;
  std::vector<std::uint8_t> payload;
};

// Payload sizes from the command table; -1: sync data (5 + n*S).
const int kPayload[26] = {67, 67, 0, 0, 9, 9, 0, 0, -1, 7, 167, 8, 33, 33, 4,
                          40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 1024};

::testing::AssertionResult Decode(const std::uint8_t* d, std::size_t n, Packet& p) {
  // The header reads below reach d[7], so anything shorter than the header has to be turned away
  // first.
  if (n < 8) return ::testing::AssertionFailure() << "short datagram " << n;
  p.command = d[0];
  p.length = Le16(d + 1);
  p.channel = Le32(d + 3);
  p.sender = d[7];
  // This has to come before the table lookup: kPayload has 26 entries, 0 to 25.
  if (p.command > 25) return ::testing::AssertionFailure() << "command " << int(p.command);
  // The length field counts the payload alone. Three sync blocks of 4 bytes give 5 + 12 = 17, so
  // the whole datagram must be 25 bytes.
  if (n != 8u + p.length) return ::testing::AssertionFailure() << "length field " << p.length << " vs " << n;
  int want = kPayload[p.command];
  if (want >= 0 && p.length != want)
    return ::testing::AssertionFailure() << "command " << int(p.command) << " payload " << p.length;
  p.payload.assign(d + 8, d + n);
  return ::testing::AssertionSuccess();
}

// ---- the capture ----

struct Flow {
  std::map<std::uint32_t, std::vector<std::uint8_t>> segments;  // by sequence number
};

// Collects what arrives on lo for a set of ports. Open comes first, then Watch, then Read on a
// thread of its own; udp and tcp are filled by that thread without a lock, so they may be looked
// at only after it has been joined.
class LoopbackCapture {
 public:
  // A SOCK_DGRAM packet socket delivers packets without their link-layer header, which is why both
  // the filter and Read count offsets from the first byte of the IP header. On false the test is
  // skipped, and the destructor closes whatever was opened.
  bool Open() {
    fd_ = ::socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_ALL));
    if (fd_ < 0) return false;
    int size = 8 << 20;  // beyond the usual limit: other tests may flood the loopback meanwhile
    // SO_RCVBUFFORCE goes past the system's limit but needs the privilege for it; without that,
    // the plain option takes as much as the limit allows.
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_ll ll{};
    ll.sll_family = AF_PACKET;
    ll.sll_protocol = htons(ETH_P_ALL);
    ll.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
    return ::bind(fd_, reinterpret_cast<sockaddr*>(&ll), sizeof ll) == 0;
  }
  ~LoopbackCapture() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Lets the kernel queue only incoming IPv4 UDP/TCP packets to the watched
  // ports: the whole suite shares the loopback, and a test flooding it
  // meanwhile must not overflow this socket's buffer.
  bool Watch(const std::set<std::uint16_t>& ports) {
    // A classic BPF program. Jump distances count from the instruction after the jump, and those
    // marked with a target in their remark are filled in once the number of ports is known. The
    // LDX/MSH step puts the IP header's length in X, so that the load after it finds the
    // destination port even behind IP options.
    std::vector<sock_filter> f = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(SKF_AD_OFF + SKF_AD_PKTTYPE)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, PACKET_OUTGOING, 0, 0),  // -> drop
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 0),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, 0xF0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0x40, 0, 0),  // else -> drop
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 9),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_UDP, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_TCP, 0, 0),  // else -> drop
        BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0),
        BPF_STMT(BPF_LD | BPF_H | BPF_IND, 2),  // destination port
    };
    for (std::uint16_t port : ports) f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, port, 0, 0));  // -> accept
    // With four different ports the program has 14 instructions so far, so drop lands at 14 and
    // accept at 15. A port test that fails falls through to the next one, and the last falls into
    // drop.
    const std::size_t drop = f.size(), accept = drop + 1;
    f.push_back(BPF_STMT(BPF_RET | BPF_K, 0));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, 0x40000));
    // Distance from instruction at to target: to(1, 14) is 12 and to(10, 15) is 4. It must fit the
    // 8 bits of a jump field.
    auto to = [&](std::size_t at, std::size_t target) { return static_cast<std::uint8_t>(target - at - 1); };
    f[1].jt = to(1, drop);
    f[4].jf = to(4, drop);
    f[7].jf = to(7, drop);
    // The port tests begin at index 10, right behind the ten fixed instructions. Adding or
    // removing one of those shifts this start and the patched indices 1, 4 and 7.
    for (std::size_t i = 10; i < drop; ++i) f[i].jt = to(i, accept);
    sock_fprog prog{static_cast<unsigned short>(f.size()), f.data()};
    if (::setsockopt(fd_, SOL_SOCKET, SO_ATTACH_FILTER, &prog, sizeof prog) != 0) return false;
    return true;
  }
  // Reads frames until stop is set and the socket has nothing left: UDP
  // payloads to the ports watched and TCP payloads to them, by flow.
  void Read(const std::atomic<bool>& stop, const std::set<std::uint16_t>& ports) {
    std::vector<std::uint8_t> buf(70000);
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) {
        // The flag is looked at only when poll has found nothing for 20 ms, so packets already
        // queued when stop is set are still read.
        if (stop) return;
        continue;
      }
      sockaddr_ll from{};
      socklen_t flen = sizeof from;
      ssize_t n = ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &flen);
      if (n <= 0 || from.sll_pkttype == PACKET_OUTGOING) continue;  // loopback shows each packet twice
      const std::uint8_t* ip = buf.data();
      if (n < 20 || (ip[0] >> 4) != 4) continue;
      // The low four bits give the header length in 32-bit words: a first byte of 0x45 means 5 * 4
      // = 20 bytes.
      std::size_t ihl = (ip[0] & 0x0F) * 4u;
      std::size_t total = (ip[2] << 8) | ip[3];
      if (total > static_cast<std::size_t>(n)) continue;
      const std::uint8_t* l4 = ip + ihl;
      std::uint16_t dport = static_cast<std::uint16_t>((l4[2] << 8) | l4[3]);
      // The filter applies to packets as they are queued, so those that came in between Open and
      // Watch are still here and must be sorted out by port.
      if (ports.count(dport) == 0) continue;
      if (ip[9] == IPPROTO_UDP) {
        udp.emplace_back(l4 + 8, ip + total);
      } else if (ip[9] == IPPROTO_TCP) {
        std::size_t off = (l4[12] >> 4) * 4u;
        std::uint32_t seq = (std::uint32_t(l4[4]) << 24) | (l4[5] << 16) | (l4[6] << 8) | l4[7];
        // Segments without data, such as the handshake and bare acknowledgements, are left out. A
        // retransmission with the same sequence number replaces the earlier copy instead of adding
        // to it.
        if (ihl + off < total) tcp[dport].segments[seq].assign(l4 + off, ip + total);
      }
    }
  }
  // Reading these statistics sets the kernel's counters back to zero, so a second call tells only
  // of drops since the first.
  unsigned Drops() {
    tpacket_stats st{};
    socklen_t len = sizeof st;
    ::getsockopt(fd_, SOL_PACKET, PACKET_STATISTICS, &st, &len);
    return st.tp_drops;
  }
  // The bytes of one TCP direction in sequence order (retransmissions once).
  std::vector<std::uint8_t> Stream(std::uint16_t port) {
    std::vector<std::uint8_t> out;
    auto& segs = tcp[port].segments;
    if (segs.empty()) return out;
    // The map is ordered by sequence number, so its first key starts the stream. Segments of 48
    // bytes at 1000 and 1048 move next to 1048 and then to 1096.
    std::uint32_t next = segs.begin()->first;
    for (auto& kv : segs) {
      // Only the segment that continues the stream is taken. After a hole next no longer matches,
      // and the output ends there.
      if (kv.first != next) continue;
      out.insert(out.end(), kv.second.begin(), kv.second.end());
      next += static_cast<std::uint32_t>(kv.second.size());
    }
    return out;
  }
  std::vector<std::vector<std::uint8_t>> udp;
  std::map<std::uint16_t, Flow> tcp;

 private:
  int fd_ = -1;
};

// Binding to port 0 lets the kernel pick a free port, which getsockname then reads back, so tests
// running side by side don't collide. The caller closes the socket.
int BoundUdp(std::uint16_t& port) {
  int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return s;
}

TEST(WireCapture, EveryCommandIsFramedAsTheTablesSay) {
  const DWORD testStart = timeGetTime();
  if (::geteuid() != 0) GTEST_SKIP() << "capturing on the loopback interface needs root (packet sockets)";
  LoopbackCapture cap;
  if (!cap.Open()) GTEST_SKIP() << "no packet socket on lo: " << std::strerror(errno);

  std::uint16_t peerPort, mainUdpPort, relayPort, tcpPort;
  int peer = BoundUdp(peerPort), mainUdp = BoundUdp(mainUdpPort), relay = BoundUdp(relayPort);
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 4);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    tcpPort = ntohs(a.sin_port);
  }
  // The bytes of this id differ from one another, so a swapped byte order would show in the header
  // check.
  const std::uint32_t kChannel = 0x00C0FFEE;
  // The filter and the reader are in place before the connector exists, so that its first packets
  // are captured too.
  ASSERT_TRUE(cap.Watch({peerPort, mainUdpPort, relayPort, tcpPort})) << std::strerror(errno);
  std::atomic<bool> stopCapture{false};
  std::thread reader([&] { cap.Read(stopCapture, {peerPort, mainUdpPort, relayPort, tcpPort}); });
  struct JoinOnExit {  // a failed assertion below must not leave the reader running
    std::atomic<bool>& stop;
    std::thread& t;
    ~JoinOnExit() {
      stop = true;
      // On the normal path the thread is joined further down and this finds nothing to do. After
      // an early return it must join, because destroying a std::thread that is still joinable
      // terminates the program.
      if (t.joinable()) t.join();
    }
  } joinOnExit{stopCapture, reader};

  ASSERT_EQ(StartNetwork(), S_OK);
  ::testing::internal::CaptureStdout();
  auto* comm = new SSComm;
  SSCommConfig cfg;
  cfg.channelId = kChannel;
  cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
  cfg.mainTcp = SSAddress(0x7F000001u, tcpPort);
  cfg.mainUdp = SSAddress(0x7F000001u, mainUdpPort);
  cfg.subUdp = SSAddress(0x7F000001u, mainUdpPort);
  cfg.tcpLink = true;
  ASSERT_EQ(comm->Create(cfg), S_OK);
  // Create has already connected by now: the kernel completes the handshake for a listening
  // socket, with no accept needed.
  int server = ::accept(listener, nullptr, nullptr);
  // The periodic workers stay out of it: every packet below is sent by hand.
  comm->KeepAliveWorker()->Pause();
  comm->NetworkInfoWorker()->Pause();
  // Gives a tick that was under way when the workers were paused time to end.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // AddSession copies the relay address into each new session, so it has to be set before the
  // first one. With false for noHolePunching the local session also registers over TCP, which
  // yields command 15.
  comm->SetRelayServerAddr(SSAddress(0x7F000001u, relayPort), false);

  std::vector<std::uint8_t> all;  // everything the capture must show, in order of sending
  auto frame = [&](std::uint8_t cmd) { all.push_back(cmd); };

  // 15 goes out over the TCP link when the local session is added.
  ASSERT_EQ(comm->AddSession(kChannel, 0, SSAddress(), "alice", true), S_OK);
  frame(15);
  ASSERT_EQ(comm->AddSession(kChannel, 1, SSAddress(0x7F000001u, peerPort), "bob", false), S_OK);
  ASSERT_EQ(comm->AddSession(kChannel, 2, SSAddress(0x7F000001u, peerPort), "carol", false), S_OK);
  // A name before alice's, so that the local index is not 0.
  ASSERT_EQ(comm->AddSession(kChannel, 3, SSAddress(0x7F000001u, peerPort), "aaron", false), S_OK);
  // Looked up only after the last AddSession: each insertion can move sessions to other indices,
  // as it moves alice from 0 to 1.
  SSSession* bob = comm->FindSessionByName("bob");
  int b = bob->id.load();
  int local = comm->LocalIndex();
  ASSERT_EQ(local, 1);
  // SendNetworkInfoProbes passes over sessions that are not CONNECTED, so without this command 4
  // would not go out.
  bob->SetState(SESSION_STATE_CONNECTED, timeGetTime());
  comm->SetCommState(COMM_STATE_CONNECTED);

  std::uint8_t p[kSSStatsQuerySize];
  comm->SendToSession(kChannel, b, local, 0, p, static_cast<int>(SSEncodeConnect(p, 1, "alice", "bob")));
  comm->SendToSession(kChannel, b, local, 1, p, static_cast<int>(SSEncodeConnect(p, 0, "alice", "bob")));
  comm->SendToSession(kChannel, b, local, 2, nullptr, 0);
  // The worker functions run directly on this thread; their two number arguments are unused.
  SSComm::KeepAliveTick(comm, 0, 500);                  // 3
  SSComm::SendNetworkInfoProbes(comm, 0, 1000);         // 4
  comm->SendToSession(kChannel, b, local, 5, p, static_cast<int>(SSEncodeProbe(p, {1, 7, 1234})));
  comm->SendToSession(kChannel, b, local, 6, nullptr, 0);
  comm->SendToSession(kChannel, b, local, 7, nullptr, 0);
  std::uint8_t blocks[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  comm->SendToSession(kChannel, b, local, 8, p, static_cast<int>(SSEncodeSyncData(p, 3, 400, blocks, 4)));
  comm->SendToSession(kChannel, b, local, 9, p, static_cast<int>(SSEncodeMissingRequest(p, {1, 397, 2})));
  comm->Chat(true, -5, "alice", "hello there");         // 10
  comm->SendSyncInfo(11, 22);                            // 11
  comm->FindSessionByName("carol")->TryRelay();         // 13 to the relay server
  comm->SendDesync();                                    // 14
  for (std::uint8_t cmd = 16; cmd <= 24; ++cmd) {
    SSUserInfo u;
    std::strcpy(u.name, cmd == 24 ? "HP Sub Server" : "alice");
    // Each field is filled only for some commands, for example 21 has an address and both ports,
    // 20 only port2, and 16 neither.
    u.address = cmd == 21 || cmd == 23 ? 0x7F000001u : 0;
    u.port1 = cmd == 21 || cmd == 23 ? 4000 : 0;
    u.port2 = cmd >= 20 && cmd <= 23 ? 4001 : 0;
    if (cmd == 17 || cmd == 19) {  // the UDP probes
      std::uint8_t body[kSSUserInfoSize];
      SSEncodeUserInfo(body, u);
      // Frame puts the header before the body in a chunk that the caller has to release after
      // sending.
      SSMemChunk* c = SSComm::Frame(cmd, kChannel, static_cast<std::uint8_t>(local), body, sizeof body);
      comm->UdpSocket()->SendTo(comm->MainUdpAddress(), c->Data(), c->Length());
      c->Release();
    } else {
      ASSERT_EQ(comm->SendUserInfoTcp(comm->TcpSocket(), cmd, cmd == 24 ? 0 : kChannel,
                                      static_cast<std::uint8_t>(cmd == 24 ? 0 : local), u),
                S_OK);
    }
  }
  comm->ReportStatsByQuery("select 1");                  // 25
  comm->Close(false);                                    // 12
  delete comm;
  ::testing::internal::GetCapturedStdout();
  StopNetwork();

  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  stopCapture = true;
  // Until this join the reader still writes to cap, so the collected packets may be used only from
  // here on.
  reader.join();
  EXPECT_EQ(cap.Drops(), 0u) << "the capture lost frames";
  ::close(server);
  ::close(listener);
  ::close(peer);
  ::close(mainUdp);
  ::close(relay);

  std::map<int, std::vector<Packet>> seen;
  for (const auto& d : cap.udp) {
    Packet pk;
    ASSERT_TRUE(Decode(d.data(), d.size(), pk));
    seen[pk.command].push_back(pk);
  }
  std::vector<std::uint8_t> stream = cap.Stream(tcpPort);
  // Each TCP message is a user info record: 8 bytes of header and 40 of payload. TCP keeps no
  // message borders, so the stream is cut at every 48 bytes.
  ASSERT_EQ(stream.size() % 48, 0u) << "TCP messages are 48 bytes each";
  for (std::size_t off = 0; off < stream.size(); off += 48) {
    Packet pk;
    ASSERT_TRUE(Decode(stream.data() + off, 48, pk));
    EXPECT_TRUE(pk.command >= 15 && pk.command <= 24 && pk.command != 17 && pk.command != 19) << int(pk.command);
    seen[pk.command].push_back(pk);
  }
  // An assertion, not an expectation: the checks below take element 0 of these lists.
  for (int cmd = 0; cmd <= 25; ++cmd) ASSERT_FALSE(seen[cmd].empty()) << "command " << cmd << " not captured";

  // Header fields: a connector names its current channel and its own index.
  for (int cmd = 0; cmd <= 23; ++cmd) {
    for (const Packet& pk : seen[cmd]) {
      EXPECT_EQ(pk.channel, kChannel) << cmd;
      // The registration left while alice was the only session, at index 0.
      EXPECT_EQ(pk.sender, cmd == 15 ? 0 : local) << cmd;
    }
  }
  // These two don't name the current channel: the test itself framed 24 with channel 0, and 25
  // comes that way from ReportStatsByQuery.
  EXPECT_EQ(seen[24][0].channel, 0u);
  EXPECT_EQ(seen[25][0].channel, 0u);
  EXPECT_EQ(seen[25][0].sender, 0);

  // Field offsets, from the tables.
  const auto& c0 = seen[0][0].payload;
  // One byte and two names of 33 bytes, at 1 and 34, add up to the 67 bytes in the table.
  EXPECT_EQ(c0[0], 1);
  EXPECT_EQ(Text(&c0[1], 33), "alice");
  EXPECT_EQ(Text(&c0[34], 33), "bob");
  const auto& probe = seen[4][0].payload;
  EXPECT_EQ(probe[0], b);                     // target: the probed session
  // The send time is the clock while the test ran (a slow build may take seconds).
  EXPECT_GE(Le32(&probe[5]), testStart);
  EXPECT_LE(Le32(&probe[5]), timeGetTime());
  // Target at 0, sequence at 1 and send time at 5: 1 + 4 + 4 = 9 bytes.
  EXPECT_EQ(Le32(&seen[5][0].payload[1]), 7u);
  EXPECT_EQ(Le32(&seen[5][0].payload[5]), 1234u);
  const auto& sync = seen[8][0].payload;
  EXPECT_EQ(seen[8][0].length, 5 + 3 * 4);
  EXPECT_EQ(sync[0], 3);
  EXPECT_EQ(Le32(&sync[1]), 400u);
  EXPECT_EQ(std::vector<std::uint8_t>(sync.begin() + 5, sync.end()), std::vector<std::uint8_t>(blocks, blocks + 12));
  EXPECT_EQ(seen[9][0].payload[0], 1);
  EXPECT_EQ(Le32(&seen[9][0].payload[1]), 397u);
  EXPECT_EQ(Le16(&seen[9][0].payload[5]), 2);
  const auto& chat = seen[10][0].payload;
  EXPECT_EQ(chat[0], 1);
  // The negative value shows that all 32 bits travel: -5 arrives as 0xFFFFFFFB.
  EXPECT_EQ(Le32(&chat[1]), static_cast<std::uint32_t>(-5));
  EXPECT_EQ(Text(&chat[5], 33), "alice");
  // The text starts behind flag, number and name, at 1 + 4 + 33 = 38, and its 129 bytes end the
  // payload at 167.
  EXPECT_EQ(Text(&chat[38], 129), "hello there");
  EXPECT_EQ(Le32(&seen[11][0].payload[0]), 11u);
  EXPECT_EQ(Le32(&seen[11][0].payload[4]), 22u);
  EXPECT_EQ(Text(&seen[12][0].payload[0], 33), "alice");
  EXPECT_EQ(Text(&seen[13][0].payload[0], 33), "alice");
  EXPECT_EQ(Le32(&seen[14][0].payload[0]), 10u);
  EXPECT_EQ(Text(&seen[15][0].payload[0], 32), "alice");
  // AddSession fills in only the name when it registers, so the address and both ports must go out
  // as zeros.
  for (int i = 32; i < 40; ++i) EXPECT_EQ(seen[15][0].payload[i], 0) << i;
  const auto& report = seen[21][0].payload;
  // Behind the 32-byte name come the address at 32 and the ports at 36 and 38, 40 bytes in all.
  EXPECT_EQ(Le32(&report[32]), 0x7F000001u);
  EXPECT_EQ(Le16(&report[36]), 4000);
  EXPECT_EQ(Le16(&report[38]), 4001);
  EXPECT_EQ(Text(&seen[24][0].payload[0], 32), "HP Sub Server");
  EXPECT_EQ(Text(&seen[25][0].payload[0], 1024), "select 1");
  // The query travels in a field of fixed size: even these 8 characters take the full 1024 bytes.
  EXPECT_EQ(seen[25][0].length, 1024);
}

}  // namespace
