#include "movie/vp6/tokens.h"

#include <cmath>
#include <cstring>

#include "movie/vp6/tables.h"
#include "movie/vp6/tokenwriter.h"

namespace jx::vp6 {

namespace {

constexpr std::int64_t kC1 = 64277, kC2 = 60547, kC3 = 54491, kC4 = 46341, kC5 = 36410, kC6 = 25080, kC7 = 12785;

// x / 65536 rounded toward zero.
inline std::int32_t T(std::int64_t x) { return static_cast<std::int32_t>(x / 65536); }

inline void Pass(const std::int32_t* x, int step, std::int32_t* y, int outStep)
{
    const std::int32_t x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step];
    const std::int32_t x4 = x[4 * step], x5 = x[5 * step], x6 = x[6 * step], x7 = x[7 * step];
    const std::int64_t s07 = x0 + x7, s12 = x1 + x2, s34 = x3 + x4, s56 = x5 + x6;
    const std::int64_t d07 = x0 - x7, d12 = x1 - x2, d34 = x3 - x4, d56 = x5 - x6;
    const std::int64_t a = s07 + s34, b = s12 + s56, e = s07 - s34;
    const std::int64_t u = T(kC4 * (s12 - s56)), w = T(kC4 * (d12 + d56));
    const std::int64_t P = d07 + u, Q = -d34 - w, R = d07 - u, S = d34 - w;
    y[0] = T(kC4 * (a + b));
    y[4 * outStep] = T(kC4 * (a - b));
    y[2 * outStep] = T(kC6 * (d12 - d56)) + T(kC2 * e);
    y[6 * outStep] = T(kC6 * e) - T(kC2 * (d12 - d56));
    y[1 * outStep] = T(kC1 * P) - T(kC7 * Q);
    y[7 * outStep] = T(kC1 * Q) + T(kC7 * P);
    y[3 * outStep] = T(kC3 * R) - T(kC5 * S);
    y[5 * outStep] = T(kC3 * S) + T(kC5 * R);
}

struct CostTable {
    std::uint16_t c[256];
    CostTable()
    {
        c[0] = c[1] = 2047;
        for (int p = 2; p < 255; ++p)
            c[p] = static_cast<std::uint16_t>(std::floor(256.0 * std::log2(256.0 / p)) - 1);
        c[255] = 1;
    }
};
const CostTable kCostTable;

// Token tree: for node k, the tokens below it (bit mask) and those below
// its 0-branch.
struct NodeSets {
    std::uint16_t below, zero;
};
constexpr std::uint16_t Bit(int t) { return static_cast<std::uint16_t>(1u << t); }
constexpr NodeSets kTokenNodes[11] = {
    {0xFFF, Bit(kZero) | Bit(kEndOfBlock)},
    {Bit(kZero) | Bit(kEndOfBlock), Bit(kEndOfBlock)},
    {0x7FE, Bit(kOne)},
    {0x7FC, Bit(kTwo) | Bit(kThree) | Bit(kFour)},
    {Bit(kTwo) | Bit(kThree) | Bit(kFour), Bit(kTwo)},
    {Bit(kThree) | Bit(kFour), Bit(kThree)},
    {0x7E0, Bit(kCat1) | Bit(kCat2)},
    {Bit(kCat1) | Bit(kCat2), Bit(kCat1)},
    {0x780, Bit(kCat3) | Bit(kCat4)},
    {Bit(kCat3) | Bit(kCat4), Bit(kCat3)},
    {Bit(kCat5) | Bit(kCat6), Bit(kCat5)},
};

inline int ClassOf(int kind) { return kind == kZero ? 0 : (kind == kOne ? 1 : 2); }

// The AC walk of a block up to its last nonzero position: `run(pos, length)`
// for each zero run, `value(pos, entry)` for each value token.
template <typename Run, typename Value>
inline void WalkAc(const std::int16_t* coefficients, int last, Run run, Value value)
{
    int pos = 1;
    while (pos <= last) {
        if (coefficients[pos] == 0) {
            int length = 1;
            while (coefficients[pos + length] == 0)
                ++length;
            run(pos, length);
            pos += length;
        }
        value(pos, TokenOf(coefficients[pos]));
        ++pos;
    }
}

}  // namespace

void ForwardDct(const std::int16_t* residual, std::int16_t* coefficients)
{
    std::int32_t in[64], work[64], out[64];
    for (int i = 0; i < 64; ++i)
        in[i] = 2 * residual[i];
    for (int r = 0; r < 8; ++r)
        Pass(in + 8 * r, 1, work + 8 * r, 1);
    for (int c = 0; c < 8; ++c)
        Pass(work + c, 8, out + c, 8);
    for (int i = 0; i < 64; ++i) {
        const std::int32_t v = out[i];
        coefficients[i] = static_cast<std::int16_t>(v < 0 ? (v + 1) >> 1 : v >> 1);
    }
}

int Cost(unsigned p) { return kCostTable.c[p & 255]; }

std::uint32_t TokenOf(int value)
{
    value = value < -2048 ? -2048 : (value > 2047 ? 2047 : value);
    const std::uint32_t sign = value < 0;
    const int mag = value < 0 ? -value : value;
    if (mag == 0)
        return kZero;
    if (mag <= 4)
        return static_cast<std::uint32_t>(mag) | (sign << 12);
    const int cat = CategoryOf(mag);
    const std::uint32_t extra = static_cast<std::uint32_t>(mag - kCategories[cat].base);
    return static_cast<std::uint32_t>(kCat1 + cat) | (((extra << 1) | sign) << 12);
}

void NodeBranchCounts(const std::uint32_t counts[12], int node, std::uint64_t& zero, std::uint64_t& one)
{
    zero = one = 0;
    for (int t = 0; t < 12; ++t) {
        if (kTokenNodes[node].zero & Bit(t))
            zero += counts[t];
        else if (kTokenNodes[node].below & Bit(t))
            one += counts[t];
    }
}

void NodeProbabilities(const std::uint32_t counts[12], std::uint8_t nodes[11])
{
    for (int k = 0; k < 11; ++k) {
        std::uint64_t z, o;
        NodeBranchCounts(counts, k, z, o);
        const std::uint64_t n = z + o;
        unsigned p = 128;
        if (n) {
            p = static_cast<unsigned>(k == 0 ? z * 255 / n : (z * 255 + n / 2) / n);
            p = p == 0 ? 1 : (p == 255 ? 254 : p);
        }
        if (p & 1)
            p = p < 2 ? 1 : p & ~1u;
        nodes[k] = static_cast<std::uint8_t>(p);
    }
}

void Tokeniser::Begin()
{
    entries_.clear();
    std::memset(&stats_, 0, sizeof stats_);
    std::memset(runLength_, 0, sizeof runLength_);
}

void Tokeniser::CloseRun(int plane, int which)
{
    if (runLength_[plane][which]) {
        entries_[runStart_[plane][which]] |= runLength_[plane][which] << 12;
        runLength_[plane][which] = 0;
    }
}

void Tokeniser::End()
{
    for (int plane = 0; plane < 2; ++plane)
        for (int which = 0; which < 2; ++which)
            CloseRun(plane, which);
}

int Tokeniser::Tokenise(const Models& m, const std::int16_t* coefficients, int plane, int above, int left)
{
    int last = 0;
    for (int pos = 0; pos < 64; ++pos) {
        const bool nonzero = coefficients[pos] != 0;
        ++stats_.zeroAt[m.scan[pos]][nonzero];
        if (nonzero)
            last = pos;
    }

    // DC, with the Huffman bookkeeping of zero-DC runs.
    const std::uint32_t dc = TokenOf(coefficients[0]);
    const int dcKind = TokenKind(dc);
    ++stats_.dc[plane][dcKind];
    if (dcKind == kZero) {
        std::uint32_t& run = runLength_[plane][0];
        if (run == kMaxHuffmanRun)
            CloseRun(plane, 0);
        if (run == 0) {
            runStart_[plane][0] = entries_.size();
            ++stats_.huffmanDc[plane][kZero];
        }
        ++run;
        entries_.push_back(static_cast<std::uint32_t>(kZero) | (static_cast<std::uint32_t>(left) << 4) |
                           (static_cast<std::uint32_t>(above) << 8));
    } else {
        CloseRun(plane, 0);
        ++stats_.huffmanDc[plane][dcKind];
        entries_.push_back(dc | (static_cast<std::uint32_t>(left) << 4) | (static_cast<std::uint32_t>(above) << 8));
    }
    int cls = ClassOf(dcKind);

    if (last == 0) {
        // End of block right after the DC: one end-of-block run in Huffman terms.
        ++stats_.ac[plane][cls][kPositionBand[1]][kEndOfBlock];
        std::uint32_t& run = runLength_[plane][1];
        if (run == kMaxHuffmanRun)
            CloseRun(plane, 1);
        if (run == 0) {
            runStart_[plane][1] = entries_.size();
            ++stats_.huffmanAc[plane][cls][kPositionBand[1]][kEndOfBlock];
        }
        ++run;
        entries_.push_back(kEndOfBlock);
        return m.lastToSize[0];
    }
    CloseRun(plane, 1);
    auto count = [&](int band, int kind) {
        ++stats_.ac[plane][cls][band][kind];
        ++stats_.huffmanAc[plane][cls][band][kind];
    };
    WalkAc(
        coefficients, last,
        [&](int pos, int run) {
            count(kPositionBand[pos], kZero);
            const int set = pos < 6 ? 0 : 1;
            ++stats_.runLength[set][run];
            ++stats_.runs[set];
            entries_.push_back(MakeEntry(kZero, static_cast<std::uint32_t>(run - 1)));
            cls = 0;
        },
        [&](int pos, std::uint32_t t) {
            count(kPositionBand[pos], TokenKind(t));
            entries_.push_back(t);
            cls = ClassOf(TokenKind(t));
        });
    if (last < 63) {
        count(kPositionBand[last + 1], kEndOfBlock);
        entries_.push_back(kEndOfBlock);
    }
    return m.lastToSize[last];
}

std::uint32_t Tokeniser::EstimateFrameBits()
{
    std::uint64_t bits = 0;  // each count adds n * C / 256
    std::uint64_t extra = 0;
    auto group = [&](const std::uint32_t counts[12], std::uint16_t cost[12]) {
        std::uint64_t n = 0;
        for (int k = 0; k < 12; ++k)
            n += counts[k];
        for (int k = 0; k < 12; ++k) {
            if (!n) {
                cost[k] = 256;
                continue;
            }
            std::uint64_t p = counts[k] * std::uint64_t{255} / n;
            p = p < 1 ? 1 : (p > 254 ? 254 : p);
            const int c = kCostTable.c[p];
            cost[k] = static_cast<std::uint16_t>(c / 4 ? c / 4 : 1);
            bits += std::uint64_t{counts[k]} * c / 256;
            extra += std::uint64_t{counts[k]} * kTokenExtraBits[k];
        }
    };
    for (int plane = 0; plane < 2; ++plane) {
        group(stats_.dc[plane], dcCost_[plane]);
        for (int cls = 0; cls < 3; ++cls)
            for (int band = 0; band < 6; ++band)
                group(stats_.ac[plane][cls][band], acCost_[plane][cls][band]);
    }
    for (int set = 0; set < 2; ++set) {
        std::uint64_t n = 0;
        for (int len = 0; len < 64; ++len)
            n += stats_.runLength[set][len];
        for (int len = 0; len < 64; ++len) {
            if (!n) {
                runCost_[set][len] = 192;
                continue;
            }
            std::uint64_t p = stats_.runLength[set][len] * std::uint64_t{255} / n;
            p = p < 1 ? 1 : (p > 255 ? 255 : p);
            const int c = kCostTable.c[p];
            runCost_[set][len] = static_cast<std::uint16_t>(c / 4);
            bits += std::uint64_t{stats_.runLength[set][len]} * c / 256;
        }
    }
    const std::uint64_t total = bits + extra;
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}

std::uint32_t Tokeniser::TokenCost(const std::int16_t* coefficients, int plane) const
{
    int last = 0;
    for (int pos = 1; pos < 64; ++pos)
        if (coefficients[pos])
            last = pos;
    const int dcKind = TokenKind(TokenOf(coefficients[0]));
    std::uint32_t cost = dcCost_[plane][dcKind] + 64u * kTokenExtraBits[dcKind];
    int cls = ClassOf(dcKind);
    WalkAc(
        coefficients, last,
        [&](int pos, int run) {
            cost += acCost_[plane][cls][kPositionBand[pos]][kZero] + runCost_[pos < 6 ? 0 : 1][run];
            cls = 0;
        },
        [&](int pos, std::uint32_t t) {
            const int kind = TokenKind(t);
            cost += acCost_[plane][cls][kPositionBand[pos]][kind] + 64u * kTokenExtraBits[kind];
            cls = ClassOf(kind);
        });
    if (last < 63)
        cost += acCost_[plane][cls][kPositionBand[last + 1]][kEndOfBlock];
    return cost;
}

}  // namespace jx::vp6
