#include "movie/vp6/frame.h"

#include <cstring>

#include "movie/vp6/memory.h"
#include "movie/vp6/tables.h"

namespace jx::vp6 {

void ComputeGeometry(int width, int height, bool alphaOnly, Geometry& g)
{
    g.width = width;
    g.height = height;
    g.yStride = width + 2 * kLumaBorder;
    g.uvStride = g.yStride / 2;
    g.mbCols = width / 16;
    g.mbRows = height / 16;
    g.gridCols = g.mbCols + 2 * kGridBorder;
    g.gridRows = g.mbRows + 2 * kGridBorder;
    g.yPlaneSize = static_cast<std::size_t>(g.yStride) * (height + 2 * kLumaBorder);
    g.uvPlaneSize = static_cast<std::size_t>(g.uvStride) * (height / 2 + 2 * kChromaBorder);
    g.yOrigin = static_cast<std::size_t>(kLumaBorder) * g.yStride + kLumaBorder;
    g.uOrigin = g.yPlaneSize + static_cast<std::size_t>(kChromaBorder) * g.uvStride + kChromaBorder;
    g.vOrigin = g.yPlaneSize + g.yPlaneSize / 4 + static_cast<std::size_t>(kChromaBorder) * g.uvStride + kChromaBorder;
    g.bufferSize = alphaOnly ? g.yPlaneSize : g.yPlaneSize + 2 * g.uvPlaneSize;
    for (int i = 0; i < 12; ++i)
        g.candidate[i] = kCandidateOffsets[i][0] * g.gridCols + kCandidateOffsets[i][1];
}

void ReleaseGeometry(FrameState& s)
{
    if (s.aboveY)
        CoreFreeAligned(s.allocator, s.aboveY - kAboveMargin);
    if (s.aboveU)
        CoreFreeAligned(s.allocator, s.aboveU - kAboveMargin);
    if (s.aboveV)
        CoreFreeAligned(s.allocator, s.aboveV - kAboveMargin);
    CoreFreeAligned(s.allocator, s.vectors);
    CoreFreeAligned(s.allocator, s.modes);
    for (auto*& b : s.buffers) {
        CoreFreeAligned(s.allocator, b);
        b = nullptr;
    }
    s.aboveY = s.aboveU = s.aboveV = nullptr;
    s.vectors = nullptr;
    s.modes = nullptr;
    s.current = s.previous = s.golden = s.spare = nullptr;
}

bool SetGeometry(FrameState& s, int width, int height)
{
    ReleaseGeometry(s);
    if (width <= 0 || height <= 0 || width % 16 || height % 16 || width > 4080 || height > 4080)
        return false;
    ComputeGeometry(width, height, s.alphaOnly, s.geo);
    const Geometry& g = s.geo;

    auto contexts = [&s](int entries) -> BlockContext* {
        auto* p = static_cast<BlockContext*>(CoreAllocAligned(s.allocator, sizeof(BlockContext) * (entries + 2 * kAboveMargin), 32));
        return p ? p + kAboveMargin : nullptr;
    };
    s.aboveY = contexts(width / 8);
    s.aboveU = contexts(width / 16);
    s.aboveV = contexts(width / 16);
    const std::size_t cells = static_cast<std::size_t>(g.gridCols) * g.gridRows;
    s.vectors = static_cast<MotionVector*>(CoreAllocAligned(s.allocator, cells * sizeof(MotionVector), 32));
    s.modes = static_cast<std::uint8_t*>(CoreAllocAligned(s.allocator, cells, 32));
    const std::size_t bytes = g.bufferSize + (s.extraLine ? g.yStride : 0);
    bool ok = s.aboveY && s.aboveU && s.aboveV && s.vectors && s.modes;
    for (auto*& b : s.buffers) {
        if (s.pooledBuffers)
            break;
        b = ok ? static_cast<std::uint8_t*>(CoreAllocAligned(s.allocator, bytes, 32)) : nullptr;
        ok = ok && b;
        // Nothing reads a picture before it was decoded, but a stream that
        // starts badly must still find defined bytes.
        if (b)
            std::memset(b, 0, bytes);
    }
    if (!ok) {
        ReleaseGeometry(s);
        return false;
    }
    ResetMacroblockMap(s);
    s.current = s.buffers[0];
    s.previous = s.buffers[1];
    s.golden = s.buffers[2];
    s.spare = nullptr;
    return true;
}

void ResetMacroblockMap(FrameState& s)
{
    const std::size_t cells = static_cast<std::size_t>(s.geo.gridCols) * s.geo.gridRows;
    std::memset(s.modes, kIntra, cells);
    std::memset(s.vectors, 0, cells * sizeof(MotionVector));
}

namespace {

void ExtendPlaneRows(std::uint8_t* origin, int stride, int width, int height, int border, int firstLine, int lines)
{
    for (int y = firstLine; y < firstLine + lines; ++y) {
        std::uint8_t* line = origin + static_cast<std::ptrdiff_t>(y) * stride;
        std::memset(line - border, line[0], border);
        std::memset(line + width, line[width - 1], border);
    }
    if (firstLine == 0) {
        const std::uint8_t* top = origin - border;
        for (int y = 1; y <= border; ++y)
            std::memcpy(origin - border - static_cast<std::ptrdiff_t>(y) * stride, top, stride);
    }
    if (firstLine + lines == height) {
        const std::uint8_t* bottom = origin - border + static_cast<std::ptrdiff_t>(height - 1) * stride;
        for (int y = 0; y < border; ++y)
            std::memcpy(origin - border + static_cast<std::ptrdiff_t>(height + y) * stride, bottom, stride);
    }
}

}  // namespace

void ExtendRow(const Geometry& g, std::uint8_t* buffer, int row, bool alphaOnly)
{
    ExtendPlaneRows(buffer + g.yOrigin, g.yStride, g.width, g.height, kLumaBorder, row * 16, 16);
    if (alphaOnly)
        return;
    ExtendPlaneRows(buffer + g.uOrigin, g.uvStride, g.width / 2, g.height / 2, kChromaBorder, row * 8, 8);
    ExtendPlaneRows(buffer + g.vOrigin, g.uvStride, g.width / 2, g.height / 2, kChromaBorder, row * 8, 8);
}

void ExtendFrame(const Geometry& g, std::uint8_t* buffer, bool alphaOnly)
{
    ExtendPlaneRows(buffer + g.yOrigin, g.yStride, g.width, g.height, kLumaBorder, 0, g.height);
    if (alphaOnly)
        return;
    ExtendPlaneRows(buffer + g.uOrigin, g.uvStride, g.width / 2, g.height / 2, kChromaBorder, 0, g.height / 2);
    ExtendPlaneRows(buffer + g.vOrigin, g.uvStride, g.width / 2, g.height / 2, kChromaBorder, 0, g.height / 2);
}

void RotateBuffers(FrameState& s, bool refreshGolden)
{
    std::uint8_t* decoded = s.current;
    std::uint8_t* oldPrevious = s.previous;
    std::uint8_t* oldGolden = s.golden;
    s.current = s.spare ? s.spare : oldPrevious;
    s.previous = decoded;
    s.spare = nullptr;
    if (refreshGolden) {
        s.spare = oldGolden;
        s.golden = decoded;
    }
}

}  // namespace jx::vp6
