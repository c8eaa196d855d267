#pragma once
// For the protocol modules' tests: a temporary folder, shell commands with
// their output (the openssl tool, Python, curl), hex texts and files.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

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

// Certificates made by the openssl tool in a folder of their own: a root,
// authorities under it and leaf certificates, with the names given as
// PrintableString or T61String (as the certificate record reads them).
struct Certs {
  TempDir dir;
  std::string config;
  bool ok = true;
  Certs() {
    config = dir / "openssl.cnf";
    WriteFile(config,
              "[req]\ndistinguished_name=dn\nstring_mask=nombstr\nprompt=no\n[dn]\nCN=unused\n"
              "[ca]\ndefault_ca=own\n[own]\ndatabase=" + (dir / "index.txt") + "\nnew_certs_dir=" + dir.path +
              "\nserial=" + (dir / "serial") + "\ndefault_md=sha256\npolicy=any\nunique_subject=no\n"
              "email_in_dn=no\nstring_mask=nombstr\n[any]\ncountryName=optional\nstateOrProvinceName=optional\n"
              "localityName=optional\norganizationName=optional\norganizationalUnitName=optional\n"
              "commonName=supplied\n[authority]\nbasicConstraints=critical,CA:TRUE\n"
              "keyUsage=critical,keyCertSign,cRLSign\nsubjectKeyIdentifier=hash\n"
              "[leaf]\nbasicConstraints=CA:FALSE\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n"
              "[plainleaf]\nbasicConstraints=CA:FALSE\n");
    WriteFile(dir / "index.txt", "");
    WriteFile(dir / "serial", "1000\n");
  }
  bool Run(const std::string& command) {
    bool good = false;
    Shell(command + " 2>/dev/null", &good);
    ok = ok && good;
    return good;
  }
  // A self-signed root: NAME.pem and NAME.key.
  bool Root(const std::string& name, const std::string& subject, int bits = 2048, const std::string& digest = "sha256") {
    return Run("openssl req -config " + config + " -x509 -newkey rsa:" + std::to_string(bits) + " -nodes -keyout " +
               (dir / (name + ".key")) + " -out " + (dir / (name + ".pem")) + " -days 30 -" + digest +
               " -set_serial 1 -subj '" + subject + "' -extensions authority");
  }
  // A certificate NAME.pem (with NAME.key) issued by `issuer`; extensions
  // "authority", "leaf" (names localhost and 127.0.0.1) or "plainleaf".
  bool Issue(const std::string& name, const std::string& issuer, const std::string& subject,
             const std::string& extensions = "leaf", int bits = 2048, const std::string& digest = "sha256",
             const std::string& start = "", const std::string& end = "", const std::string& keyOptions = "") {
    const std::string key = dir / (name + ".key"), csr = dir / (name + ".csr");
    if (!Run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:" + std::to_string(bits) + " " + keyOptions +
             " -out " + key))
      return false;
    if (!Run("openssl req -config " + config + " -new -key " + key + " -out " + csr + " -subj '" + subject + "'"))
      return false;
    std::string dates = start.empty() ? " -days 30" : " -startdate " + start + " -enddate " + end;
    return Run("openssl ca -batch -notext -preserveDN -config " + config + " -cert " + (dir / (issuer + ".pem")) +
               " -keyfile " + (dir / (issuer + ".key")) + " -in " + csr + " -out " + (dir / (name + ".pem")) + dates +
               " -md " + digest + " -extfile " + config + " -extensions " + extensions);
  }
  // Adds an extension section to the configuration.
  void WriteExt(const std::string& section, const std::string& lines) {
    WriteFile(config, ReadFile(config) + "[" + section + "]\n" + lines);
  }
  std::string Pem(const std::string& name) const { return dir / (name + ".pem"); }
  std::string Key(const std::string& name) const { return dir / (name + ".key"); }
  // The certificate's DER bytes.
  std::string Der(const std::string& name) {
    const std::string out = dir / (name + ".der");
    Run("openssl x509 -in " + Pem(name) + " -outform DER -out " + out);
    return ReadFile(out);
  }
};

// A program started with its standard output and error on a pipe, ended
// (SIGTERM, then waited for) when the value goes.
struct Process {
  pid_t pid = -1;
  int out = -1;
  std::string seen;
  explicit Process(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      ::close(fds[0]);
      ::close(fds[1]);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
  }
  ~Process() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
  // Reads the output until it holds `text` or `ms` of real time passed.
  bool WaitFor(const std::string& text, int ms = 10000) {
    for (int waited = 0; seen.find(text) == std::string::npos; waited += 20) {
      if (waited > ms) return false;
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[4096];
        const ssize_t n = ::read(out, buf, sizeof buf);
        if (n <= 0) return seen.find(text) != std::string::npos;
        seen.append(buf, std::size_t(n));
      }
    }
    return true;
  }
};

}  // namespace netprototest
