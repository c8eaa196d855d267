#pragma once
// The movie facility of the intro movies: one movie file demuxed and
// decoded frame by frame into 32-bit RGB, with its sound decoded to 16-bit
// stereo. Only the containers and decoders the client's movie names call
// for are ever opened: MPEG program streams with MPEG-1 video and MPEG
// audio, and AVI with MPEG-4 version 3 video and MP3 sound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class EMovieFilters {
    kMpeg,        // MPEG program stream, MPEG-1 video, MPEG audio
    kAviMpeg4v3,  // AVI, MPEG-4 version 3 video, MP3 audio
    kProbed,      // either container, found by its content
};

// The filter set a movie's file name asks for (lower-cased first): ".mpg"
// anywhere in it, ".mp43" anywhere in it, otherwise probed.
EMovieFilters MovieFiltersForName(std::string_view name);

class CMovieStream {
public:
    // Null when the file cannot be opened, holds no video stream of the
    // set's decoder, or has a picture size of 0 or above 4096 x 4096.
    static std::unique_ptr<CMovieStream> Open(std::string const& path, EMovieFilters filters);
    // The same over bytes in memory (kept by the caller while it lives).
    static std::unique_ptr<CMovieStream> OpenMemory(void const* data, std::size_t size, EMovieFilters filters);
    ~CMovieStream();
    CMovieStream(CMovieStream const&) = delete;
    CMovieStream& operator=(CMovieStream const&) = delete;

    int Width() const;
    int Height() const;
    // Frames per second of the video stream; 25 when it names none.
    double FrameRate() const;

    // The next picture into `pixels` (Width() x Height(), rows top down,
    // each pixel 0x00RRGGBB): 1 with a frame, 0 at the end, -1 when the
    // stream cannot be decoded any further.
    int NextFrame(std::vector<std::uint32_t>& pixels);
    // Frames returned so far.
    int FramesDecoded() const;

    // The whole sound track as interleaved 16-bit stereo at `rate` Hz, read
    // by a demuxer of its own so that the pictures' position is untouched;
    // false when the movie has no sound of the set's decoder or it cannot
    // be decoded.
    bool DecodeSound(int rate, std::vector<std::int16_t>& stereo);

private:
    struct SImpl;
    explicit CMovieStream(std::unique_ptr<SImpl> impl);
    std::unique_ptr<SImpl> m_impl;
};

// A RIFF WAVE memory image of 16-bit stereo PCM at `rate` Hz.
std::string MakeWaveImage(std::vector<std::int16_t> const& stereo, int rate);

} // namespace platform
