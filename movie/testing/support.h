#pragma once
// Test support: a per-test temporary folder, running ffmpeg and ffprobe,
// a file sink for the movie writer and a video encoder that hands out
// prepared VP6 frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/avi_writer.h"
#include "movie/codec/codec.h"
#include "movie/recorder/recorder.h"
#include "platform/testing/capture.h"

namespace jx::testing {

// A folder of its own for one test, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "movie";
        for (char& c : name)
            if (c == '/')
                c = '_';
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("ob2-movie-" + name + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

struct CommandResult {
    int status = -1; // as CommandOutput reports it: the exit code, 0 on success
    std::vector<std::uint8_t> out;
    std::string Text() const { return std::string(out.begin(), out.end()); }
};

// Runs a shell command and collects its standard output.
inline CommandResult RunCommand(const std::string& command)
{
    CommandResult r;
    const std::string out = CommandOutput(command, &r.status);
    r.out.assign(out.begin(), out.end());
    return r;
}

inline bool HaveFfmpeg() { return RunCommand("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1").status == 0; }

// The write callback of the movie writer, on a file.
struct FileSink {
    std::FILE* file = nullptr;
    long position = 0;
    long end = 0;

    static int Write(const void* data, int size, int offset, int mode, void* user)
    {
        auto* s = static_cast<FileSink*>(user);
        if (!s->file)
            return 0;
        s->position = static_cast<long>(recorder::WritePosition(mode, offset, s->position, s->end));
        std::fseek(s->file, s->position, SEEK_SET);
        std::fwrite(data, 1, static_cast<std::size_t>(size), s->file);
        s->position += size;
        if (s->position > s->end)
            s->end = s->position;
        return size;
    }
};

// Hands out prepared VP6 frames, one per Encode call.
class PreparedVideoEncoder final : public VideoEncoder {
public:
    PreparedVideoEncoder(std::uint32_t width, std::uint32_t height, float rate, std::vector<std::vector<std::uint8_t>> frames)
        : width_(width), height_(height), rate_(rate), frames_(std::move(frames))
    {
    }
    void SetAllocator(Allocator*) override {}
    void Release() override {}
    void Begin() override { next_ = 0; }
    void End() override {}
    void SetErrorCallback(ErrorCallback, void*) override {}
    ErrorCallback GetErrorCallback() override { return nullptr; }
    void SetDataCallback(VideoDataCallback callback, void* user) override
    {
        callback_ = callback;
        user_ = user;
    }
    VideoDataCallback GetDataCallback() override { return callback_; }
    void SetWidth(std::uint32_t w) override { width_ = w; }
    std::uint32_t GetWidth() override { return width_; }
    void SetHeight(std::uint32_t h) override { height_ = h; }
    std::uint32_t GetHeight() override { return height_; }
    void SetFrameRate(float r) override { rate_ = r; }
    float GetFrameRate() override { return rate_; }
    void SetBitRate(std::uint32_t) override {}
    std::uint32_t GetBitRate() override { return 0; }
    void SetQuality(std::uint32_t q) override { quality_ = q; }
    std::uint32_t GetQuality() override { return quality_; }
    std::uint32_t GetPlanes() override { return 1; }
    std::uint32_t GetBitCount() override { return 32; }
    std::uint32_t GetSuggestedBufferSize() override { return GetBitCount() / 8 * height_ * width_; }
    std::uint32_t GetHandlerFourCC() override { return fourcc::kVp6Handler; }
    std::uint32_t GetCompressionFourCC() override { return fourcc::kVp6; }
    int Encode(const VideoFrame*) override
    {
        if (next_ >= frames_.size() || !callback_)
            return 0;
        const auto& f = frames_[next_];
        const int delta = (f[0] & 0x80) ? 1 : 0;
        const unsigned index = static_cast<unsigned>(next_++);
        return callback_(f.data(), static_cast<unsigned>(f.size()), index, delta, user_);
    }

private:
    std::uint32_t width_, height_;
    float rate_;
    std::uint32_t quality_ = 7500;
    std::vector<std::vector<std::uint8_t>> frames_;
    std::size_t next_ = 0;
    VideoDataCallback callback_ = nullptr;
    void* user_ = nullptr;
};

// Writes prepared VP6 frames (and, when given, 16-bit audio blocks with
// their format) into an AVI file through the movie writer.
struct AudioBlock {
    std::uint32_t rate;
    std::uint32_t channels;
    std::vector<std::int16_t> samples;
};

}  // namespace jx::testing
