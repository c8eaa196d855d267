#include "movie/vp6/pipeline.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "movie/vp6/ratecontrol.h"

namespace jx::vp6 {

namespace {

// 65536 / i for the filter's weight totals (at most 7 x 16).
struct Reciprocals {
    std::uint32_t r[255];
    Reciprocals()
    {
        r[0] = 0;
        for (int i = 1; i < 255; ++i)
            r[i] = 65536u / static_cast<std::uint32_t>(i);
    }
};
const Reciprocals kReciprocals;

// Shared by every pipeline of the process.
std::atomic<std::uint64_t> gBytesCoded{0};

AnalysisSummary Summarise(const AnalysisResult& a)
{
    AnalysisSummary s;
    s.errorInter = static_cast<std::int64_t>(a.interError);
    s.errorIntra = static_cast<std::int64_t>(a.intraError);
    s.modeVectorBits = a.modeVectorBits;
    s.fourVectorMbs = a.modeCounts[kInterFourVectors];
    s.interDeltaMbs = a.modeCounts[kInterDelta];
    s.intraMbs = a.modeCounts[kIntra];
    s.interNoVectorMbs = a.modeCounts[kInterNoVector];
    s.goldenMbs = a.goldenMacroblocks;
    s.vectors = a.vectors;
    s.sumAbsX = a.sumAbsX;
    s.sumAbsY = a.sumAbsY;
    s.sumX = a.sumX;
    s.sumY = a.sumY;
    s.sumX2 = a.sumX2;
    s.sumY2 = a.sumY2;
    return s;
}

// One plane of w x h into the coded plane of dw x dh: scaled to sw x sh
// when that differs (each sample the mean of the input samples it covers),
// then its last column and row repeated into the padding.
void FillPlane(const std::uint8_t* src, int srcStride, int w, int h, int sw, int sh, std::uint8_t* dst, int dw, int dh)
{
    for (int r = 0; r < dh; ++r) {
        std::uint8_t* line = dst + static_cast<std::size_t>(r) * dw;
        if (r >= sh) {
            std::memcpy(line, line - dw, static_cast<std::size_t>(dw));
            continue;
        }
        if (sw == w && sh == h) {
            std::memcpy(line, src + static_cast<std::ptrdiff_t>(r) * srcStride, static_cast<std::size_t>(w));
        } else {
            const int y0 = r * h / sh, y1 = std::max(y0 + 1, (r + 1) * h / sh);
            for (int c = 0; c < sw; ++c) {
                const int x0 = c * w / sw, x1 = std::max(x0 + 1, (c + 1) * w / sw);
                std::uint32_t sum = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        sum += src[static_cast<std::ptrdiff_t>(y) * srcStride + x];
                const auto n = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
                line[c] = static_cast<std::uint8_t>((sum + n / 2) / n);
            }
        }
        std::memset(line + sw, line[sw - 1], static_cast<std::size_t>(dw - sw));
    }
}

// Down-scaling ratios (numerator, denominator) per level: horizontal and
// vertical, for progressive and for interlaced pictures.
struct Ratio {
    int num, den;
};
constexpr Ratio kProgressiveRatios[6][2] = {{{1, 1}, {1, 1}}, {{4, 5}, {1, 1}}, {{4, 5}, {4, 5}},
                                            {{3, 5}, {4, 5}}, {{3, 5}, {3, 5}}, {{1, 2}, {1, 2}}};
constexpr Ratio kInterlacedRatios[6][2] = {{{1, 1}, {1, 1}}, {{4, 5}, {1, 1}}, {{3, 5}, {1, 1}},
                                           {{1, 2}, {1, 1}}, {{3, 5}, {1, 2}}, {{1, 2}, {1, 2}}};

}  // namespace

void ScaledPictureSize(int level, bool interlaced, int width, int height, int& scaledWidth, int& scaledHeight)
{
    const Ratio* r = interlaced ? kInterlacedRatios[std::clamp(level, 0, 5)] : kProgressiveRatios[std::clamp(level, 0, 5)];
    scaledWidth = (width * r[0].num + r[0].den - 1) / r[0].den;
    scaledHeight = (height * r[1].num + r[1].den - 1) / r[1].den;
}

bool NoiseFilter::Resize(std::size_t bytes, Allocator* allocator)
{
    try {
        history_ = CoreVector<std::uint8_t>(CoreStdAllocator<std::uint8_t>(allocator));
        history_.assign(7 * bytes, 0);
    } catch (const std::bad_alloc&) {
        history_.clear();
        bytes_ = 0;
        return false;
    }
    bytes_ = bytes;
    frames_ = 0;
    return true;
}

void NoiseFilter::Apply(std::uint8_t* data, std::size_t bytes, int level)
{
    bytes = std::min(bytes, bytes_);
    std::uint8_t* h = history_.data();
    if (frames_ == 0) {
        for (std::size_t i = 0; i < bytes; ++i)
            std::memset(h + 7 * i, data[i], 7);
    } else {
        const std::uint32_t slot = frames_ % 7;
        for (std::size_t i = 0; i < bytes; ++i) {
            std::uint8_t* past = h + 7 * i;
            const int x = data[i];
            past[slot] = static_cast<std::uint8_t>(x);
            std::uint32_t a = 0, s = 0;
            for (int b = 0; b < 7; ++b) {
                const int d = ((x - past[b]) * (x - past[b])) >> level;
                const std::uint32_t w = d < 6 ? static_cast<std::uint32_t>(16 - 3 * d) : 0;
                a += w;
                s += w * past[b];
            }
            data[i] = static_cast<std::uint8_t>(((s + a / 2) * kReciprocals.r[a]) >> 16);
        }
    }
    ++frames_;
}

std::uint64_t FramePipeline::BytesCoded() { return gBytesCoded.load(std::memory_order_relaxed); }

FramePipeline::FramePipeline() = default;
FramePipeline::~FramePipeline() { CoreDelete(allocator_, rate_); }

bool FramePipeline::Init(const Vp6EncoderSettings& settings, const EncoderParameters& parameters, Allocator* allocator)
{
    p_ = parameters;
    CoreDelete(allocator_, rate_);
    rate_ = nullptr;
    allocator_ = allocator;
    // Without automatic key frames the interval is the key distance.
    if (!p_.autoKeyFrames)
        p_.maxKeyDistance = p_.keyFrameInterval;
    if (!core_.SetSize(p_.width, p_.height, allocator))
        return false;
    core_.Configure(p_.qualityMode, p_.cpuLevel, p_.interlaced);
    core_.SetFixedProbabilities(p_.fixedProbabilities);
    core_.SetTokenCoding(p_.huffmanTokens ? TokenCoding::kAuto : TokenCoding::kBool);
    const int macroblocks = ((p_.width + 15) / 16) * ((p_.height + 15) / 16);
    rate_ = CoreNew<RateControl>(allocator, settings, parameters, macroblocks);
    if (!rate_)
        return false;
    // The coded picture is whole macroblocks; the input is padded to it.
    scaledWidth_ = p_.width;
    scaledHeight_ = p_.height;
    level_ = 0;
    codedWidth_ = (p_.width + 15) & ~15;
    codedHeight_ = (p_.height + 15) & ~15;
    const std::size_t luma = static_cast<std::size_t>(codedWidth_) * codedHeight_;
    input_ = CoreVector<std::uint8_t>(CoreStdAllocator<std::uint8_t>(allocator));
    input_.assign(luma * 3 / 2, 0);
    source_ = SourcePicture{input_.data(), input_.data() + luma, input_.data() + luma + luma / 4, codedWidth_,
                            codedWidth_ / 2};
    first_ = true;
    broken_ = false;
    dropCountdown_ = 0;
    framesSinceKey_ = 0;
    framesCoded_ = 0;
    return true;
}

void FramePipeline::PrepareInput(const SourcePicture& picture, bool restart)
{
    const int cw = codedWidth_, ch = codedHeight_;
    const int cpw = (p_.width + 1) / 2, cph = (p_.height + 1) / 2;
    const int spw = (scaledWidth_ + 1) / 2, sph = (scaledHeight_ + 1) / 2;
    std::uint8_t* u = input_.data() + static_cast<std::size_t>(cw) * ch;
    std::uint8_t* v = u + static_cast<std::size_t>(cw / 2) * (ch / 2);
    FillPlane(picture.y, picture.yStride, p_.width, p_.height, scaledWidth_, scaledHeight_, input_.data(), cw, ch);
    FillPlane(picture.u, picture.uvStride, cpw, cph, spw, sph, u, cw / 2, ch / 2);
    FillPlane(picture.v, picture.uvStride, cpw, cph, spw, sph, v, cw / 2, ch / 2);
    if (p_.noiseFilterLevel > 0) {
        if (restart)
            filter_.Restart();
        filter_.Apply(input_.data(), input_.size(), p_.noiseFilterLevel);
    }
}

bool FramePipeline::ApplyResampling(int level)
{
    int sw = 0, sh = 0;
    ScaledPictureSize(level, p_.interlaced, p_.width, p_.height, sw, sh);
    if (!core_.SetSize(sw, sh, allocator_))
        return false;
    level_ = level;
    scaledWidth_ = sw;
    scaledHeight_ = sh;
    codedWidth_ = (sw + 15) & ~15;
    codedHeight_ = (sh + 15) & ~15;
    const std::size_t luma = static_cast<std::size_t>(codedWidth_) * codedHeight_;
    input_.assign(luma * 3 / 2, 0);
    source_ = SourcePicture{input_.data(), input_.data() + luma, input_.data() + luma + luma / 4, codedWidth_,
                            codedWidth_ / 2};
    rate_->SetCodedPicture(static_cast<double>(sw + sh) / (p_.width + p_.height),
                           (codedWidth_ / 16) * (codedHeight_ / 16));
    return true;
}

template <class Bytes>
void FramePipeline::EncodeWithRecode(bool key, int q, bool refreshGolden, Bytes& out)
{
    rate_->StartRecode(q);
    std::int64_t estimate = core_.EncodePass(source_, key, q);
    int last = q;
    for (int next; (next = rate_->NextRecodeQuantiser(estimate)) >= 0; last = next)
        estimate = core_.EncodePass(source_, key, next);
    if (core_.CustomScanBands() && p_.qualityMode != 2) {
        // Once more with the bands this frame's own statistics suggest.
        core_.RechooseScanBands();
        core_.EncodePass(source_, key, last);
    }
    if (!core_.WriteFrame(key, refreshGolden, out))
        out.clear();
    rate_->PostFrame(static_cast<std::int64_t>(out.size()) * 8);
}

template <class Bytes>
void FramePipeline::EncodeKeyFrame(const SourcePicture& picture, bool first, bool forced, Bytes& out)
{
    // The first frame codes at the level the settings chose; later key
    // frames move it by the buffer and apply it when it changed.
    const int level = !p_.allowResampling ? 0 : first ? p_.resampleLevel : rate_->MoveResampleLevel();
    if (level != level_ && !ApplyResampling(level)) {
        broken_ = true;
        return;
    }
    PrepareInput(picture, true);
    const AnalysisResult a = core_.AnalyseKeyFrame(source_);
    const int q = rate_->BeginKeyFrame(first, forced, static_cast<std::int64_t>(a.intraError));
    framesSinceKey_ = 1;
    EncodeWithRecode(true, q, true, out);
    previousInter_ = previousIntra_ = a.intraError;
}

bool FramePipeline::SceneChanged(const AnalysisResult& a) const
{
    const std::uint64_t mbs = static_cast<std::uint64_t>(codedWidth_ / 16) * static_cast<std::uint64_t>(codedHeight_ / 16);
    const std::uint64_t band = 2 * mbs / 3;
    if (!p_.autoKeyFrames || p_.pass >= 2 || band == 0 || previousInter_ == 0 || previousIntra_ == 0)
        return false;
    const auto inter = static_cast<std::int64_t>(a.interError), intra = static_cast<std::int64_t>(a.intraError);
    const auto prevInter = static_cast<std::int64_t>(previousInter_), prevIntra = static_cast<std::int64_t>(previousIntra_);
    return static_cast<std::uint64_t>(a.poorlyPredicted) * 100 / band > static_cast<std::uint64_t>(p_.sceneThreshold) &&
           framesSinceKey_ > p_.minKeyDistance && intra < 2 * inter &&
           intra < inter + 2000 * static_cast<std::int64_t>(mbs) &&
           (std::abs(inter - prevInter) * 100 / prevInter > 40 || std::abs(prevIntra - intra) * 100 / prevIntra > 40 ||
            5 * intra < 6 * inter);
}

template <class Bytes>
void FramePipeline::EncodeFrame(const SourcePicture& picture, Bytes& out, bool& isKey)
{
    out.clear();
    isKey = false;
    if (dropCountdown_ > 0) {
        --dropCountdown_;
        return;
    }
    dropCountdown_ = p_.dropFrames;
    if (first_ && p_.noiseFilterLevel > 0 && !filter_.Resize(input_.size(), allocator_)) {
        // Without its history the filter cannot run, and nothing is coded
        // from here on.
        broken_ = true;
        input_.clear();
    }
    if (broken_)
        return;

    if (first_) {
        first_ = false;
        gBytesCoded.store(0, std::memory_order_relaxed);
        EncodeKeyFrame(picture, true, false, out);
        isKey = true;
    } else {
        PrepareInput(picture, false);
        const InterDecision d = rate_->BeginInterFrame();
        if (d.drop)
            return;
        if (!p_.autoKeyFrames && framesSinceKey_ >= p_.maxKeyDistance) {
            EncodeKeyFrame(picture, false, true, out);
            isKey = true;
        } else {
            const AnalysisResult a = core_.AnalyseInterFrame(source_, rate_->ChooseInterQuantiser());
            rate_->SetAnalysis(Summarise(a));
            if (SceneChanged(a)) {
                EncodeKeyFrame(picture, false, false, out);
                isKey = true;
            } else {
                ++framesSinceKey_;
                EncodeWithRecode(false, rate_->ChooseInterQuantiser(), d.refreshGolden, out);
                previousInter_ = a.interError;
                previousIntra_ = a.intraError;
            }
        }
    }
    gBytesCoded.fetch_add(out.size(), std::memory_order_relaxed);
    ++framesCoded_;
}

template void FramePipeline::EncodeFrame(const SourcePicture&, std::vector<std::uint8_t>&, bool&);
template void FramePipeline::EncodeFrame(const SourcePicture&, FrameBytes&, bool&);

}  // namespace jx::vp6
