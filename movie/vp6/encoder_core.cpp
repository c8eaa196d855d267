#include "movie/vp6/encoder_core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "movie/vp6/boolwriter.h"
#include "movie/vp6/tables.h"
#include "movie/vp6/tokenwriter.h"
#include "movie/vp6/vectors.h"

namespace jx::vp6 {

namespace {

constexpr BlockContext kEmptyContext{0, 255, kRefNoBlock, 0};

// Dead-zone percentage by the number of zero coefficients before one.
int DeadZonePercent(int d)
{
    if (d == 0 || d == 63)
        return 0;
    if (d == 1)
        return 5;
    if (d <= 6)
        return 10;
    if (d <= 10)
        return 15;
    if (d <= 38)
        return 20;
    if (d <= 54)
        return 25;
    return 30;
}

inline int QuantiseOne(int x, int bias, int reciprocal)
{
    const int mag = ((std::abs(x) + bias) * reciprocal) >> 16;
    const int v = std::min(mag, 2047);
    return x < 0 ? -std::min(mag, 2048) : v;
}

// Bits (whole, each product divided separately) saved by coding `zero`
// 0-decisions and `one` 1-decisions at `updated` instead of `old`.
std::int64_t Saving(unsigned old, unsigned updated, std::uint64_t zero, std::uint64_t one)
{
    auto cost = [](std::uint64_t n, unsigned p) { return static_cast<std::int64_t>(n * Cost(p) / 256); };
    return cost(one, 255 - old) + cost(zero, old) - cost(one, 255 - updated) - cost(zero, updated);
}

// 0/1 decisions at each node of the zero-run tree for the counted runs.
void RunNodeCounts(const std::uint32_t lengths[64], std::uint64_t zero[14], std::uint64_t one[14])
{
    std::fill(zero, zero + 14, 0);
    std::fill(one, one + 14, 0);
    auto count = [&](int node, bool bit, std::uint64_t n) { (bit ? one : zero)[node] += n; };
    for (int run = 1; run < 64; ++run) {
        const std::uint64_t n = lengths[run];
        if (!n)
            continue;
        count(0, run > 4, n);
        if (run <= 4) {
            count(1, run > 2, n);
            count(run > 2 ? 3 : 2, (run - 1) & 1, n);
        } else if (run <= 8) {
            count(4, false, n);
            count(5, run > 6, n);
            count(run > 6 ? 7 : 6, (run - 1) & 1, n);
        } else {
            count(4, true, n);
            for (int k = 0; k < 6; ++k)
                count(8 + k, ((run - 9) >> k) & 1, n);
        }
    }
}

// The probability the decoder keeps for a sent value.
inline std::uint8_t Sent(unsigned value) { return ProbabilityFromLiteral(value >> 1); }

}  // namespace

void SetForwardQuantiser(ForwardQuantiser& fq, int q)
{
    const QuantEntry& e = kQuant[q];
    fq.q = q;
    fq.dcFactor = 4 * e.dcStep;
    fq.reciprocal[0] = static_cast<std::int32_t>(65536.0 / (4 * e.dcStep) + 0.5);
    fq.reciprocal[1] = static_cast<std::int32_t>(65536.0 / (4 * e.acStep) + 0.5);
    for (int plane = 0; plane < 2; ++plane) {
        fq.bias[plane][0] = e.dcBias;
        fq.bias[plane][1] = e.acBias;
    }
    if (q == 1)
        fq.bias[1][0] = 30;
    fq.threshold[0] = e.dcThreshold;
    fq.threshold[1] = e.acThreshold;
    for (int d = 0; d < 64; ++d)
        fq.deadZone[d] = 4 * e.acStep * DeadZonePercent(d) / 100;
}

void Quantise(const ForwardQuantiser& fq, int plane, const std::int16_t* coefficients, int dc, std::int16_t* out)
{
    out[0] = static_cast<std::int16_t>(std::abs(dc) >= fq.threshold[0] ? QuantiseOne(dc, fq.bias[plane][0], fq.reciprocal[0]) : 0);
    int d = out[0] == 0 ? 1 : 0;
    for (int i = 1; i < 64; ++i) {
        const int x = coefficients[kZigzag[i]];
        if (std::abs(x) < fq.deadZone[d] + fq.threshold[1]) {
            out[i] = 0;
            d = std::min(d + 1, 63);
        } else {
            out[i] = static_cast<std::int16_t>(QuantiseOne(x, fq.bias[plane][1], fq.reciprocal[1]));
            d = 0;
        }
    }
}

EncoderCore::EncoderCore()
{
    SelectRoutines();
    InitQuantiser(quantiser_);
}

EncoderCore::~EncoderCore() { ReleaseGeometry(frame_); }

bool EncoderCore::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0 || width % 16 || height % 16 || width > 4080 || height > 4080)
        return false;
    return SetGeometry(frame_, width, height);
}

void EncoderCore::EncodeBlock(const std::uint8_t* src, int srcStride, int plane, int plane3, BlockContext& above,
                              BlockContext& left, std::uint8_t* dst, int dstStride)
{
    alignas(16) std::int16_t residual[64], coef[64], zq[64], scanned[64], slots[64];
    alignas(16) std::uint8_t prediction[64];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            residual[8 * y + x] = static_cast<std::int16_t>(src[y * srcStride + x] - 128);
    ForwardDct(residual, coef);

    const std::int16_t predicted = PredictedDc(above, left, kRefNone, lastDc_[plane3][kRefNone]);
    Quantise(forward_, plane, coef, coef[0] - predicted * forward_.dcFactor, zq);
    for (int pos = 0; pos < 64; ++pos)
        scanned[pos] = zq[models_.scan[pos]];
    const int sizeIndex = tokens_.Tokenise(models_, scanned, plane, above.nonzero, left.nonzero);
    above.nonzero = left.nonzero = zq[0] != 0;
    above.mode = left.mode = kIntra;
    const auto dc = static_cast<std::int16_t>(zq[0] + predicted);
    RecordDc(above, left, kRefNone, dc, lastDc_[plane3][kRefNone]);

    // Reconstruct exactly as the decoder does.
    const RoutineSet& r = *quantiser_.routines;
    int sum = std::abs(dc);
    bool ac = false;
    std::memset(slots, 0, sizeof slots);
    slots[r.storage[0]] = dc;
    for (int z = 1; z < 64; ++z) {
        slots[r.storage[z]] = zq[z];
        sum += std::abs(zq[z]);
        ac = ac || zq[z] != 0;
    }
    if (ac) {
        InverseTransform(r, sizeIndex, slots, quantiser_.factors[plane], residual, sum * quantiser_.largestFactor);
    } else {
        const std::int16_t v = ConstantResidual(sizeIndex, dc, quantiser_.factors[plane][r.storage[0]]);
        std::fill(residual, residual + 64, v);
    }
    std::memset(prediction, 128, sizeof prediction);
    r.addStore(prediction, residual, dst, dstStride);
}

void EncoderCore::WriteCoefficientUpdates(BoolEncoder& e, bool key)
{
    const TokenStatistics& s = tokens_.Statistics();
    Models& m = models_;
    // On key frames a node that is not sent takes the last value sent at
    // its position (128 before any), as the decoder does.
    std::uint8_t scratch[11];
    std::memset(scratch, 128, sizeof scratch);
    auto node = [&](const std::uint32_t counts[12], const std::uint8_t updated[11], int n, unsigned updateProb,
                    std::uint8_t& target) {
        const unsigned old = key ? scratch[n] : target;
        std::uint64_t zero, one;
        NodeBranchCounts(counts, n, zero, one);
        const bool send = updated[n] != old &&
                          Cost(255 - updateProb) / 256 + 6 < Saving(old, updated[n], zero, one);
        e.Encode(send, updateProb);
        if (send) {
            e.Literal(updated[n] >> 1, 7);
            scratch[n] = Sent(updated[n]);
            target = scratch[n];
        } else if (key) {
            target = scratch[n];
        }
    };
    for (int plane = 0; plane < 2; ++plane) {
        std::uint8_t updated[11];
        NodeProbabilities(s.dc[plane], updated);
        for (int n = 0; n < 11; ++n)
            node(s.dc[plane], updated, n, kDcUpdateProbs[plane][n], m.dcNodes[plane][n]);
    }

    // Scan bands: large pictures announce them; unchanged on key frames.
    const bool large = frame_.geo.width > 479;
    e.Encode(interlaced_ || large, 128);
    if (interlaced_ || large)
        for (int j = 1; j < 64; ++j)
            e.Encode(0, kScanBandUpdateProbs[j]);

    if (key)
        std::memcpy(m.runNodes, kRunDefaults, sizeof m.runNodes);
    std::uint64_t zero[14], one[14];
    for (int set = 0; set < 2; ++set) {
        RunNodeCounts(s.runLength[set], zero, one);
        for (int n = 0; n < 14; ++n) {
            std::uint8_t& target = m.runNodes[set][n];
            const unsigned old = target;
            const std::uint64_t all = zero[n] + one[n];
            const unsigned updated = all ? static_cast<unsigned>(zero[n] * 255 / all) : old;
            const unsigned u = kRunUpdateProbs[set][n];
            const bool send = Sent(updated) != old && Cost(255 - u) / 256 + 7 < Saving(old, Sent(updated), zero[n], one[n]);
            e.Encode(send, u);
            if (send) {
                e.Literal(updated >> 1, 7);
                target = Sent(updated);
            }
        }
    }

    for (int cls = 0; cls < 3; ++cls)
        for (int plane = 0; plane < 2; ++plane)
            for (int band = 0; band < 6; ++band) {
                std::uint8_t updated[11];
                NodeProbabilities(s.ac[plane][cls][band], updated);
                for (int n = 0; n < 11; ++n)
                    node(s.ac[plane][cls][band], updated, n, kAcUpdateProbs[cls][plane][band][n],
                         m.acNodes[plane][cls][band][n]);
            }
    ComputeDcContext(m);
}

void EncoderCore::WriteTokens(BoolEncoder& e) const
{
    const Models& m = models_;
    const std::vector<std::uint32_t>& list = tokens_.Entries();
    const std::size_t blocks = static_cast<std::size_t>(frame_.geo.mbCols) * frame_.geo.mbRows * 6;
    auto magnitude = [](int kind, std::uint32_t payload) {
        return kind <= kFour ? kind : kCategories[kind - kCat1].base + static_cast<int>(payload >> 1);
    };
    std::size_t k = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        const int plane = block % 6 < 4 ? 0 : 1;
        const std::uint32_t dcEntry = list[k++];
        const int dcKind = TokenKind(dcEntry);
        const std::uint8_t* d = m.dcContext[plane][((dcEntry >> 4) & 15) + ((dcEntry >> 8) & 15)];
        int cls = 0;
        e.Encode(dcKind != kZero, d[0]);
        if (dcKind != kZero) {
            WriteMagnitude(e, magnitude(dcKind, TokenPayload(dcEntry)), d, m.dcNodes[plane]);
            e.Encode(TokenPayload(dcEntry) & 1, 128);
            cls = dcKind == kOne ? 1 : 2;
        }
        int pos = 1;
        while (pos < 64) {
            const std::uint32_t entry = list[k++];
            const int kind = TokenKind(entry);
            const std::uint8_t* a = m.acNodes[plane][cls][kPositionBand[pos]];
            const bool skipFirst = cls == 0 && pos > 1;
            if (kind == kEndOfBlock) {
                e.Encode(0, a[0]);
                e.Encode(0, a[1]);
                break;
            }
            if (kind == kZero) {
                if (!skipFirst)
                    e.Encode(0, a[0]);
                e.Encode(1, a[1]);
                const int run = static_cast<int>(TokenPayload(entry)) + 1;
                WriteZeroRun(e, run, m.runNodes[pos <= 5 ? 0 : 1]);
                pos += run;
                cls = 0;
                continue;
            }
            if (!skipFirst)
                e.Encode(1, a[0]);
            WriteMagnitude(e, magnitude(kind, TokenPayload(entry)), a, a);
            e.Encode(TokenPayload(entry) & 1, 128);
            cls = kind == kOne ? 1 : 2;
            ++pos;
        }
    }
}

bool EncoderCore::EncodeKeyFrame(const SourcePicture& picture, int q, std::vector<std::uint8_t>& out)
{
    const Geometry& g = frame_.geo;
    if (!frame_.current || q < 0 || q > 63)
        return false;
    interlaced_ = false;
    ResetModelsForKeyFrame(models_, interlaced_);
    SetQuantiser(quantiser_, q);
    if (forward_.q != q)
        SetForwardQuantiser(forward_, q);
    ResetMacroblockMap(frame_);
    for (int i = -kAboveMargin; i < g.width / 8 + kAboveMargin; ++i)
        frame_.aboveY[i] = kEmptyContext;
    for (int i = -kAboveMargin; i < g.width / 16 + kAboveMargin; ++i)
        frame_.aboveU[i] = frame_.aboveV[i] = kEmptyContext;
    std::memset(lastDc_, 0, sizeof lastDc_);
    lastDc_[1][kRefNone] = lastDc_[2][kRefNone] = 128;

    tokens_.Begin();
    for (int row = 0; row < g.mbRows; ++row) {
        BlockContext left[4] = {kEmptyContext, kEmptyContext, kEmptyContext, kEmptyContext};
        for (int col = 0; col < g.mbCols; ++col) {
            for (int b = 0; b < 4; ++b) {
                const int x = 16 * col + 8 * (b & 1), y = 16 * row + 8 * (b >> 1);
                EncodeBlock(picture.y + static_cast<std::ptrdiff_t>(y) * picture.yStride + x, picture.yStride, 0, 0,
                            frame_.aboveY[2 * col + (b & 1)], left[b >> 1],
                            frame_.current + g.yOrigin + static_cast<std::ptrdiff_t>(y) * g.yStride + x, g.yStride);
            }
            for (int b = 4; b < 6; ++b) {
                const std::uint8_t* src = b == 4 ? picture.u : picture.v;
                const std::size_t origin = b == 4 ? g.uOrigin : g.vOrigin;
                EncodeBlock(src + static_cast<std::ptrdiff_t>(8 * row) * picture.uvStride + 8 * col, picture.uvStride, 1,
                            b - 3, b == 4 ? frame_.aboveU[col] : frame_.aboveV[col], left[b - 2],
                            frame_.current + origin + static_cast<std::ptrdiff_t>(8 * row) * g.uvStride + 8 * col,
                            g.uvStride);
            }
        }
    }
    tokens_.End();

    // Header bytes first, then partition 1 behind them.
    out.assign(4, 0);
    BoolEncoder p1(out);
    p1.Literal(static_cast<unsigned>(g.mbRows), 8);
    p1.Literal(static_cast<unsigned>(g.mbCols), 8);
    p1.Literal(static_cast<unsigned>(g.height / 16), 8);
    p1.Literal(static_cast<unsigned>(g.width / 16), 8);
    p1.Literal(0, 2);
    p1.Encode(0, 128);  // bool-coded tokens
    WriteCoefficientUpdates(p1, true);
    p1.Flush();
    const std::size_t offset = out.size();
    if (offset > 0xFFFF)
        return false;
    std::vector<std::uint8_t> header;
    RawWriter raw(header);
    raw.Put(0, 1);
    raw.Put(static_cast<std::uint32_t>(q), 6);
    raw.Put(1, 1);
    raw.Put(7, 5);
    raw.Put(0, 2);
    raw.Put(interlaced_, 1);
    raw.Put(static_cast<std::uint32_t>(offset), 16);
    raw.Flush();
    std::copy(header.begin(), header.end(), out.begin());

    part2_.clear();
    BoolEncoder p2(part2_);
    WriteTokens(p2);
    p2.Flush();
    out.insert(out.end(), part2_.begin(), part2_.end());

    ExtendFrame(g, frame_.current, false);
    RotateBuffers(frame_, true);
    return true;
}

}  // namespace jx::vp6
