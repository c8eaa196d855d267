#pragma once
// For the protocol modules' tests: a temporary folder, shell commands with
// their output (the openssl tool, Python, curl), hex texts and files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace netprototest {

// A folder removed with everything in it when the value goes.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/ob2-netproto-XXXXXX";
    path = ::mkdtemp(name) ? name : "";
  }
  ~TempDir() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
  std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
};

// The command's standard output; `ok` false when it exits non-zero.
inline std::string Shell(const std::string& command, bool* ok = nullptr) {
  std::string out;
  bool good = false;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    good = ::pclose(p) == 0;
  }
  if (ok) *ok = good;
  return out;
}

inline std::string Hex(const void* data, std::size_t n) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    s += kHex[p[i] >> 4];
    s += kHex[p[i] & 15];
  }
  return s;
}

inline std::vector<std::uint8_t> FromHex(const std::string& text) {
  std::vector<std::uint8_t> out;
  int nibble = -1;
  for (char c : text) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(std::uint8_t(nibble << 4 | v));
      nibble = -1;
    }
  }
  return out;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace netprototest
