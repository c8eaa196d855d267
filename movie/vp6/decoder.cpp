#include "movie/vp6/decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "movie/vp6/bands.h"
#include "movie/vp6/context.h"
#include "movie/vp6/memory.h"
#include "movie/vp6/vectors.h"

namespace jx::vp6 {

namespace {

// ---------------------------------------------------------------- frame header

// Reads the header and runs the model pass; false when the frame must be
// rejected before any macroblock is decoded.
bool ReadFrameHeader(FrameContext& c, const std::uint8_t* data, std::size_t size)
{
    c.raw.Start(data, size, 0);
    const bool isInter = c.raw.Read(1) != 0;
    const int q = static_cast<int>(c.raw.Read(6));
    c.raw.Read(1);  // kept with the frame, not used
    bool interlaced = c.interlaced;
    if (!isInter) {
        c.raw.Read(5);
        c.raw.Read(2);
        interlaced = c.raw.Read(1) != 0;
    } else if (!c.haveKeyFrame) {
        // Models and reference pictures would hold nothing a stream defined.
        return false;
    }
    const std::size_t partition2 = c.raw.Read(16);
    const std::size_t partition1 = isInter ? 3 : 4;
    if (size < partition1 || partition2 < partition1 || partition2 > size)
        return false;

    c.part1.Start(data, size, partition1);
    if (!isInter) {
        const int mbRows = static_cast<int>(c.part1.Literal(8));
        const int mbCols = static_cast<int>(c.part1.Literal(8));
        c.part1.Literal(8);
        c.part1.Literal(8);
        c.part1.Literal(2);
        if (mbRows == 0 || mbCols == 0)
            return false;
        const Geometry& g = c.frame.geo;
        if (!c.frame.current || 2 * mbRows != g.height / 8 || 2 * mbCols != g.width / 8) {
            // Pooled pictures keep the size they were made for.
            if (c.frame.pooledBuffers)
                return false;
            if (!SetGeometry(c.frame, 16 * mbCols, 16 * mbRows)) {
                // The pictures are gone with the old size: wait for a key
                // frame that can be built.
                c.haveKeyFrame = false;
                return false;
            }
        }
        c.refreshGolden = true;
    } else {
        c.refreshGolden = c.part1.Decode(128) != 0;
    }
    c.useHuffman = c.part1.Decode(128) != 0;
    c.isInter = isInter;
    c.interlaced = interlaced;
    c.q = q;
    SetQuantiser(*c.quantiser, q);

    if (c.useHuffman)
        c.raw.Start(data, size, partition2);
    else
        c.part2.Start(data, size, partition2);

    Models& m = c.models;
    if (isInter) {
        ReadInterModelUpdates(c.part1, m);
        c.previousMode = kInterNoVector;
    } else {
        ResetModelsForKeyFrame(m, interlaced);
        ResetMacroblockMap(c.frame);
    }
    ReadCoefficientUpdates(c.part1, m, !isInter);
    const std::uint8_t* storage = c.quantiser->routines->storage;
    for (int i = 0; i < 64; ++i)
        c.slotOfPosition[i] = storage[m.scan[i]];
    if (c.useHuffman) {
        for (int plane = 0; plane < 2; ++plane) {
            BuildTokenTree(m.dcNodes[plane], c.dcTree[plane]);
            BuildRunTree(m.runNodes[plane], c.runTree[plane]);
            for (int cls = 0; cls < 3; ++cls)
                for (int band = 0; band < 6; ++band)
                    BuildTokenTree(m.acNodes[plane][cls][band], c.acTree[plane][cls][band]);
        }
    }
    if (interlaced)
        c.interlaceProb = c.part1.Literal(8);

    // Per-frame resets.
    const Geometry& g = c.frame.geo;
    for (int i = -kAboveMargin; i < g.width / 8 + kAboveMargin; ++i)
        c.frame.aboveY[i] = kEmptyContext;
    for (int i = -kAboveMargin; i < g.width / 16 + kAboveMargin; ++i) {
        c.frame.aboveU[i] = kEmptyContext;
        c.frame.aboveV[i] = kEmptyContext;
    }
    std::memset(c.lastDc, 0, sizeof c.lastDc);
    c.lastDc[1][kRefNone] = 128;
    c.lastDc[2][kRefNone] = 128;
    c.dcZeroRun[0] = c.dcZeroRun[1] = 0;
    c.eobRun[0] = c.eobRun[1] = 0;
    return true;
}

// ---------------------------------------------------------------- modes and vectors

int ReadVectorComponent(BoolDecoder& bd, const VectorProbs& p)
{
    int d = 0;
    if (bd.Decode(p.isShort)) {
        static constexpr int kOrder[7] = {0, 1, 2, 7, 6, 5, 4};
        for (int bit : kOrder)
            d |= bd.Decode(p.longBits[bit]) << bit;
        if (d & 0xF0)
            d |= bd.Decode(p.longBits[3]) << 3;
        else
            d |= 8;
    } else {
        const std::uint8_t* s = p.shortTree;
        if (!bd.Decode(s[0]))
            d = !bd.Decode(s[1]) ? bd.Decode(s[2]) : 2 + bd.Decode(s[3]);
        else
            d = !bd.Decode(s[4]) ? 4 + bd.Decode(s[5]) : 6 + bd.Decode(s[6]);
    }
    if (d && bd.Decode(p.sign))
        d = -d;
    return d;
}

MotionVector ReadDelta(FrameContext& c, MotionVector predictor)
{
    const int dx = ReadVectorComponent(c.part1, c.models.vector[0]);
    const int dy = ReadVectorComponent(c.part1, c.models.vector[1]);
    return MotionVector{static_cast<std::int16_t>(predictor.x + dx), static_cast<std::int16_t>(predictor.y + dy)};
}

int ReadModeTree(BoolDecoder& bd, const std::uint8_t t[9])
{
    if (!bd.Decode(t[0])) {
        if (!bd.Decode(t[1]))
            return bd.Decode(t[3]) ? kInterDelta : kInterNoVector;
        return bd.Decode(t[4]) ? kInterNear : kInterNearest;
    }
    if (!bd.Decode(t[2]))
        return bd.Decode(t[5]) ? kInterFourVectors : kIntra;
    if (!bd.Decode(t[6]))
        return bd.Decode(t[7]) ? kGoldenDelta : kGoldenNoVector;
    return bd.Decode(t[8]) ? kGoldenNear : kGoldenNearest;
}

void ReadModeAndVectors(FrameContext& c, int row, int col)
{
    const Geometry& g = c.frame.geo;
    const int cell = GridIndex(g, row, col);
    const Candidates prev = FindCandidates(c.frame, cell, kRefPrevious);
    const int context = prev.ModeContext();
    const int p = c.previousMode;
    int mode;
    if (c.part1.Decode(c.models.sameAsPrevious[context][p]))
        mode = p;
    else
        mode = ReadModeTree(c.part1, c.models.modeTree[context][p]);
    c.previousMode = static_cast<std::uint8_t>(mode);
    c.mode = static_cast<std::uint8_t>(mode);
    c.frame.modes[cell] = static_cast<std::uint8_t>(mode);

    const MotionVector zero{0, 0};
    const MotionVector deltaPredictor = prev.DeltaPredictor();
    MotionVector v = zero;
    switch (mode) {
    case kInterDelta:
        v = ReadDelta(c, deltaPredictor);
        break;
    case kInterNearest:
        v = prev.nearest;
        break;
    case kInterNear:
        v = prev.near;
        break;
    case kGoldenDelta: {
        const Candidates gold = FindCandidates(c.frame, cell, kRefGolden);
        v = ReadDelta(c, gold.DeltaPredictor());
        break;
    }
    case kGoldenNearest:
        v = FindCandidates(c.frame, cell, kRefGolden).nearest;
        break;
    case kGoldenNear:
        v = FindCandidates(c.frame, cell, kRefGolden).near;
        break;
    case kInterFourVectors: {
        int sub[4];
        for (int& s : sub) {
            const int a = c.part1.Half();
            const int b = c.part1.Half();
            s = 2 * a + b;
        }
        int sx = 0, sy = 0;
        for (int b = 0; b < 4; ++b) {
            MotionVector bv = zero;
            switch (sub[b]) {
            case 1:
                bv = ReadDelta(c, deltaPredictor);
                break;
            case 2:
                bv = prev.nearest;
                break;
            case 3:
                bv = prev.near;
                break;
            default:
                break;
            }
            c.vector[b] = bv;
            sx += bv.x;
            sy += bv.y;
        }
        c.vector[4] = c.vector[5] = MotionVector{AverageOfFour(sx), AverageOfFour(sy)};
        c.frame.vectors[cell] = c.vector[3];
        return;
    }
    default:
        break;
    }
    c.frame.vectors[cell] = v;
    for (auto& bv : c.vector)
        bv = v;
}

// ---------------------------------------------------------------- tokens

// The value of a category token: the category tree on nodes 6..10, then
// the extra bits at their fixed probabilities, most significant first.
[[gnu::always_inline]] inline int ReadCategory(BoolDecoder& bd, const std::uint8_t* p)
{
    auto bits = [&bd](const std::uint8_t* probs, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 1) | bd.Decode(probs[i]);
        return v;
    };
    if (!bd.Decode(p[6])) {
        if (!bd.Decode(p[7]))
            return kCategories[0].base + bits(kCategories[0].probs, 1);
        return kCategories[1].base + bits(kCategories[1].probs, 2);
    }
    if (!bd.Decode(p[8])) {
        if (!bd.Decode(p[9]))
            return kCategories[2].base + bits(kCategories[2].probs, 3);
        return kCategories[3].base + bits(kCategories[3].probs, 4);
    }
    if (!bd.Decode(p[10]))
        return kCategories[4].base + bits(kCategories[4].probs, 5);
    return kCategories[5].base + bits(kCategories[5].probs, 11);
}

// Tokens of one block, bool coded. Returns the transform-size index.
int ReadBlockBool(FrameContext& c, int plane, BlockContext& above, BlockContext& left, std::int16_t* coef)
{
    // The decoder is worked on as a local copy, which the compiler can keep
    // in registers across the coefficient and context stores.
    struct Local {
        BoolDecoder& home;
        BoolDecoder bd;
        ~Local() { home = bd; }
    } local{c.part2, c.part2};
    BoolDecoder& bd = local.bd;
    const Models& m = c.models;
    const std::uint8_t* slotOf = c.slotOfPosition;
    const std::uint8_t* dcNodes = m.dcNodes[plane];
    const std::uint8_t* d = m.dcContext[plane][above.nonzero + left.nonzero];
    const std::uint8_t(*nodes)[6][11] = m.acNodes[plane];
    int sum = 0;
    int cls;
    if (!bd.Decode(d[0])) {
        cls = 0;
        above.nonzero = left.nonzero = 0;
    } else {
        above.nonzero = left.nonzero = 1;
        int v;
        if (!bd.Decode(d[2])) {
            v = 1;
            cls = 1;
        } else {
            if (!bd.Decode(d[3]))
                v = !bd.Decode(d[4]) ? 2 : 3 + bd.Decode(dcNodes[5]);
            else
                v = ReadCategory(bd, dcNodes);
            cls = 2;
        }
        if (bd.Half())
            v = -v;
        coef[slotOf[0]] = static_cast<std::int16_t>(v);
    }

    int i = 1;
    while (i < 64) {
        const std::uint8_t* a = nodes[cls][kPositionBand[i]];
        if (!(cls == 0 && i > 1)) {
            if (!bd.Decode(a[0])) {
                if (!bd.Decode(a[1])) {
                    c.acStored = sum != 0;
                    c.coefficientSum = sum;
                    return m.lastToSize[i];
                }
                const std::uint8_t* z = m.runNodes[i <= 5 ? 0 : 1];
                int run;
                if (!bd.Decode(z[0])) {
                    run = !bd.Decode(z[1]) ? 1 + bd.Decode(z[2]) : 3 + bd.Decode(z[3]);
                } else if (!bd.Decode(z[4])) {
                    run = !bd.Decode(z[5]) ? 5 + bd.Decode(z[6]) : 7 + bd.Decode(z[7]);
                } else {
                    int b = 0;
                    for (int k = 0; k < 6; ++k)
                        b |= bd.Decode(z[8 + k]) << k;
                    run = 9 + b;
                }
                i += run;
                cls = 0;
                continue;
            }
        }
        int v;
        if (!bd.Decode(a[2])) {
            v = 1;
            cls = 1;
        } else {
            if (!bd.Decode(a[3]))
                v = !bd.Decode(a[4]) ? 2 : 3 + bd.Decode(a[5]);
            else
                v = ReadCategory(bd, a);
            cls = 2;
        }
        sum += v;
        if (bd.Half())
            v = -v;
        coef[slotOf[i]] = static_cast<std::int16_t>(v);
        ++i;
    }
    c.acStored = sum != 0;
    c.coefficientSum = sum;
    return m.lastToSize[63];
}

int ReadHuffmanValue(BitReader& r, int token)
{
    if (token < kCat1)
        return token;
    const CategoryInfo& info = kCategories[token - kCat1];
    return info.base + static_cast<int>(r.Read(info.bits));
}

// Blocks with a zero DC after a DC Zero token, and blocks without AC
// coefficients after an end of block at the first AC position.
std::uint32_t ReadZeroDcRun(BitReader& r)
{
    const std::uint32_t v = r.Read(2);
    if (v < 2)
        return v;
    if (v == 2)
        return 2 + r.Read(2);
    return r.Read(1) ? 10 + r.Read(6) : 6 + r.Read(2);
}

std::uint32_t ReadEobRun(BitReader& r)
{
    const std::uint32_t v = r.Read(2);
    if (v < 2)
        return v + 1;
    if (v == 2)
        return 3 + r.Read(2);
    return r.Read(1) ? 11 + r.Read(6) : 7 + r.Read(2);
}

// Tokens of one block, Huffman coded. Returns the transform-size index.
int ReadBlockHuffman(FrameContext& c, int plane, std::int16_t* coef)
{
    // As for the bool decoder: a local copy that can live in registers.
    struct Local {
        BitReader& home;
        BitReader r;
        ~Local() { home = r; }
    } local{c.raw, c.raw};
    BitReader& r = local.r;
    const Models& m = c.models;
    const std::uint8_t* storage = c.quantiser->routines->storage;
    int cls = 0;
    if (c.dcZeroRun[plane] > 0) {
        --c.dcZeroRun[plane];
    } else {
        const int token = DecodeSymbol(r, c.dcTree[plane]);
        if (token == kEndOfBlock)
            return m.lastToSize[0];
        if (token == kZero) {
            c.dcZeroRun[plane] = ReadZeroDcRun(r);
        } else {
            int v = ReadHuffmanValue(r, token);
            cls = token == kOne ? 1 : 2;
            if (r.Read(1))
                v = -v;
            coef[storage[0]] = static_cast<std::int16_t>(v);
        }
    }
    if (c.eobRun[plane] > 0) {
        --c.eobRun[plane];
        return m.lastToSize[0];
    }
    int e = 1;
    while (e < 64) {
        const int token = DecodeSymbol(r, c.acTree[plane][cls][kPositionBand[e]]);
        if (token == kEndOfBlock) {
            if (e == 1)
                c.eobRun[plane] = ReadEobRun(r) - 1;
            return m.lastToSize[e - 1];
        }
        if (token == kZero) {
            const int symbol = DecodeSymbol(r, c.runTree[e < 6 ? 0 : 1]);
            const int run = symbol < 8 ? symbol + 1 : 9 + static_cast<int>(r.Read(6));
            e += run;
            cls = 0;
            continue;
        }
        int v = ReadHuffmanValue(r, token);
        cls = token == kOne ? 1 : 2;
        if (r.Read(1))
            v = -v;
        coef[c.slotOfPosition[e]] = static_cast<std::int16_t>(v);
        c.acStored = true;
        c.coefficientSum += v < 0 ? -v : v;
        ++e;
    }
    return m.lastToSize[63];
}

// ---------------------------------------------------------------- DC prediction

void PredictDc(FrameContext& c, int plane, BlockContext& above, BlockContext& left, std::int16_t* coef, Reference ref)
{
    const int slot = c.quantiser->routines->storage[0];
    const std::int16_t prediction = PredictedDc(above, left, ref, c.lastDc[plane][ref]);
    const auto dc = static_cast<std::int16_t>(coef[slot] + prediction);
    coef[slot] = dc;
    c.coefficientSum += dc < 0 ? -static_cast<int>(dc) : static_cast<int>(dc);
    RecordDc(above, left, ref, dc, c.lastDc[plane][ref]);
}

// ---------------------------------------------------------------- reconstruction

void ReconstructBlock(FrameContext& c, int b, int row, int col, int sizeIndex, std::int16_t* coef)
{
    const FrameState& f = c.frame;
    const Geometry& g = f.geo;
    const RoutineSet& r = *c.quantiser->routines;
    const bool luma = b < 4;
    const int plane = luma ? 0 : 1;
    const bool fieldBlock = luma && c.interlacedBlock;

    int x, y, stride, dstStep;
    std::size_t origin;
    if (luma) {
        x = 16 * col + 8 * (b & 1);
        y = fieldBlock ? 16 * row + (b >> 1) : 16 * row + 8 * (b >> 1);
        stride = g.yStride;
        origin = g.yOrigin;
    } else {
        x = 8 * col;
        y = 8 * row;
        stride = g.uvStride;
        origin = b == 4 ? g.uOrigin : g.vOrigin;
    }
    dstStep = fieldBlock ? 2 * stride : stride;
    std::uint8_t* dst = f.current + origin + static_cast<std::ptrdiff_t>(y) * stride + x;

    if (c.acStored) {
        InverseTransform(r, sizeIndex, coef, c.quantiser->factors[plane], c.residual,
                         c.coefficientSum * c.quantiser->largestFactor);
    } else {
        // Only a DC: every residual sample is the same, computed as the
        // chosen transform would.
        const int slot = r.storage[0];
        const std::int16_t v = ConstantResidual(sizeIndex, coef[slot], c.quantiser->factors[plane][slot]);
        coef[slot] = 0;
        for (int i = 0; i < 64; ++i)
            c.residual[i] = v;
    }

    std::uint8_t* pred = c.prediction;
    const int mode = c.mode;
    switch (mode) {
    case kIntra:
        std::memset(pred, 128, 64);
        break;
    case kInterNoVector:
    case kGoldenNoVector: {
        const std::uint8_t* ref = (mode == kInterNoVector ? f.previous : f.golden) + origin;
        CopyBlock(ref + static_cast<std::ptrdiff_t>(y) * stride + x, dstStep, pred);
        break;
    }
    default: {
        const std::uint8_t* ref = (ReferenceOf(static_cast<std::uint8_t>(mode)) == kRefGolden ? f.golden : f.previous) +
                                  origin;
        const MotionVector v = c.vector[b];
        const int pw = luma ? g.width : g.width / 2;
        const int ph = luma ? g.height : g.height / 2;
        PredictFromVector(r, ref, stride, pw, ph, luma ? kLumaBorder : kChromaBorder, x, y, v.x, v.y, luma, pred);
        break;
    }
    }
    r.addStore(pred, c.residual, dst, dstStep);
}

void DecodeMacroblock(FrameContext& c, int row, int col)
{
    FrameState& f = c.frame;
    if (c.interlaced) {
        unsigned p = c.interlaceProb;
        if (col > 0)
            p = c.interlacedBlock ? p - (p >> 1) : p + ((256 - p) >> 1);
        c.interlacedBlock = c.part1.Decode(p) != 0;
    } else {
        c.interlacedBlock = false;
    }
    if (c.isInter) {
        ReadModeAndVectors(c, row, col);
    } else {
        c.mode = kIntra;
        for (auto& v : c.vector)
            v = MotionVector{0, 0};
    }
    const Reference ref = ReferenceOf(c.mode);
    for (int b = 0; b < 6; ++b) {
        const int plane = b < 4 ? 0 : 1;
        BlockContext* above;
        BlockContext* left;
        if (b < 4) {
            above = &f.aboveY[2 * col + (b & 1)];
            left = &c.left[b >> 1];
        } else {
            above = b == 4 ? &f.aboveU[col] : &f.aboveV[col];
            left = &c.left[b - 2];
        }
        std::int16_t* coef = c.coefficients + 64 * b;
        c.acStored = false;
        c.coefficientSum = 0;
        const int sizeIndex =
            c.useHuffman ? ReadBlockHuffman(c, plane, coef) : ReadBlockBool(c, plane, *above, *left, coef);
        above->mode = left->mode = c.mode;
        if (b >= 4 && f.alphaOnly) {
            std::memset(coef, 0, 64 * sizeof(std::int16_t));
            continue;
        }
        PredictDc(c, b < 4 ? 0 : b - 3, *above, *left, coef, ref);
        ReconstructBlock(c, b, row, col, sizeIndex, coef);
    }
}

bool ReadersOverran(const FrameContext& c)
{
    return c.part1.Overran() || (c.useHuffman ? c.raw.Overran() : c.part2.Overran());
}

}  // namespace

bool SetUpContext(FrameContext& c, Allocator* allocator, int width, int height, bool alphaOnly, bool pooled)
{
    c.frame.allocator = allocator;
    c.frame.alphaOnly = alphaOnly;
    c.frame.extraLine = !pooled;
    c.frame.pooledBuffers = pooled;
    c.quantiser = static_cast<Quantiser*>(CoreAllocAligned(allocator, sizeof(Quantiser), 16));
    c.coefficients = static_cast<std::int16_t*>(CoreAllocAligned(allocator, 6 * 64 * sizeof(std::int16_t), 32));
    c.residual = static_cast<std::int16_t*>(CoreAllocAligned(allocator, 128, 32));
    c.prediction = static_cast<std::uint8_t*>(CoreAllocAligned(allocator, 128, 32));
    if (c.quantiser)
        new (c.quantiser) Quantiser();
    if (!c.quantiser || !c.coefficients || !c.residual || !c.prediction || !SetGeometry(c.frame, width, height))
        return false;
    InitQuantiser(*c.quantiser);
    std::memset(c.coefficients, 0, 6 * 64 * sizeof(std::int16_t));
    return true;
}

void TearDownContext(FrameContext& c)
{
    Allocator* allocator = c.frame.allocator;
    ReleaseGeometry(c.frame);
    CoreFreeAligned(allocator, c.quantiser);
    CoreFreeAligned(allocator, c.coefficients);
    CoreFreeAligned(allocator, c.residual);
    CoreFreeAligned(allocator, c.prediction);
    c.quantiser = nullptr;
    c.coefficients = nullptr;
    c.residual = nullptr;
    c.prediction = nullptr;
}

bool StartFrame(FrameContext& c, const std::uint8_t* data, std::size_t size)
{
    return ReadFrameHeader(c, data, size) && !c.part1.Overran();
}

bool DecodeRows(FrameContext& c, int first, int end)
{
    FrameState& f = c.frame;
    const Geometry& g = f.geo;
    for (int row = first; row < end; ++row) {
        for (auto& l : c.left)
            l = kEmptyContext;
        for (int col = 0; col < g.mbCols; ++col)
            DecodeMacroblock(c, row, col);
        ExtendRow(g, f.current, row, f.alphaOnly);
        if (ReadersOverran(c)) {
            // Coefficients of a block cut short must not leak into the next frame.
            std::memset(c.coefficients, 0, 6 * 64 * sizeof(std::int16_t));
            return false;
        }
    }
    return true;
}

void TakeOverModels(FrameContext& to, const FrameContext& from)
{
    if (&to == &from)
        return;
    to.models = from.models;
    to.interlaced = from.interlaced;
    to.haveKeyFrame = from.haveKeyFrame;
}

FrameContext* CreateSimple(int width, int height, bool alphaOnly, Allocator* allocator)
{
    SelectRoutines();
    void* memory = CoreAllocAligned(allocator, sizeof(FrameContext), 16);
    if (!memory)
        return nullptr;
    auto* c = new (memory) FrameContext();
    if (!SetUpContext(*c, allocator, width, height, alphaOnly, false)) {
        DestroySimple(c);
        return nullptr;
    }
    return c;
}

void DestroySimple(FrameContext* c)
{
    if (!c)
        return;
    Allocator* allocator = c->frame.allocator;
    TearDownContext(*c);
    c->~FrameContext();
    CoreFreeAligned(allocator, c);
}

int DecodeSimple(FrameContext* c, const std::uint8_t* data, std::size_t size)
{
    if (!c || (!data && size))
        return -1;
    if (!StartFrame(*c, data, size))
        return -1;
    if (!DecodeRows(*c, 0, c->frame.geo.mbRows))
        return -1;
    if (!c->isInter)
        c->haveKeyFrame = true;
    RotateBuffers(c->frame, c->refreshGolden);
    return 0;
}

PictureDescription Describe(const FrameContext* c)
{
    PictureDescription d{};
    if (!c)
        return d;
    const FrameState& f = c->frame;
    const Geometry& g = f.geo;
    d.width = g.width;
    d.height = g.height;
    d.yStride = g.yStride;
    d.uvWidth = g.width / 2;
    d.uvHeight = g.height / 2;
    d.uvStride = g.uvStride;
    d.buffer = f.previous;
    if (f.previous) {
        d.y = f.previous + g.yOrigin;
        if (!f.alphaOnly) {
            d.u = f.previous + g.uOrigin;
            d.v = f.previous + g.vOrigin;
        }
    }
    return d;
}

}  // namespace jx::vp6
