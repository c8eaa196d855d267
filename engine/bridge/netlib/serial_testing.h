#pragma once
// For the serial and modem transports' tests: the far end of a
// pseudo-terminal pair, read and written by hand, with a frame reader
// written from the line format (not from the transport's own parser).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bridge/netlib/commserial.h"
#include "platform/serial/serialport.h"

namespace serialtest {

struct Frame {
  std::uint32_t seq = 0, ack = 0;
  std::vector<std::uint8_t> payload;
};

inline std::vector<std::uint8_t> Encode(std::uint32_t seq, std::uint32_t ack, const std::vector<std::uint8_t>& payload = {}) {
  std::vector<std::uint8_t> f;
  const std::uint8_t l = std::uint8_t(payload.size());
  f.push_back('G');
  f.push_back('S');
  f.push_back(l);
  f.push_back(std::uint8_t(~l));
  for (int i = 0; i < 4; ++i) f.push_back(std::uint8_t(seq >> (8 * i)));
  for (int i = 0; i < 4; ++i) f.push_back(std::uint8_t(ack >> (8 * i)));
  f.insert(f.end(), payload.begin(), payload.end());
  std::uint32_t h = 0;
  for (std::size_t i = 4; i < f.size(); ++i) h = (h * 13 + f[i]) % 65536;
  f.push_back(std::uint8_t(h));
  f.push_back(std::uint8_t(h >> 8));
  f.push_back('\r');
  f.push_back('\n');
  return f;
}

struct Pty {
  int master = -1;
  char path[128] = {};
  std::vector<std::uint8_t> got;  // read from the line, not yet taken
  Pty() { SerialOpenPtyPair(&master, path, int(sizeof path)); }
  ~Pty() {
    if (master >= 0) SerialClose(master);
  }
  bool ok() const { return master >= 0; }
  void Write(const std::vector<std::uint8_t>& bytes) const {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const int n = SerialWrite(master, bytes.data() + at, int(bytes.size() - at));
      if (n > 0) at += std::size_t(n);
      else SerialWait(master, 10, true);
    }
  }
  void Write(const std::string& text) const { Write(std::vector<std::uint8_t>(text.begin(), text.end())); }
  void Pump(int ms) {
    if (SerialWait(master, ms, false) <= 0) return;
    std::uint8_t b[4096];
    const int n = SerialRead(master, b, int(sizeof b));
    if (n > 0) got.insert(got.end(), b, b + n);
  }
  // The next good frame from the line within ms of real time.
  bool Next(Frame* f, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      for (std::size_t i = 0; i + 16 <= got.size(); ++i) {
        if (got[i] != 'G' || got[i + 1] != 'S' || got[i + 3] != std::uint8_t(~got[i + 2])) continue;
        const std::size_t l = got[i + 2];
        if (i + l + 16 > got.size()) break;
        std::vector<std::uint8_t> body(got.begin() + long(i), got.begin() + long(i + l + 16));
        f->seq = std::uint32_t(body[4] | body[5] << 8 | body[6] << 16 | std::uint32_t(body[7]) << 24);
        f->ack = std::uint32_t(body[8] | body[9] << 8 | body[10] << 16 | std::uint32_t(body[11]) << 24);
        f->payload.assign(body.begin() + 12, body.begin() + 12 + long(l));
        got.erase(got.begin(), got.begin() + long(i + l + 16));
        if (Encode(f->seq, f->ack, f->payload) != body) return false;  // a bad checksum or trailer
        return true;
      }
      if (std::chrono::steady_clock::now() > end) return false;
      Pump(20);
    }
  }
  // Frames until one with that sequence word (others dropped).
  bool NextWith(std::uint32_t seq, Frame* f, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (Next(f, 50) && f->seq == seq) return true;
    }
    return false;
  }
};

}  // namespace serialtest
