#pragma once
// For the voice tests: SDL's disk audio driver (capture read from a raw
// file, playback written to one), sox for test tones and measurements,
// and raw 16-bit mono files at 11025 Hz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/threads.h"

namespace voiptest {

// Before SDL's audio starts: the disk driver, paced as a device would be.
inline bool UseDiskDriver() {
  static const bool once = [] {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    return true;
  }();
  return once;
}

inline std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/ob2voip-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

inline std::string Run(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char b[512];
  while (std::fgets(b, sizeof b, p)) out += b;
  ::pclose(p);
  return out;
}

inline bool HaveTool(const char* tool) { return Run(std::string("command -v ") + tool).find('/') != std::string::npos; }

constexpr const char* kRaw = "-t raw -e signed-integer -b 16 -c 1 -r 11025 -L";

inline std::vector<std::int16_t> ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> s(bytes.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8));
  return s;
}

inline void WriteRaw(const std::string& path, const std::vector<std::int16_t>& s) {
  std::ofstream f(path, std::ios::binary);
  for (std::int16_t v : s) {
    const char b[2] = {char(std::uint16_t(v) & 0xFF), char(std::uint16_t(v) >> 8)};
    f.write(b, 2);
  }
}

// A value from sox's stats ("RMS lev dB", "Pk lev dB", "Length s") of a raw file.
inline double SoxStat(const std::string& path, const std::string& key) {
  const std::string out = Run(std::string("sox ") + kRaw + " " + path + " -n stats");
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return -999;
  return std::atof(out.c_str() + at + key.size());
}

// Seconds from the first to the last loud sample (above 2000 either way) at
// 11025 Hz: how long speech lasts, whatever silence pads it.
inline double SpeechSpan(const std::vector<std::int16_t>& v) {
  std::size_t first = v.size(), last = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] > 2000 || v[i] < -2000) {
      if (i < first) first = i;
      last = i;
    }
  return first < last ? double(last - first) / 11025.0 : 0.0;
}

}  // namespace voiptest
