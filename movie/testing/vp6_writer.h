#pragma once
// A writer of VP6 frames for the tests: it mirrors the decoder step by step
// (bool encoder for bool reads, raw bits for Huffman tokens) and keeps the
// same models, macroblock map and block contexts, so a test can describe a
// frame by its modes, vectors and final coefficients and get the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "movie/vp6/frame.h"
#include "movie/vp6/boolwriter.h"
#include "movie/vp6/huffman.h"
#include "movie/vp6/mode_writer.h"
#include "movie/vp6/models.h"
#include "movie/vp6/tables.h"
#include "movie/vp6/tokenwriter.h"
#include "movie/vp6/vectors.h"

namespace jx::vp6::testing {

// A block as the decoder must see it: coefficients by scan position, with
// coef[0] the final DC (after prediction).
struct BlockSpec {
    std::int16_t coef[64] = {};
    // End with a zero run past position 63 instead of an end of block.
    bool noEndOfBlock = false;
};

struct MacroblockSpec {
    std::uint8_t mode = kIntra;
    MotionVector vector{0, 0};  // wanted vector of the delta modes
    std::uint8_t subMode[4] = {};  // four-vector blocks: 0 zero, 1 delta, 2 nearest, 3 near
    MotionVector subVector[4] = {};
    // The vectors above are the coded deltas rather than the final vectors.
    bool deltasGiven = false;
    bool interlaced = false;
    BlockSpec block[6];
};

// Which model updates a frame carries.
struct Updates {
    virtual ~Updates() = default;
    // A new 7-bit literal for a probability node, or -1 to leave it.
    virtual int Coefficient(int kind, int a, int b, int c, int node) { return -1; }
    virtual int StoredModeVector(int context) { return -1; }
    // A mode-statistics delta (0 = none); it must be one the stream can code.
    virtual int ModeDelta(int context, int mode, int which, int current) { return 0; }
    virtual int Vector(int component, int kind, int node) { return -1; }
    // A new band (0..15) for zigzag index j, or -1; asked only when
    // ScanUpdate() is true.
    virtual bool ScanUpdate() { return false; }
    virtual int ScanBand(int j) { return -1; }
    enum Kind { kDc = 0, kRun = 1, kAc = 2 };
};

struct FrameSpec {
    bool key = true;
    int q = 40;
    bool huffman = false;
    bool interlaced = false;  // the stream flag, set by key frames
    bool refreshGolden = false;
    unsigned interlaceProb = 128;
    int mbCols = 0;  // key frames
    int mbRows = 0;
    bool useDcEndOfBlock = true;  // Huffman: all-zero blocks may end at the DC
    Updates* updates = nullptr;
    std::vector<MacroblockSpec> mb;  // row by row
};

class StreamWriter {
public:
    std::vector<std::uint8_t> WriteFrame(const FrameSpec& f);

    const Models& CurrentModels() const { return m_; }
    const FrameState& Map() const { return map_; }
    // The vector the decoder will use for block b of the macroblock last
    // written at (row, col); for tests that build expected pictures.
    MotionVector BlockVector(int row, int col, int b) const { return blockVectors_[(row * geo_.mbCols + col) * 6 + b]; }

private:
    struct BlockInfo {
        int plane;      // 0 luma, 1 chroma
        std::int16_t dcResidual;
        bool hasAc;
        const BlockSpec* spec;
    };

    void SetSize(int mbCols, int mbRows);
    static MotionVector Wanted(const MacroblockSpec& mb, MotionVector v, MotionVector predictor)
    {
        if (!mb.deltasGiven)
            return v;
        return MotionVector{static_cast<std::int16_t>(predictor.x + v.x), static_cast<std::int16_t>(predictor.y + v.y)};
    }
    void WriteModelPass(BoolEncoder& p1, const FrameSpec& f);
    void WriteProbability(BoolEncoder& p1, unsigned updateProb, int literal, std::uint8_t& target);
    void WriteMode(BoolEncoder& p1, const MacroblockSpec& mb, int row, int col);
    void WriteDelta(BoolEncoder& p1, MotionVector wanted, MotionVector predictor);
    void WriteComponent(BoolEncoder& p1, int d, const VectorProbs& p);
    void WriteBoolBlock(BoolEncoder& p2, const BlockInfo& info, BlockContext& above, BlockContext& left);
    void WriteHuffmanBlocks(RawWriter& w, const std::vector<BlockInfo>& blocks);

    Geometry geo_{};
    FrameState map_{};
    std::vector<std::uint8_t> modes_;
    std::vector<MotionVector> vectors_;
    std::vector<MotionVector> blockVectors_;
    Models m_{};
    bool interlaced_ = false;
    bool dcOption_ = true;
    std::uint8_t previousMode_ = 0;
};

// ---------------------------------------------------------------- implementation

inline void StreamWriter::SetSize(int mbCols, int mbRows)
{
    ComputeGeometry(16 * mbCols, 16 * mbRows, false, geo_);
    modes_.assign(static_cast<std::size_t>(geo_.gridCols) * geo_.gridRows, kIntra);
    vectors_.assign(modes_.size(), MotionVector{0, 0});
    blockVectors_.assign(static_cast<std::size_t>(mbCols) * mbRows * 6, MotionVector{0, 0});
    map_.geo = geo_;
    map_.modes = modes_.data();
    map_.vectors = vectors_.data();
}

inline void StreamWriter::WriteProbability(BoolEncoder& p1, unsigned updateProb, int literal, std::uint8_t& target)
{
    p1.Encode(literal >= 0, updateProb);
    if (literal >= 0) {
        p1.Literal(static_cast<unsigned>(literal), 7);
        target = ProbabilityFromLiteral(static_cast<unsigned>(literal));
    }
}

inline void StreamWriter::WriteModelPass(BoolEncoder& p1, const FrameSpec& f)
{
    Updates none;
    Updates& u = f.updates ? *f.updates : none;
    if (!f.key) {
        for (int c = 0; c < 3; ++c) {
            const int v = u.StoredModeVector(c);
            p1.Encode(v >= 0, 174);
            if (v >= 0) {
                p1.Literal(static_cast<unsigned>(v), 4);
                std::memcpy(m_.modeStats[c], kModeStatsVectors[c][v], sizeof m_.modeStats[c]);
            }
            int deltas[10][2];
            bool any = false;
            for (int mode = 0; mode < 10; ++mode)
                for (int k = 0; k < 2; ++k) {
                    deltas[mode][k] = u.ModeDelta(c, mode, k, m_.modeStats[c][mode][k]);
                    any |= deltas[mode][k] != 0;
                }
            p1.Encode(any, 254);
            if (!any)
                continue;
            for (int mode = 0; mode < 10; ++mode)
                for (int k = 0; k < 2; ++k) {
                    const int d = deltas[mode][k];
                    if (d % 4 || std::abs(d) > 508)
                        throw std::invalid_argument("mode delta cannot be coded");
                    WriteModeStatDelta(p1, d);
                    const int v2 = m_.modeStats[c][mode][k] + d;
                    m_.modeStats[c][mode][k] = static_cast<std::uint8_t>(v2 < 0 ? 0 : (v2 > 255 ? 255 : v2));
                }
        }
        ComputeModeProbabilities(m_);
        for (int k = 0; k < 2; ++k) {
            WriteProbability(p1, kVectorUpdateProbs[k].isShort, u.Vector(k, 0, 0), m_.vector[k].isShort);
            WriteProbability(p1, kVectorUpdateProbs[k].sign, u.Vector(k, 1, 0), m_.vector[k].sign);
        }
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 7; ++i)
                WriteProbability(p1, kVectorUpdateProbs[k].shortTree[i], u.Vector(k, 2, i), m_.vector[k].shortTree[i]);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 8; ++i)
                WriteProbability(p1, kVectorUpdateProbs[k].longBits[i], u.Vector(k, 3, i), m_.vector[k].longBits[i]);
        previousMode_ = kInterNoVector;
    } else {
        ResetModelsForKeyFrame(m_, interlaced_);
        std::fill(modes_.begin(), modes_.end(), kIntra);
        std::fill(vectors_.begin(), vectors_.end(), MotionVector{0, 0});
    }

    std::uint8_t scratch[11];
    std::memset(scratch, 128, sizeof scratch);
    for (int plane = 0; plane < 2; ++plane)
        for (int n = 0; n < 11; ++n) {
            const int lit = u.Coefficient(Updates::kDc, plane, 0, 0, n);
            p1.Encode(lit >= 0, kDcUpdateProbs[plane][n]);
            if (lit >= 0) {
                p1.Literal(static_cast<unsigned>(lit), 7);
                scratch[n] = ProbabilityFromLiteral(static_cast<unsigned>(lit));
                m_.dcNodes[plane][n] = scratch[n];
            } else if (f.key) {
                m_.dcNodes[plane][n] = scratch[n];
            }
        }
    if (f.key)
        std::memcpy(m_.runNodes, kRunDefaults, sizeof m_.runNodes);
    const bool scan = u.ScanUpdate();
    p1.Encode(scan, 128);
    if (scan) {
        for (int j = 1; j < 64; ++j) {
            const int band = u.ScanBand(j);
            p1.Encode(band >= 0, kScanBandUpdateProbs[j]);
            if (band >= 0) {
                p1.Literal(static_cast<unsigned>(band), 4);
                m_.scanBand[j] = static_cast<std::uint8_t>(band);
            }
        }
        BuildScanOrder(m_);
    }
    for (int set = 0; set < 2; ++set)
        for (int n = 0; n < 14; ++n)
            WriteProbability(p1, kRunUpdateProbs[set][n], u.Coefficient(Updates::kRun, set, 0, 0, n),
                             m_.runNodes[set][n]);
    for (int cls = 0; cls < 3; ++cls)
        for (int plane = 0; plane < 2; ++plane)
            for (int band = 0; band < 6; ++band)
                for (int n = 0; n < 11; ++n) {
                    const int lit = u.Coefficient(Updates::kAc, cls, plane, band, n);
                    p1.Encode(lit >= 0, kAcUpdateProbs[cls][plane][band][n]);
                    if (lit >= 0) {
                        p1.Literal(static_cast<unsigned>(lit), 7);
                        scratch[n] = ProbabilityFromLiteral(static_cast<unsigned>(lit));
                        m_.acNodes[plane][cls][band][n] = scratch[n];
                    } else if (f.key) {
                        m_.acNodes[plane][cls][band][n] = scratch[n];
                    }
                }
    ComputeDcContext(m_);
}

inline void StreamWriter::WriteComponent(BoolEncoder& p1, int d, const VectorProbs& p)
{
    if (std::abs(d) > 255)
        throw std::invalid_argument("vector delta out of range");
    WriteVectorComponent(p1, d, p);
}

inline void StreamWriter::WriteDelta(BoolEncoder& p1, MotionVector wanted, MotionVector predictor)
{
    WriteComponent(p1, static_cast<std::int16_t>(wanted.x - predictor.x), m_.vector[0]);
    WriteComponent(p1, static_cast<std::int16_t>(wanted.y - predictor.y), m_.vector[1]);
}

inline void StreamWriter::WriteMode(BoolEncoder& p1, const MacroblockSpec& mb, int row, int col)
{
    const int cell = GridIndex(geo_, row, col);
    const Candidates prev = FindCandidates(map_, cell, kRefPrevious);
    const int ctx = prev.ModeContext();
    const int p = previousMode_;
    const int mode = mb.mode;
    vp6::WriteMode(p1, mode, p, ctx, m_.sameAsPrevious, m_.modeTree);
    previousMode_ = static_cast<std::uint8_t>(mode);
    modes_[cell] = static_cast<std::uint8_t>(mode);

    MotionVector* bv = &blockVectors_[(row * geo_.mbCols + col) * 6];
    MotionVector v{0, 0};
    switch (mode) {
    case kInterDelta:
        v = Wanted(mb, mb.vector, prev.DeltaPredictor());
        WriteDelta(p1, v, prev.DeltaPredictor());
        break;
    case kInterNearest:
        v = prev.nearest;
        break;
    case kInterNear:
        v = prev.near;
        break;
    case kGoldenDelta: {
        const Candidates g = FindCandidates(map_, cell, kRefGolden);
        v = Wanted(mb, mb.vector, g.DeltaPredictor());
        WriteDelta(p1, v, g.DeltaPredictor());
        break;
    }
    case kGoldenNearest:
        v = FindCandidates(map_, cell, kRefGolden).nearest;
        break;
    case kGoldenNear:
        v = FindCandidates(map_, cell, kRefGolden).near;
        break;
    case kInterFourVectors: {
        for (int b = 0; b < 4; ++b) {
            p1.Encode(mb.subMode[b] >> 1, 128);
            p1.Encode(mb.subMode[b] & 1, 128);
        }
        int sx = 0, sy = 0;
        for (int b = 0; b < 4; ++b) {
            MotionVector s{0, 0};
            switch (mb.subMode[b]) {
            case 1:
                s = Wanted(mb, mb.subVector[b], prev.DeltaPredictor());
                WriteDelta(p1, s, prev.DeltaPredictor());
                break;
            case 2:
                s = prev.nearest;
                break;
            case 3:
                s = prev.near;
                break;
            default:
                break;
            }
            bv[b] = s;
            sx += s.x;
            sy += s.y;
        }
        bv[4] = bv[5] = MotionVector{AverageOfFour(sx), AverageOfFour(sy)};
        vectors_[cell] = bv[3];
        return;
    }
    default:
        break;
    }
    vectors_[cell] = v;
    for (int b = 0; b < 6; ++b)
        bv[b] = v;
}

namespace detail {

inline int LastNonzero(const BlockSpec& s)
{
    for (int i = 63; i >= 1; --i)
        if (s.coef[i])
            return i;
    return 0;
}

}  // namespace detail

inline void StreamWriter::WriteBoolBlock(BoolEncoder& e, const BlockInfo& info, BlockContext& above, BlockContext& left)
{
        const int plane = info.plane;
    const std::uint8_t* d = m_.dcContext[plane][above.nonzero + left.nonzero];
    const std::uint8_t* dcNodes = m_.dcNodes[plane];
    int cls;
    const int dc = info.dcResidual;
    e.Encode(dc != 0, d[0]);
    if (dc == 0) {
        cls = 0;
        above.nonzero = left.nonzero = 0;
    } else {
        above.nonzero = left.nonzero = 1;
        // DC tokens take nodes 2..4 from the context and the rest from dcNodes.
        WriteMagnitude(e, std::abs(dc), d, dcNodes);
        cls = std::abs(dc) == 1 ? 1 : 2;
        e.Encode(dc < 0, 128);
    }
    const BlockSpec& s = *info.spec;
    const int last = detail::LastNonzero(s);
    int i = 1;
    while (i < 64) {
        const std::uint8_t* a = m_.acNodes[plane][cls][kPositionBand[i]];
        if (i > last) {
            e.Encode(0, a[0]);
            if (s.noEndOfBlock) {
                e.Encode(1, a[1]);
                WriteZeroRun(e, 64 - i, m_.runNodes[i <= 5 ? 0 : 1]);
            } else {
                e.Encode(0, a[1]);
            }
            return;
        }
        if (s.coef[i] == 0) {
            int run = 0;
            while (s.coef[i + run] == 0)
                ++run;
            e.Encode(0, a[0]);
            e.Encode(1, a[1]);
            WriteZeroRun(e, run, m_.runNodes[i <= 5 ? 0 : 1]);
            i += run;
            cls = 0;
            continue;
        }
        if (!(cls == 0 && i > 1))
            e.Encode(1, a[0]);
        const int mag = std::abs(s.coef[i]);
        WriteMagnitude(e, mag, a, a);
        e.Encode(s.coef[i] < 0, 128);
        cls = mag == 1 ? 1 : 2;
        ++i;
    }
}

inline void StreamWriter::WriteHuffmanBlocks(RawWriter& w, const std::vector<BlockInfo>& blocks)
{
    HuffmanCodeSet tables;
    BuildHuffmanCodes(m_, tables);
    const auto& dc = tables.dc;
    const auto& ac = tables.ac;
    auto put = [&](const HuffmanCode& c) { w.Put(c.bits, c.length); };
    auto putValue = [&](const HuffmanCode* codes, int value) {
        const int mag = std::abs(value);
        if (mag <= 4) {
            put(codes[mag]);
        } else {
            const int cat = CategoryOf(mag);
            put(codes[kCat1 + cat]);
            w.Put(static_cast<std::uint32_t>(mag - kCategories[cat].base), kCategories[cat].bits);
        }
        w.Put(value < 0, 1);
    };
    auto putRun = [&](int set, int r) { PutZeroRun(w, r, tables.run[set]); };

    // Blocks of each plane in decode order, for the run look-ahead.
    std::vector<int> order[2];
    std::vector<int> position(blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        position[k] = static_cast<int>(order[blocks[k].plane].size());
        order[blocks[k].plane].push_back(static_cast<int>(k));
    }
    std::uint32_t dcRun[2] = {0, 0}, eobRun[2] = {0, 0};
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const BlockInfo& b = blocks[k];
        const int pl = b.plane;
        const std::vector<int>& same = order[pl];
        const int at = position[k];
        int cls = 0;
        if (dcRun[pl] > 0) {
            if (b.dcResidual != 0)
                throw std::logic_error("zero-DC run planned over a nonzero DC");
            --dcRun[pl];
        } else if (dcOption_ && b.dcResidual == 0 && !b.hasAc && eobRun[pl] == 0) {
            put(dc[pl][kEndOfBlock]);
            continue;
        } else if (b.dcResidual == 0) {
            put(dc[pl][kZero]);
            std::uint32_t n = 0;
            while (n < 73 && at + 1 + static_cast<int>(n) < static_cast<int>(same.size()) &&
                   blocks[same[at + 1 + n]].dcResidual == 0)
                ++n;
            PutBlockRun(w, n);
            dcRun[pl] = n;
        } else {
            putValue(dc[pl], b.dcResidual);
            cls = std::abs(b.dcResidual) == 1 ? 1 : 2;
        }
        if (eobRun[pl] > 0) {
            if (b.hasAc)
                throw std::logic_error("end-of-block run planned over AC coefficients");
            --eobRun[pl];
            continue;
        }
        const BlockSpec& s = *b.spec;
        const int last = detail::LastNonzero(s);
        if (last == 0) {
            put(ac[pl][cls][kPositionBand[1]][kEndOfBlock]);
            std::uint32_t n = 0;
            while (n < 73 && at + 1 + static_cast<int>(n) < static_cast<int>(same.size()) &&
                   !blocks[same[at + 1 + n]].hasAc)
                ++n;
            PutBlockRun(w, n);
            eobRun[pl] = n;
            continue;
        }
        int i = 1;
        while (i < 64) {
            const HuffmanCode* codes = ac[pl][cls][kPositionBand[i]];
            if (i > last) {
                if (s.noEndOfBlock) {
                    put(codes[kZero]);
                    putRun(i < 6 ? 0 : 1, 64 - i);
                } else {
                    put(codes[kEndOfBlock]);
                }
                break;
            }
            if (s.coef[i] == 0) {
                int r = 0;
                while (s.coef[i + r] == 0)
                    ++r;
                put(codes[kZero]);
                putRun(i < 6 ? 0 : 1, r);
                i += r;
                cls = 0;
                continue;
            }
            putValue(codes, s.coef[i]);
            cls = std::abs(s.coef[i]) == 1 ? 1 : 2;
            ++i;
        }
    }
}

inline std::vector<std::uint8_t> StreamWriter::WriteFrame(const FrameSpec& f)
{
    if (f.key) {
        interlaced_ = f.interlaced;
        if (f.mbCols != geo_.mbCols || f.mbRows != geo_.mbRows)
            SetSize(f.mbCols, f.mbRows);
    }
    if (f.mb.size() != static_cast<std::size_t>(geo_.mbCols) * geo_.mbRows)
        throw std::invalid_argument("one macroblock spec per macroblock");
    dcOption_ = f.useDcEndOfBlock;

    std::vector<std::uint8_t> part1;
    BoolEncoder p1(part1);
    if (f.key) {
        p1.Literal(static_cast<unsigned>(geo_.mbRows), 8);
        p1.Literal(static_cast<unsigned>(geo_.mbCols), 8);
        p1.Literal(static_cast<unsigned>(geo_.mbRows), 8);
        p1.Literal(static_cast<unsigned>(geo_.mbCols), 8);
        p1.Literal(0, 2);
    } else {
        p1.Encode(f.refreshGolden, 128);
    }
    p1.Encode(f.huffman, 128);
    WriteModelPass(p1, f);
    if (interlaced_)
        p1.Literal(f.interlaceProb, 8);

    const int cols = geo_.mbCols;
    std::vector<BlockContext> aboveY(2 * cols, kEmptyContext), aboveU(cols, kEmptyContext), aboveV(cols, kEmptyContext);
    std::int16_t lastDc[3][3] = {{0, 0, 0}, {128, 0, 0}, {128, 0, 0}};
    std::vector<BlockInfo> blocks;
    for (int row = 0; row < geo_.mbRows; ++row) {
        BlockContext left[4] = {kEmptyContext, kEmptyContext, kEmptyContext, kEmptyContext};
        bool previousInterlaced = false;
        for (int col = 0; col < cols; ++col) {
            const MacroblockSpec& mb = f.mb[static_cast<std::size_t>(row) * cols + col];
            if (interlaced_) {
                unsigned p = f.interlaceProb;
                if (col > 0)
                    p = previousInterlaced ? p - (p >> 1) : p + ((256 - p) >> 1);
                p1.Encode(mb.interlaced, p);
                previousInterlaced = mb.interlaced;
            }
            if (!f.key) {
                WriteMode(p1, mb, row, col);
            } else {
                for (int b = 0; b < 6; ++b)
                    blockVectors_[(row * cols + col) * 6 + b] = MotionVector{0, 0};
            }
            const Reference ref = ReferenceOf(f.key ? std::uint8_t{kIntra} : mb.mode);
            for (int b = 0; b < 6; ++b) {
                BlockContext& above = b < 4 ? aboveY[2 * col + (b & 1)] : (b == 4 ? aboveU[col] : aboveV[col]);
                BlockContext& l = b < 4 ? left[b >> 1] : left[b - 2];
                const int plane3 = b < 4 ? 0 : b - 3;
                const std::int16_t dc = mb.block[b].coef[0];
                const std::int16_t predicted = PredictedDc(above, l, ref, lastDc[plane3][ref]);
                RecordDc(above, l, ref, dc, lastDc[plane3][ref]);
                blocks.push_back(BlockInfo{b < 4 ? 0 : 1, static_cast<std::int16_t>(dc - predicted),
                                           detail::LastNonzero(mb.block[b]) > 0, &mb.block[b]});
            }
        }
    }

    std::vector<std::uint8_t> part2;
    if (f.huffman) {
        RawWriter w(part2);
        WriteHuffmanBlocks(w, blocks);
        w.Flush();
    } else {
        BoolEncoder e(part2);
        std::vector<BlockContext> nzY(2 * cols, kEmptyContext), nzU(cols, kEmptyContext), nzV(cols, kEmptyContext);
        std::size_t k = 0;
        for (int row = 0; row < geo_.mbRows; ++row) {
            BlockContext left[4] = {kEmptyContext, kEmptyContext, kEmptyContext, kEmptyContext};
            for (int col = 0; col < cols; ++col)
                for (int b = 0; b < 6; ++b) {
                    BlockContext& above = b < 4 ? nzY[2 * col + (b & 1)] : (b == 4 ? nzU[col] : nzV[col]);
                    WriteBoolBlock(e, blocks[k++], above, b < 4 ? left[b >> 1] : left[b - 2]);
                }
        }
        e.Flush();
    }
    p1.Flush();

    const std::size_t headerBytes = f.key ? 4 : 3;
    const std::size_t offset = headerBytes + part1.size();
    if (offset > 0xFFFF)
        throw std::invalid_argument("partition 1 too large");
    std::vector<std::uint8_t> out;
    RawWriter hdr(out);
    hdr.Put(!f.key, 1);
    hdr.Put(static_cast<std::uint32_t>(f.q), 6);
    hdr.Put(1, 1);
    if (f.key) {
        hdr.Put(7, 5);
        hdr.Put(0, 2);
        hdr.Put(interlaced_, 1);
    }
    hdr.Put(static_cast<std::uint32_t>(offset), 16);
    hdr.Flush();
    out.insert(out.end(), part1.begin(), part1.end());
    out.insert(out.end(), part2.begin(), part2.end());
    return out;
}

}  // namespace jx::vp6::testing
