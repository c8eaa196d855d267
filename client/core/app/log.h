#pragma once
// The client's log channels. Every line is formatted with its prefix and
// then dropped: no log file is written. With OB2_TRACE set the lines are
// mirrored to standard error; tests may watch them through a line sink.
#include "client/core/app/zthread.h"

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

constexpr DWORD LOG_INFO = 0x1;
constexpr DWORD LOG_ERROR = 0x2;
constexpr DWORD LOG_THREAD_ID = 0x4;
constexpr DWORD LOG_TIMESTAMP = 0x8;

constexpr int kProgramVersionMajor = 217;
constexpr int kProgramVersionMinor = 2;
constexpr unsigned kBuildNumber = 914;

class CLog : public ZThread {
public:
    struct CHANNEL {
        DWORD id;
        char const* name;
        DWORD flags;
    };
    // The six channels, ending with the all-zero record.
    static CHANNEL const kChannels[7];
    // The channel of the kick takers and markmen a match goes out with.
    static constexpr int kKickTakerChannel = 4;

    CLog();
    ~CLog() override;

    // Replaces the channel table (the terminating record is kept too),
    // starts the writer and writes the header line to channel 0.
    void Init(CHANNEL const* channels);
    void Write(int channel, DWORD level, char const* format, va_list args);
    void WriteF(int channel, DWORD level, char const* format, ...) __attribute__((format(printf, 4, 5)));
    DWORD Run(DWORD argument, ZThreadStart* start) override;
    // Stops and joins the writer (the process-exit path of the destructor).
    void Stop();

    // Tests: every finished line (without its "\r\n") with its channel.
    using LineSink = std::function<void(int channel, std::string const& line)>;
    static void SetLineSink(LineSink sink);

    // A finished line held back (see CLogHold).
    struct HeldLine {
        int channel;
        std::string line;
    };
    // Finishes held lines now, in their order, as if written here.
    void Release(std::vector<HeldLine> const& lines);

    int ChannelCount() const { return static_cast<int>(m_channels.size()); }
    std::string const& ChannelName(int i) const { return m_channels[i].name; }

private:
    void Finish(int channel, std::string const& line);
    struct Channel {
        DWORD id;
        std::string name;
        DWORD flags;
    };
    std::vector<Channel> m_channels; // written only by Init, before other threads log
    std::atomic<bool> m_hasTable {false};
    std::atomic<bool> m_stop {false};
    std::mutex m_pendingLock;
    std::vector<std::string> m_pending; // never filled: lines are not stored
};

CLog& GetLog();

// While it lives, the lines its thread writes are kept in it, formatted
// (with the time they were written) but not finished: work done ahead of
// its turn on another thread hands its lines over to be finished at its
// turn (CLog::Release), so the log reads as if it had run in order.
// Holds nest; the innermost one takes the lines.
class CLogHold {
public:
    CLogHold();
    ~CLogHold();
    CLogHold(CLogHold const&) = delete;
    CLogHold& operator=(CLogHold const&) = delete;
    std::vector<CLog::HeldLine> Take() { return std::move(m_lines); }

private:
    friend class CLog;
    std::vector<CLog::HeldLine> m_lines;
    CLogHold* m_outer;
};

void LogInfo(char const* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(char const* format, ...) __attribute__((format(printf, 1, 2)));
void LogInfoTo(int channel, char const* format, ...) __attribute__((format(printf, 2, 3)));
