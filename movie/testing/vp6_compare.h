#pragma once
// Decodes VP6 streams with the library's simple decoder and with ffmpeg's
// vp6 decoder (the frames wrapped in an AVI by the movie writer) and returns
// both as yuv420p pictures, top row first.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/avi_writer.h"
#include "movie/testing/support.h"
#include "movie/vp6/decoder.h"
#include "movie/vp6/frame.h"

namespace jx::testing {

using Picture = std::vector<std::uint8_t>;  // W x H luma, then U, then V

// The decoded picture with its rows turned over: VP6 pictures run from the
// bottom row up, as the frames they are made from.
inline Picture TopDown(const vp6::PictureDescription& d)
{
    Picture p;
    p.reserve(static_cast<std::size_t>(d.width) * d.height * 3 / 2);
    for (int y = d.height - 1; y >= 0; --y)
        p.insert(p.end(), d.y + static_cast<std::ptrdiff_t>(y) * d.yStride, d.y + static_cast<std::ptrdiff_t>(y) * d.yStride + d.width);
    for (const std::uint8_t* plane : {d.u, d.v})
        for (int y = d.uvHeight - 1; y >= 0; --y)
            p.insert(p.end(), plane + static_cast<std::ptrdiff_t>(y) * d.uvStride,
                     plane + static_cast<std::ptrdiff_t>(y) * d.uvStride + d.uvWidth);
    return p;
}

// The last frame of an encoder or decoder state (its reconstruction).
inline Picture LastFrame(const vp6::FrameState& f)
{
    const vp6::Geometry& g = f.geo;
    const vp6::PictureDescription d{g.width,     g.height,     g.yStride,
                                    g.width / 2, g.height / 2, g.uvStride,
                                    f.previous + g.yOrigin, f.previous + g.uOrigin, f.previous + g.vOrigin, f.previous};
    return TopDown(d);
}

// PSNR over the first `bytes` bytes (the luma plane, say); 99 when equal.
inline double Psnr(const Picture& a, const Picture& b, std::size_t bytes)
{
    double se = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        se += (a[i] - b[i]) * (a[i] - b[i]);
    return se == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(bytes) / se);
}

// Every frame through the simple decoder; a frame that fails to decode
// ends the list.
inline std::vector<Picture> DecodeWithLibrary(int width, int height, const std::vector<std::vector<std::uint8_t>>& frames)
{
    std::vector<Picture> out;
    vp6::FrameContext* c = vp6::CreateSimple(width, height, false);
    if (!c)
        return out;
    for (const auto& f : frames) {
        if (vp6::DecodeSimple(c, f.data(), f.size()) != 0)
            break;
        out.push_back(TopDown(vp6::Describe(c)));
    }
    vp6::DestroySimple(c);
    return out;
}

inline void WriteAvi(const std::string& path, int width, int height, const std::vector<std::vector<std::uint8_t>>& frames,
                     float rate = 30.0f)
{
    DefaultAllocator allocator;
    PreparedVideoEncoder video(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), rate, frames);
    FileSink sink;
    sink.file = std::fopen(path.c_str(), "wb");
    MovieEncoder_Avi writer(65536);
    writer.SetWriteCallback(&FileSink::Write, &sink);
    writer.SetVideoEncoder(&video);
    writer.SetAllocator(&allocator);
    writer.Begin();
    VideoFrame dummy{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0, nullptr};
    for (std::size_t i = 0; i < frames.size(); ++i)
        writer.AddVideoFrame(&dummy);
    writer.End();
    writer.Release();
    if (sink.file)
        std::fclose(sink.file);
}

// ffmpeg's pictures of the same frames, or an empty list when ffmpeg failed.
inline std::vector<Picture> DecodeWithFfmpeg(const TempDir& dir, int width, int height,
                                             const std::vector<std::vector<std::uint8_t>>& frames, std::string* log = nullptr)
{
    const std::string avi = dir.File("stream.avi");
    WriteAvi(avi, width, height, frames);
    const std::string err = dir.File("ffmpeg.log");
    CommandResult r = RunCommand("ffmpeg -nostdin -v error -threads 1 -i " + Quote(avi) +
                          " -f rawvideo -pix_fmt yuv420p -fps_mode passthrough - 2>" + Quote(err));
    if (log) {
        CommandResult l = RunCommand("cat " + Quote(err));
        *log = l.Text();
    }
    std::vector<Picture> out;
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 3 / 2;
    if (r.status != 0 || frameBytes == 0)
        return out;
    for (std::size_t at = 0; at + frameBytes <= r.out.size(); at += frameBytes)
        out.emplace_back(r.out.begin() + static_cast<std::ptrdiff_t>(at), r.out.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
    return out;
}

// The first difference of two pictures, as text, or "" when equal.
inline std::string FirstDifference(const Picture& a, const Picture& b, int width, int height)
{
    if (a.size() != b.size())
        return "sizes differ: " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    const std::size_t lumaBytes = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        std::string where;
        if (i < lumaBytes) {
            where = "Y x=" + std::to_string(i % width) + " y=" + std::to_string(i / width);
        } else {
            const std::size_t c = (i - lumaBytes) % (lumaBytes / 4);
            where = std::string(i - lumaBytes < lumaBytes / 4 ? "U" : "V") + " x=" + std::to_string(c % (width / 2)) +
                    " y=" + std::to_string(c / (width / 2));
        }
        return where + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    }
    return "";
}

}  // namespace jx::testing
