#pragma once
// The connector's log writer: every line is stamped with month, day, time of
// day and microseconds, printed to standard output and appended to one of
// two optional streams. One process-wide lock serialises the writers, so the
// lines of two connectors never interleave.
#include <cstdarg>
#include <cstdio>

class SSLog {
 public:
  SSLog() = default;
  ~SSLog() { CloseStreams(); }
  SSLog(const SSLog&) = delete;
  SSLog& operator=(const SSLog&) = delete;

  // flag true -> stream B, false -> stream A (when open); always the console.
  int Write(bool flag, const char* text);
  int WriteLog(bool flag, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int WriteLogV(bool flag, const char* format, va_list args);

  // The library opens neither stream by itself; a host or a test may.
  // Stream A is "peerwire_log.log", stream B "peerwire_error.log".
  bool OpenStreams(const char* folder);
  void CloseStreams();

 private:
  std::FILE* streamA_ = nullptr;
  std::FILE* streamB_ = nullptr;
};

// WriteLog on a possibly null writer: 0 for null, else 1.
int SSWriteLog(SSLog* log, bool flag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Builds the time-stamped line from a wall-clock second, its microsecond
// part and the last pair printed; exposed for tests of the stamp rule.
struct SSLogStamp {
  long long lastSecond = 0;
  unsigned lastMicro = 9999999;
  // Returns the second to print and updates the pair as the writer does.
  long long Next(long long second, unsigned micro);
};

const char* CommStateName(int value);
const char* SessionStateName(int value);
