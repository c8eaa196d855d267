#include "movie/vp6/models.h"

#include <algorithm>
#include <cstring>

#include "movie/vp6/bitreader.h"

namespace jx::vp6 {

void ResetModelsForKeyFrame(Models& m, bool interlaced)
{
    std::memcpy(m.modeStats, kModeStatsDefault, sizeof m.modeStats);
    std::memcpy(m.vector, kVectorDefaults, sizeof m.vector);
    std::memcpy(m.scanBand, interlaced ? kScanBandsInterlaced : kScanBandsProgressive, sizeof m.scanBand);
    BuildScanOrder(m);
}

void ComputeModeProbabilities(Models& m)
{
    for (int c = 0; c < 3; ++c) {
        for (int p = 0; p < 10; ++p) {
            const unsigned s0 = m.modeStats[c][p][0];
            const unsigned s1 = m.modeStats[c][p][1];
            m.sameAsPrevious[c][p] = static_cast<std::uint8_t>(255 - (255 * s0) / (s1 + s0 + 1));
            unsigned u[10];
            for (int k = 0; k < 10; ++k)
                u[k] = k == p ? 0 : 100u * m.modeStats[c][k][1];
            const unsigned u0234 = u[0] + u[2] + u[3] + u[4];
            const unsigned u156789 = u[1] + u[5] + u[6] + u[7] + u[8] + u[9];
            const unsigned sum = u0234 + u156789;
            auto prob = [](unsigned num, unsigned den) { return static_cast<std::uint8_t>(255 * num / (den + 1) + 1); };
            std::uint8_t* t = m.modeTree[c][p];
            t[0] = prob(u0234, sum);
            t[1] = prob(u[0] + u[2], u0234);
            t[2] = prob(u[1] + u[7], u156789);
            t[3] = prob(u[0], u[0] + u[2]);
            t[4] = prob(u[3], u[3] + u[4]);
            t[5] = prob(u[1], u[1] + u[7]);
            t[6] = prob(u[5] + u[6], u[5] + u[6] + u[8] + u[9]);
            t[7] = prob(u[5], u[5] + u[6]);
            t[8] = prob(u[8], u[8] + u[9]);
        }
    }
}

void BuildScanOrder(Models& m)
{
    int n = 0;
    m.scan[n++] = 0;
    for (int band = 0; band < 16; ++band)
        for (int j = 1; j < 64; ++j)
            if (m.scanBand[j] == band)
                m.scan[n++] = static_cast<std::uint8_t>(j);
    // Bands are 4-bit values, so every index found its place; keep the order
    // total even if that ever changed.
    for (int j = 1; n < 64 && j < 64; ++j)
        if (m.scanBand[j] > 15)
            m.scan[n++] = static_cast<std::uint8_t>(j);
    int largest = 0;
    for (int i = 0; i < 64; ++i) {
        largest = std::max<int>(largest, m.scan[i]);
        m.lastToSize[i] = static_cast<std::uint8_t>(largest + 1);
    }
}

void ComputeDcContext(Models& m)
{
    for (int plane = 0; plane < 2; ++plane)
        for (int c = 0; c < 3; ++c)
            for (int n = 0; n < 5; ++n) {
                int v = ((m.dcNodes[plane][n] * kDcContextLinear[n][c][0] + 128) >> 8) + kDcContextLinear[n][c][1];
                m.dcContext[plane][c][n] = static_cast<std::uint8_t>(std::clamp(v, 1, 255));
            }
}

int ReadModeStatDelta(BoolDecoder& bd)
{
    if (!bd.Decode(171))
        return bd.Decode(83) ? 4 : 8;
    if (bd.Decode(199))
        return 4 * static_cast<int>(bd.Literal(7));
    if (bd.Decode(140))
        return 12;
    if (bd.Decode(125))
        return 16;
    if (bd.Decode(104))
        return 20;
    return 24;
}

void ReadInterModelUpdates(BoolDecoder& bd, Models& m)
{
    for (int c = 0; c < 3; ++c) {
        if (bd.Decode(174)) {
            unsigned v = bd.Literal(4);
            std::memcpy(m.modeStats[c], kModeStatsVectors[c][v], sizeof m.modeStats[c]);
        }
        if (bd.Decode(254)) {
            for (int mode = 0; mode < 10; ++mode) {
                for (int k = 0; k < 2; ++k) {
                    if (!bd.Decode(205))
                        continue;
                    bool negative = bd.Half() != 0;
                    int delta = ReadModeStatDelta(bd);
                    int v = m.modeStats[c][mode][k] + (negative ? -delta : delta);
                    m.modeStats[c][mode][k] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
                }
            }
        }
    }
    ComputeModeProbabilities(m);

    for (int k = 0; k < 2; ++k) {
        if (bd.Decode(kVectorUpdateProbs[k].isShort))
            m.vector[k].isShort = ProbabilityFromLiteral(bd.Literal(7));
        if (bd.Decode(kVectorUpdateProbs[k].sign))
            m.vector[k].sign = ProbabilityFromLiteral(bd.Literal(7));
    }
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 7; ++i)
            if (bd.Decode(kVectorUpdateProbs[k].shortTree[i]))
                m.vector[k].shortTree[i] = ProbabilityFromLiteral(bd.Literal(7));
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 8; ++i)
            if (bd.Decode(kVectorUpdateProbs[k].longBits[i]))
                m.vector[k].longBits[i] = ProbabilityFromLiteral(bd.Literal(7));
}

void ReadCoefficientUpdates(BoolDecoder& bd, Models& m, bool keyFrame)
{
    // The last new value of each node index decoded in this pass; on key
    // frames a node without an update takes it.
    std::uint8_t scratch[11];
    std::memset(scratch, 128, sizeof scratch);

    for (int plane = 0; plane < 2; ++plane)
        for (int n = 0; n < 11; ++n) {
            if (bd.Decode(kDcUpdateProbs[plane][n])) {
                scratch[n] = ProbabilityFromLiteral(bd.Literal(7));
                m.dcNodes[plane][n] = scratch[n];
            } else if (keyFrame) {
                m.dcNodes[plane][n] = scratch[n];
            }
        }

    if (keyFrame)
        std::memcpy(m.runNodes, kRunDefaults, sizeof m.runNodes);

    if (bd.Decode(128)) {
        for (int j = 1; j < 64; ++j)
            if (bd.Decode(kScanBandUpdateProbs[j]))
                m.scanBand[j] = static_cast<std::uint8_t>(bd.Literal(4));
        BuildScanOrder(m);
    }

    for (int set = 0; set < 2; ++set)
        for (int n = 0; n < 14; ++n)
            if (bd.Decode(kRunUpdateProbs[set][n]))
                m.runNodes[set][n] = ProbabilityFromLiteral(bd.Literal(7));

    for (int cls = 0; cls < 3; ++cls)
        for (int plane = 0; plane < 2; ++plane)
            for (int band = 0; band < 6; ++band)
                for (int n = 0; n < 11; ++n) {
                    if (bd.Decode(kAcUpdateProbs[cls][plane][band][n])) {
                        scratch[n] = ProbabilityFromLiteral(bd.Literal(7));
                        m.acNodes[plane][cls][band][n] = scratch[n];
                    } else if (keyFrame) {
                        m.acNodes[plane][cls][band][n] = scratch[n];
                    }
                }

    ComputeDcContext(m);
}

}  // namespace jx::vp6
