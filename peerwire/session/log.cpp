#include "peerwire/session/log.h"

#include "platform/base/clocks.h"

#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace {
std::mutex& WriterLock() {
  static std::mutex m;
  return m;
}
SSLogStamp g_stamp;  // shared by every connector of the process, under the writer lock
}  // namespace

long long SSLogStamp::Next(long long second, unsigned micro) {
  if (second != lastSecond || micro >= lastMicro) {
    lastSecond = second;
    lastMicro = micro;
    return second;
  }
  // Same wall second but the counter's microseconds went back: the counter's
  // second boundary lies elsewhere, so the line belongs to the next second.
  return second + 1;
}

int SSLog::Write(bool flag, const char* text) {
  LARGE_INTEGER freq, value;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&value);
  double seconds = static_cast<double>(value.QuadPart) / static_cast<double>(freq.QuadPart);
  auto us = static_cast<long long>(seconds * 1000000.0);
  auto micro = static_cast<unsigned>(us % 1000000);
  std::lock_guard<std::mutex> g(WriterLock());
  std::time_t t = std::time(nullptr);
  std::time_t shown = static_cast<std::time_t>(g_stamp.Next(static_cast<long long>(t), micro));
  // The calendar fields change once a second; converting on every line (a
  // line per received datagram) costs more than the rest of the line.
  static std::time_t convertedFor = -1;
  static std::tm tmv{};
  if (shown != convertedFor) {
    localtime_r(&shown, &tmv);
    convertedFor = shown;
  }
  std::string line;
  char head[64];
  std::snprintf(head, sizeof head, "[%d-%d %02d:%02d:%02d:%06u]\t", tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour,
                tmv.tm_min, tmv.tm_sec, micro);
  line = head;
  line += text != nullptr ? text : "";
  line += '\n';
  std::FILE* stream = flag ? streamB_ : streamA_;
  if (stream != nullptr) {
    std::fputs(line.c_str(), stream);
    std::fflush(stream);
  }
  std::fputs(line.c_str(), stdout);
  return 0;
}

int SSLog::WriteLogV(bool flag, const char* format, va_list args) {
  char buffer[4096];
  std::memset(buffer, 0, sizeof buffer);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  buffer[sizeof buffer - 1] = '\0';
  Write(flag, buffer);
  return 1;
}

int SSLog::WriteLog(bool flag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = WriteLogV(flag, format, args);
  va_end(args);
  return r;
}

bool SSLog::OpenStreams(const char* folder) {
  CloseStreams();
  std::string base = folder != nullptr && *folder != '\0' ? std::string(folder) + "/" : std::string();
  std::lock_guard<std::mutex> g(WriterLock());
  streamA_ = std::fopen((base + "peerwire_log.log").c_str(), "a");
  streamB_ = std::fopen((base + "peerwire_error.log").c_str(), "a");
  return streamA_ != nullptr && streamB_ != nullptr;
}

void SSLog::CloseStreams() {
  std::lock_guard<std::mutex> g(WriterLock());
  if (streamA_ != nullptr) std::fclose(streamA_);
  if (streamB_ != nullptr) std::fclose(streamB_);
  streamA_ = streamB_ = nullptr;
}

int SSWriteLog(SSLog* log, bool flag, const char* format, ...) {
  if (log == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int r = log->WriteLogV(flag, format, args);
  va_end(args);
  return r;
}

const char* CommStateName(int value) {
  static const char* const names[] = {"COMM_STATE_OFFLINE",
                                      "COMM_STATE_CONNECTING",
                                      "COMM_STATE_CONNECTING_FAILED",
                                      "COMM_STATE_CONNECTING_TIMEOUT",
                                      "COMM_STATE_CONNECTED",
                                      "COMM_STATE_GET_INITIALNETWORKINFO",
                                      "COMM_STATE_FINISH_GET_INITIALNETWORKINFO",
                                      "COMM_STATE_WAIT_FOR_LOADING",
                                      "COMM_STATE_FINISH_LOADING",
                                      "COMM_STATE_SYNCHRONIZING",
                                      "COMM_STATE_PAUSE_SYNCHRONIZING"};
  return value >= 0 && value <= 10 ? names[value] : "Unknown Comm State";
}

const char* SessionStateName(int value) {
  static const char* const names[] = {
      "SESSION_STATE_INVALID",          "SESSION_STATE_OFFLINE",
      "SESSION_STATE_CONNECTING",       "SESSION_STATE_CONFIRMCONNECTED",
      "SESSION_STATE_CONNECTED",        "SESSION_STATE_LOADING_TIMEOUT",
      "SESSION_STATE_HOLE_PUNCHING",    "SESSION_STATE_GET_INITIALNETWORKINFO",
      "SESSION_STATE_FINISH_GET_INITIALNETWORKINFO", "SESSION_STATE_WAIT_FOR_LOADING",
      "SESSION_STATE_FINISH_LOADING",   "SESSION_STATE_SYNCHRONIZING",
      "SESSION_STATE_PAUSE_SYNCHRONIZING", "SESSION_STATE_DISCONNECTING"};
  return value >= 0 && value <= 13 ? names[value] : "Unknown Session State";
}
