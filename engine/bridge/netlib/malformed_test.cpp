// Hand-made datagrams and records from Python (socket, struct) that no
// well-behaved peer sends: each transport and the advertising module read
// them without harm and deliver nothing from them; a good packet sent after
// them still comes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/bridge/netlib/commudp.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/protoadvt.h"

namespace {

using netlibtest::WaitFor;

// A Python peer that prints its port first and then plays its script.
struct PythonPeer {
  FILE* p = nullptr;
  int port = 0;
  explicit PythonPeer(const std::string& script) {
    path = "/tmp/ob2-netlib-peer-" + std::to_string(::getpid()) + ".py";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
      std::fputs(script.c_str(), f);
      std::fclose(f);
    }
    p = ::popen(("python3 " + path).c_str(), "r");
    if (p && std::fscanf(p, "%d", &port) != 1) port = 0;
  }
  // The rest of what it printed; its exit status.
  int Finish(std::string* out = nullptr) {
    std::string text;
    char buf[512];
    std::size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int status = p ? ::pclose(p) : -1;
    p = nullptr;
    if (out) *out = text;
    return status;
  }
  ~PythonPeer() {
    if (p) ::pclose(p);
    std::remove(path.c_str());
  }
  std::string path;
};

std::vector<std::string> Drain(CommTransport* t) {
  std::vector<std::string> got;
  char buf[2048];
  for (int n; (n = t->Receive(t, buf, sizeof buf, nullptr)) >= 0;) got.emplace_back(buf, std::size_t(n));
  return got;
}

TEST(Malformed, UdpTransportDatagramsThatMeanNothingDeliverNothing) {
  netlibtest::StartLayer();
  PythonPeer peer(R"(
import socket, struct, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(('127.0.0.1', 0))
print(s.getsockname()[1], flush=True)
s.settimeout(10)
while True:
    d, src = s.recvfrom(2048)
    seq, key = struct.unpack('>II', d[:8])
    if seq == 1:
        break
def send(seq, ack, payload=b'', to=src, sock=s):
    sock.sendto(struct.pack('>II', seq, ack) + payload, to)
send(2, key)                                   # connect accepted: open
s.sendto(b'\x00\x01\x02', src)                 # shorter than the header
for seq in (0, 6, 100):                        # sequence words with no meaning
    send(seq, 255, b'junk')
send(256 | 1 << 28, 255, b'ab' + bytes([50]))  # a length reaching before the payload
send(256 | 5 << 28, 255, b'abc')               # five appended, three bytes
send(258 | 3 << 28, 255, b'x' + bytes([0]) * 3) # an oldest packet below 256
send(4, 0)                                     # a resend request expecting sequence 0
other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
other.bind(('127.0.0.1', 0))
send(256, 255, b'from a stranger', sock=other) # an unknown source
send(1, 12345, sock=other)                     # a stranger's connect request
send(256, 255, b'end')
print('sent', flush=True)
)");
  ASSERT_GT(peer.port, 0) << "python did not start";
  CommTransport* t = CommUDPConstruct(526, 32, 32);
  ASSERT_EQ(t->Connect(t, ("127.0.0.1:0:" + std::to_string(peer.port)).c_str()), 0);
  std::vector<std::string> got;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& s : Drain(t)) got.push_back(s);
    return !got.empty();
  }));
  std::string out;
  EXPECT_EQ(peer.Finish(&out), 0) << out;
  EXPECT_EQ(got, std::vector<std::string>{"end"});
  CommUDPView v{};
  CommUDPInspect(t, &v);
  EXPECT_EQ(v.state, kUdpOpen);
  EXPECT_EQ(v.expected, kUdpFirstReliable + 1);
  t->Destroy(t);
}

TEST(Malformed, AdvertisementsWithoutMagicOrTerminatorsOrTooLong) {
  const int port = netlibtest::StartLayerBroadcastingOnLoopback();
  ProtoAdvt* m = ProtoAdvtOpen(8);
  ASSERT_NE(m, nullptr);
  const std::string out = netlibtest::Python(R"(
import socket, struct
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
to = ('127.0.0.1', )" + std::to_string(port) + R"()
def ad(kind, name, addr, svc, magic=b'gGW'):
    return magic + bytes([10]) + struct.pack('>I', 1) + kind.ljust(32, b'\0')[:32] + name.ljust(32, b'\0')[:32] \
        + addr.ljust(192, b'\0')[:192] + svc.ljust(120, b'\0')[:120]
s.sendto(ad(b'GmBad', b'nomagic', b'a', b'UDP:1', magic=b'xyz'), to)
s.sendto(b'gGW', to)                                      # the magic alone: no name
s.sendto(ad(b'K' * 32, b'N' * 32, b'A' * 192, b'UDP:' + b'S' * 116), to)
s.sendto(ad(b'GmLong', b'long', b'addr', b'UDP:7') + b'\xff' * 116, to)   # 500 bytes
s.sendto(ad(b'GmLast', b'last', b'a', b'UDP:8'), to)
print('ok')
)");
  ASSERT_EQ(out, "ok\n");
  char list[4096];
  ASSERT_TRUE(WaitFor([&] {
    ProtoAdvtIdle(m);
    return ProtoAdvtList(m, "GmLast", "", list, sizeof list, true) == 1;
  }));
  EXPECT_EQ(ProtoAdvtList(m, "GmBad", "", list, sizeof list, true), 0) << "no magic: ignored";
  EXPECT_EQ(ProtoAdvtList(m, "GmLong", "", list, sizeof list, true), 1);
  EXPECT_STREQ(list, "long\taddr\tUDP:7\n") << "only the first 384 bytes read";
  ASSERT_EQ(ProtoAdvtList(m, std::string(32, 'K').c_str(), "", list, sizeof list, true), 1);
  EXPECT_EQ(std::string(list), std::string(32, 'N') + "\t" + std::string(192, 'A') + "\tUDP:" + std::string(116, 'S') + "\n")
      << "every field ends at its field's end";
  ProtoAdvtClose(m);
  NetSockSetBroadcast(0, 0);
}

TEST(Malformed, SimpleReliableTypeBytesOutsideTheTableAndOversizedDatagrams) {
  netlibtest::StartLayer();
  PythonPeer peer(R"(
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(('127.0.0.1', 0))
print(s.getsockname()[1], flush=True)
s.settimeout(10)
while True:
    d, src = s.recvfrom(2048)
    if d[:1] == bytes([16]):
        break
s.sendto(bytes([18]), src)                  # accepted: open
for t in (0, 15, 25, 63):                   # outside the table
    s.sendto(bytes([t]) + b'junk', src)
s.sendto(bytes([20]) + b'x', src)           # a disconnect with bytes behind it
s.sendto(bytes([128]) + b'y' * 600, src)    # longer than a slot
s.sendto(bytes([128]) + b'end', src)
d, _ = s.recvfrom(2048)
while d[:1] != bytes([192]):
    d, _ = s.recvfrom(2048)
print('acknowledged', flush=True)
)");
  ASSERT_GT(peer.port, 0);
  CommTransport* t = CommSRPConstruct(526, 32, 32);
  ASSERT_EQ(t->Connect(t, ("127.0.0.1:0:" + std::to_string(peer.port)).c_str()), 0);
  NetSockRunIdle();
  std::vector<std::string> got;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& s : Drain(t)) got.push_back(s);
    return !got.empty();
  }));
  std::string out;
  EXPECT_EQ(peer.Finish(&out), 0);
  EXPECT_EQ(out, "\nacknowledged\n");
  EXPECT_EQ(got, std::vector<std::string>{"end"});
  EXPECT_EQ(t->GetState(t), kCommConnected);
  t->Destroy(t);
}

TEST(Malformed, TcpRecordsTogetherAndSplitComeWholeAndOnce) {
  netlibtest::StartLayer();
  netlibtest::FakeClock clock;
  CommTransport* t = CommTCPConstruct(526, 32, 32);
  ASSERT_EQ(t->Listen(t, ":0"), 0);
  const int port = netlibtest::PortOf(t->socket);
  PythonPeer peer(R"(
import socket, struct, time
print(0, flush=True)
s = socket.create_connection(('127.0.0.1', )" + std::to_string(port) + R"())
s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
rec = lambda b: struct.pack('<H', len(b)) + b
s.sendall(rec(b'one') + rec(b'') + rec(b'two'))   # two records and a keep-alive in one write
whole = rec(b'three, split')
s.sendall(whole[:1]); time.sleep(0.05)
s.sendall(whole[1:5]); time.sleep(0.05)
s.sendall(whole[5:])
time.sleep(0.3)
s.close()
)");
  std::vector<std::string> got;
  ASSERT_TRUE(WaitFor([&] {
    clock.Run(100, 100);
    for (const auto& s : Drain(t)) got.push_back(s);
    return got.size() >= 3;
  }));
  EXPECT_EQ(peer.Finish(), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three, split"}));
  t->Destroy(t);
}

}  // namespace
