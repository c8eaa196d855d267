#pragma once
// Synthetic pictures with motion for the encoder tests: a textured
// background that pans (but for a still strip), a box that moves against it and a disc that comes
// and goes, as planar 4:2:0 in coded order.
#include <cmath>
#include <cstdint>
#include <vector>

#include "movie/vp6/encoder_core.h"

namespace jx::testing {

class MovingScene {
public:
    // `pan` is the background's motion per frame in quarter pixels.
    MovingScene(int width, int height, int panX = 5, int panY = -2) : w_(width), h_(height), panX_(panX), panY_(panY) {}
    // Odd lines show the scene half a frame later, as an interlaced camera would.
    void SetCombed(bool combed) { combed_ = combed; }

    void Render(int t)
    {
        y_.resize(static_cast<std::size_t>(w_) * h_);
        u_.resize(static_cast<std::size_t>(w_ / 2) * (h_ / 2));
        v_.resize(u_.size());
        const double ox0 = panX_ * t / 4.0, oy0 = panY_ * t / 4.0;
        const int bx = w_ / 3 - 3 * t, by = h_ / 3 + 2 * t;
        const bool disc = (t / 5) % 2 == 0;
        for (int r = 0; r < h_; ++r)
            for (int c = 0; c < w_; ++c) {
                // The lowest eighth of the picture stands still.
                const double late = combed_ && (r & 1) ? 4.0 : 0.0;  // quarter pixels x 8
                const double ox = ox0 + panX_ * late / 8.0, oy = oy0 + panY_ * late / 8.0;
                const bool still = r < h_ / 8;
                const double x = still ? c : c + ox, y = still ? r : r + oy;
                double s = 128 + 50 * std::sin(x * 0.21) * std::cos(y * 0.17) + 30 * std::sin((x + 2 * y) * 0.05);
                s += Hash(static_cast<int>(std::floor(x / 2)), static_cast<int>(std::floor(y / 2))) % 17 - 8;
                if (c >= bx && c < bx + w_ / 4 && r >= by && r < by + h_ / 4)
                    s = 30 + ((c - bx) / 4 + (r - by) / 4) % 2 * 180;
                const int dx = c - 2 * w_ / 3, dy = r - h_ / 2;
                if (disc && dx * dx + dy * dy < h_ * h_ / 25)
                    s = 220;
                y_[static_cast<std::size_t>(r) * w_ + c] = Clip(s);
            }
        for (int r = 0; r < h_ / 2; ++r)
            for (int c = 0; c < w_ / 2; ++c) {
                const double x = 2 * c + ox0, y = 2 * r + oy0;
                u_[static_cast<std::size_t>(r) * (w_ / 2) + c] = Clip(128 + 60 * std::sin(x * 0.03 + y * 0.02));
                v_[static_cast<std::size_t>(r) * (w_ / 2) + c] = Clip(128 + 50 * std::cos(y * 0.04 - x * 0.01));
            }
    }
    vp6::SourcePicture Source() const { return vp6::SourcePicture{y_.data(), u_.data(), v_.data(), w_, w_ / 2}; }
    const std::vector<std::uint8_t>& Luma() const { return y_; }

private:
    static std::uint8_t Clip(double s) { return static_cast<std::uint8_t>(s < 0 ? 0 : (s > 255 ? 255 : s)); }
    static unsigned Hash(int x, int y)
    {
        unsigned h = static_cast<unsigned>(x) * 0x9E3779B1u ^ static_cast<unsigned>(y) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        return h ^ (h >> 13);
    }

    int w_, h_, panX_, panY_;
    bool combed_ = false;
    std::vector<std::uint8_t> y_, u_, v_;
};

}  // namespace jx::testing
