#pragma once
// For the protocol modules' tests: a temporary folder, shell commands with
// their output (the openssl tool, Python, curl), hex texts and files.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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

// An HTTP/1.1 server on a free loopback port that reads each request
// (header and Content-Length body) and answers with what the handler
// gives: pieces sent with a short pause between them, so that the client
// reads them apart, and whether to close the connection afterwards
// (otherwise it waits for the next request on it).
struct HttpServer {
  struct Request {
    std::string head, body;
    int connection;
  };
  struct Answer {
    std::vector<std::string> pieces;
    bool close = false;
    bool silent = false;  // send nothing and keep the connection open
  };
  std::function<Answer(const Request&)> handler;
  int listener = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> connections{0};
  std::mutex lock;
  std::vector<Request> requests;
  std::vector<std::thread> threads;
  std::thread acceptor;
  explicit HttpServer(std::function<Answer(const Request&)> h) : handler(std::move(h)) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 16);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    acceptor = std::thread([this] { Accept(); });
  }
  ~HttpServer() {
    stop = true;
    acceptor.join();
    for (auto& t : threads) t.join();
    ::close(listener);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> g(lock);
    return requests;
  }
  void Accept() {
    while (!stop) {
      pollfd p{listener, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(listener, nullptr, nullptr);
      if (c < 0) continue;
      const int id = ++connections;
      threads.emplace_back([this, c, id] { Serve(c, id); });
    }
  }
  void Serve(int c, int id) {
    std::string pending;
    while (!stop) {
      std::size_t end;
      while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadSome(c, &pending)) return Close(c);
      }
      Request r{pending.substr(0, end + 4), "", id};
      pending.erase(0, end + 4);
      std::size_t length = 0;
      const std::size_t cl = r.head.find("Content-Length: ");
      if (cl != std::string::npos) length = std::strtoul(r.head.c_str() + cl + 16, nullptr, 10);
      while (pending.size() < length)
        if (!ReadSome(c, &pending)) return Close(c);
      r.body = pending.substr(0, length);
      pending.erase(0, length);
      {
        std::lock_guard<std::mutex> g(lock);
        requests.push_back(r);
      }
      const Answer a = handler(r);
      if (a.silent) {
        while (!stop && ReadSome(c, &pending)) {
        }
        return Close(c);
      }
      for (std::size_t i = 0; i < a.pieces.size(); ++i) {
        if (i > 0) ::usleep(30000);
        if (::write(c, a.pieces[i].data(), a.pieces[i].size()) < 0) return Close(c);
      }
      if (a.close) return Close(c);
    }
    Close(c);
  }
  bool ReadSome(int c, std::string* into) {
    while (!stop) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) return false;
      into->append(buf, std::size_t(n));
      return true;
    }
    return false;
  }
  static void Close(int c) { ::close(c); }
};

// An answer with a Content-Length.
inline HttpServer::Answer Ok(const std::string& body, const std::string& extra = "", bool close = false) {
  HttpServer::Answer a;
  a.pieces.push_back("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" +
                     body);
  a.close = close;
  return a;
}

}  // namespace netprototest
