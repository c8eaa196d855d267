#pragma once
// The user time that `ffmpeg -benchmark` reports for a run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "movie/testing/support.h"

namespace bench {

// Runs an ffmpeg command line that includes -benchmark (its messages
// already sent to standard output); the user time in seconds, or a negative
// value when ffmpeg failed.
inline double FfmpegUserSeconds(const std::string& command)
{
    const auto r = jx::testing::RunCommand(command);
    const std::string text = r.Text();
    const std::size_t at = text.find("utime=");
    if (r.status != 0 || at == std::string::npos) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", text.c_str());
        return -1;
    }
    return std::atof(text.c_str() + at + 6);
}

// ffmpeg's user time decoding a file with one thread and writing nothing,
// or a negative value when it failed.
inline double FfmpegDecodeSeconds(const std::string& path)
{
    return FfmpegUserSeconds("ffmpeg -nostdin -hide_banner -nostats -benchmark -threads 1 -i " +
                             jx::testing::Quote(path) + " -f null - 2>&1");
}

}  // namespace bench
