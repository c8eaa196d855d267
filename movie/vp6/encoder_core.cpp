/*
 * Encodes VP6 frames in stages that share the member state of EncoderCore. Analysis fills choices_
 * with a mode and vectors for each macroblock, EncodePass turns those into quantised tokens and a
 * reconstruction in frame_.current, and WriteFrame codes the header, model updates and tokens into
 * bytes. SetSize must succeed first, and an inter frame needs a written frame before it. The
 * models are changed while the header is written, so the tokens that follow are coded with exactly
 * the probabilities a decoder then holds. Once a frame is written, its reconstruction becomes the
 * reference for the next one.
 */
#include "movie/vp6/encoder_core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "movie/vp6/boolwriter.h"
#include "movie/vp6/huffman.h"
#include "movie/vp6/mode_writer.h"
#include "movie/vp6/tables.h"
#include "movie/vp6/tokenwriter.h"
#include "movie/vp6/vectors.h"

namespace jx::vp6 {

namespace {

// Dead-zone percentage by the number of zero coefficients before one.
int DeadZonePercent(int d)
{
    // Quantise starts counting at 1 after a zero DC, so 63 is reached only at the last coefficient
    // of a block that is zero up to there. Such a coefficient gets no dead zone and has just the
    // plain AC threshold to pass.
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

// Divides by multiplying with a 16.16 reciprocal. With a factor of 32 the reciprocal is 2048, so x
// = 100 with a bias of 10 gives 110 * 2048 >> 16 = 3, and x = -100 gives -3. Magnitudes are held
// to the range -2048 to 2047, which is why the negative side has its own limit.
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
    // Cost is in 1/256 bit, so the product is brought down to whole bits. Dividing each of the
    // four products on its own loses up to a bit in each, and the send thresholds of the callers
    // are compared with that coarser figure.
    auto cost = [](std::uint64_t n, unsigned p) { return static_cast<std::int64_t>(n * Cost(p) / 256); };
    // Positive when the updated probability is cheaper. Probabilities are those of a 0-decision,
    // so a 1-decision is priced at 255 minus the probability. The price of sending the update is
    // not included, and callers must add it on their side of the comparison.
    return cost(one, 255 - old) + cost(zero, old) - cost(one, 255 - updated) - cost(zero, updated);
}

// 0/1 decisions at each node of the zero-run tree for the counted runs.
void RunNodeCounts(const std::uint32_t lengths[64], std::uint64_t zero[14], std::uint64_t one[14])
{
    // The arrays are cleared here, so a caller can reuse the same pair for both run sets.
    std::fill(zero, zero + 14, 0);
    std::fill(one, one + 14, 0);
    auto count = [&](int node, bool bit, std::uint64_t n) { (bit ? one : zero)[node] += n; };
    // Runs of 1 to 4 and 5 to 8 go through small trees, longer ones send run - 9 as six bits,
    // lowest first. A run of 6 counts a one at node 0, zeros at nodes 4 and 5 and a one at node 6.
    // A run of 20 gives 11, binary 001011, so nodes 8, 9 and 11 count ones and nodes 10, 12 and 13
    // zeros.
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

// Prepares all that Quantise reads for one quantiser index, which must be a valid index of kQuant.
// StartPass calls this only when q differs from the stored fq.q, so a new field that depends on
// anything besides q would go stale.
void SetForwardQuantiser(ForwardQuantiser& fq, int q)
{
    const QuantEntry& e = kQuant[q];
    fq.q = q;
    fq.dcFactor = 4 * e.dcStep;
    // The factor is four times the table's step, and adding 0.5 before the cast rounds to the
    // nearest integer. A step of 8 gives 65536 / 32 = 2048, and a step of 10 gives 1638.4, stored
    // as 1638.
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
    // The extra dead zone is a share of the AC factor, cut to an integer. With an AC step of 20
    // and eight zeros before the coefficient it is 80 * 15 / 100 = 12, which Quantise adds to the
    // AC threshold.
    for (int d = 0; d < 64; ++d)
        fq.deadZone[d] = 4 * e.acStep * DeadZonePercent(d) / 100;
}

// The DC comes as its own argument because the caller has already taken the prediction off it, and
// coefficients[0] is not read. The output is in zigzag order, not in the raster order of the
// input.
void Quantise(const ForwardQuantiser& fq, int plane, const std::int16_t* coefficients, int dc, std::int16_t* out)
{
    out[0] = static_cast<std::int16_t>(std::abs(dc) >= fq.threshold[0] ? QuantiseOne(dc, fq.bias[plane][0], fq.reciprocal[0]) : 0);
    // d counts the zeros directly before the coefficient, the DC included. The longer the run, the
    // larger a lone coefficient generally has to be to survive, since ending a long run costs bits
    // for little gain.
    int d = out[0] == 0 ? 1 : 0;
    for (int i = 1; i < 64; ++i) {
        const int x = coefficients[kZigzag[i]];
        if (std::abs(x) < fq.deadZone[d] + fq.threshold[1]) {
            out[i] = 0;
            // The cap keeps d a valid index of the 64-entry dead-zone table.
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

// Starts over for a new size. The old geometry and buffers are given up even when the new size is
// then refused, so after false there is no picture to encode into until a later call succeeds.
bool EncoderCore::SetSize(int width, int height, Allocator* allocator)
{
    // What was built before goes back to the allocator it came from.
    ReleaseGeometry(frame_);
    frame_.allocator = allocator;
    tokens_.SetAllocator(allocator);
    // Replaced by an empty list for the new allocator. EncodePass compares the length of choices_
    // with the macroblock count and returns 0 until the list has been filled for the new size.
    choices_ = CoreVector<MacroblockChoice>(CoreStdAllocator<MacroblockChoice>(allocator));
    for (FrameBytes* bytes : {&part2_, &header_, &trial_})
        *bytes = FrameBytes(CoreStdAllocator<std::uint8_t>(allocator));
    fieldMacroblocks_ = CoreVector<std::uint8_t>(CoreStdAllocator<std::uint8_t>(allocator));
    // 4080 is 255 macroblocks, the largest count that fits the 8-bit row and column fields of the
    // key frame header.
    if (width <= 0 || height <= 0 || width > 4080 || height > 4080)
        return false;
    displayWidth_ = width;
    displayHeight_ = height;
    // Rounded up to whole macroblocks, so 100 becomes 112. The source pictures are read over this
    // padded size, and their planes must therefore reach that far.
    width = (width + 15) & ~15;
    height = (height + 15) & ~15;
    // Without a reference EncodeInterFrame and WriteFrame refuse inter frames, which forces a key
    // frame after each change of size. The learnt scan bands and the stored fixed probabilities
    // are dropped along with it.
    haveReference_ = false;
    haveBands_ = false;
    haveFixed_ = false;
    // The width is the rounded one here, so a picture 465 wide counts as 480 and gets custom
    // bands.
    customBands_ = width > 479 || interlacedCoding_;
    return SetGeometry(frame_, width, height);
}

// Codes one 8x8 block and rebuilds it into dst. With `cost` null the coefficients become tokens;
// otherwise their price is added to *cost and no token is stored. Both ways update the above and
// left contexts and the last DC, so a caller that only wants a price has to restore those itself,
// as Trial does.
void EncoderCore::EncodeBlock(const std::uint8_t* src, int srcStride, const std::uint8_t* prediction, int plane,
                              int plane3, std::uint8_t mode, BlockContext& above, BlockContext& left, std::uint8_t* dst,
                              int dstStride, std::uint32_t* cost)
{
    alignas(16) std::int16_t residual[64], coef[64], zq[64], scanned[64], slots[64];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            residual[8 * y + x] = static_cast<std::int16_t>(src[y * srcStride + x] - prediction[8 * y + x]);
    ForwardDct(residual, coef);

    const Reference ref = ReferenceOf(mode);
    const std::int16_t predicted = PredictedDc(above, left, ref, lastDc_[plane3][ref]);
    // The prediction is in quantised units and is scaled up before it is subtracted. With a DC
    // factor of 32, a coefficient of 400 and a prediction of 3, the value 400 - 96 = 304 is
    // quantised to 9 (without bias), and the full DC is rebuilt below as 9 + 3 = 12.
    Quantise(forward_, plane, coef, coef[0] - predicted * forward_.dcFactor, zq);
    for (int pos = 0; pos < 64; ++pos)
        scanned[pos] = zq[models_.scan[pos]];
    int sizeIndex;
    // TokenCost does not hand back the transform size, so the last non-zero scan position is
    // looked up here. The reconstruction of a trial needs it just as that of a real pass does.
    if (cost) {
        *cost += tokens_.TokenCost(scanned, plane);
        int last = 0;
        for (int pos = 1; pos < 64; ++pos)
            if (scanned[pos])
                last = pos;
        sizeIndex = models_.lastToSize[last];
    } else {
        sizeIndex = tokens_.Tokenise(models_, scanned, plane, above.nonzero, left.nonzero);
    }
    // The flag tells whether the coded difference was non-zero, not the full DC. It must be set
    // after Tokenise, which needs the neighbours' values from before this block.
    above.nonzero = left.nonzero = zq[0] != 0;
    above.mode = left.mode = mode;
    const auto dc = static_cast<std::int16_t>(zq[0] + predicted);
    // The full DC is recorded, because the prediction of later blocks works on full values.
    // PredictedDc above had to run first, since this overwrites the entries it reads.
    RecordDc(above, left, ref, dc, lastDc_[plane3][ref]);

    // Reconstruct exactly as the decoder does.
    const RoutineSet& r = *quantiser_.routines;
    int sum = std::abs(dc);
    bool ac = false;
    std::memset(slots, 0, sizeof slots);
    // The slots take the full DC, while the tokens carry only the difference. r.storage maps a
    // zigzag index to the place where the selected transform routine expects it.
    slots[r.storage[0]] = dc;
    for (int z = 1; z < 64; ++z) {
        slots[r.storage[z]] = zq[z];
        sum += std::abs(zq[z]);
        ac = ac || zq[z] != 0;
    }
    // Without any AC the residual is one value for all 64 pixels, so the transform is skipped.
    if (ac) {
        InverseTransform(r, sizeIndex, slots, quantiser_.factors[plane], residual, sum * quantiser_.largestFactor);
    } else {
        const std::int16_t v = ConstantResidual(sizeIndex, dc, quantiser_.factors[plane][r.storage[0]]);
        std::fill(residual, residual + 64, v);
    }
    r.addStore(prediction, residual, dst, dstStride);
}

// Writes the coefficient part of the header and applies each sent value to models_ at once. It has
// to finish before the tokens are written, as they are coded with the updated nodes. The order of
// the loops and flags is the order of the bitstream, and on key frames it also decides which value
// an unsent node inherits.
void EncoderCore::WriteCoefficientUpdates(BoolEncoder& e, bool key, bool huffman)
{
    const TokenStatistics& stats = tokens_.Statistics();
    // Huffman partitions code runs of zero DCs and of blocks without AC
    // once per run: their counts are the ones the probabilities serve.
    const auto& dcCounts = huffman ? stats.huffmanDc : stats.dc;
    const auto& acCounts = huffman ? stats.huffmanAc : stats.ac;
    const auto& runLengths = stats.runLength;
    Models& m = models_;
    // On key frames a node that is not sent takes the last value sent at
    // its position (128 before any), as the decoder does.
    std::uint8_t scratch[11];
    std::memset(scratch, 128, sizeof scratch);
    // With fixed probabilities, after the first frame: key frames send the
    // stored first-frame values, inter frames only a few nodes, always.
    const bool fixed = fixedProbabilities_ && haveFixed_;
    auto node = [&](const std::uint32_t counts[12], const std::uint8_t updated[11], int n, unsigned updateProb,
                    std::uint8_t& target, std::uint8_t stored, bool always) {
        // On key frames the comparison is with the value the node would inherit, not with its old
        // one. If node 2 of the luma DC was sent as 90, node 2 of the chroma DC falls back to 90
        // when nothing is sent for it, so 90 is what an update has to beat.
        const unsigned old = key ? scratch[n] : target;
        bool send;
        std::uint8_t value = updated[n];
        if (!fixed) {
            std::uint64_t zero, one;
            NodeBranchCounts(counts, n, zero, one);
            // The flag's extra price and about seven bits for the value must be less than the bits
            // saved over the counted tokens.
            send = value != old && Cost(255 - updateProb) / 256 + 6 < Saving(old, value, zero, one);
        } else if (key) {
            value = stored;
            send = value != old;
        } else {
            send = always;
        }
        e.Encode(send, updateProb);
        if (send) {
            e.Literal(value >> 1, 7);
            // A probability travels as seven bits, so its lowest bit is lost. Storing the value
            // after that round trip keeps the models identical to the decoder's; keeping the exact
            // value would make the two drift apart.
            scratch[n] = Sent(value);
            target = scratch[n];
        } else if (key) {
            target = scratch[n];
        }
    };
    for (int plane = 0; plane < 2; ++plane) {
        std::uint8_t updated[11];
        NodeProbabilities(dcCounts[plane], updated);
        for (int n = 0; n < 11; ++n)
            node(dcCounts[plane], updated, n, kDcUpdateProbs[plane][n], m.dcNodes[plane][n], fixedDc_[plane][n],
                 n < (plane == 0 ? 3 : 2));
    }

    // Scan bands: large pictures send the ones they differ in.
    const bool bands = customBands_ && !fixedProbabilities_;
    e.Encode(bands, 128);
    if (bands)
        for (int j = 1; j < 64; ++j) {
            // Bands are sent as differences from the last set in the stream. EncodePass has
            // already put the new bands into the models, so sentBands_ is the only record of the
            // previous ones.
            const bool changed = m.scanBand[j] != sentBands_[j];
            e.Encode(changed, kScanBandUpdateProbs[j]);
            if (changed)
                e.Literal(m.scanBand[j], 4);
        }
    std::memcpy(sentBands_, m.scanBand, sizeof sentBands_);

    // The run probabilities return to their defaults before they are compared, so on a key frame
    // updates are judged against the defaults and not against the previous frame's values.
    if (key)
        std::memcpy(m.runNodes, kRunDefaults, sizeof m.runNodes);
    std::uint64_t zero[14], one[14];
    for (int set = 0; set < 2; ++set) {
        RunNodeCounts(runLengths[set], zero, one);
        for (int n = 0; n < 14; ++n) {
            std::uint8_t& target = m.runNodes[set][n];
            const unsigned old = target;
            const std::uint64_t all = zero[n] + one[n];
            // With 3 zeros and 1 one this is 765 / 4 = 191. A node that was not reached keeps its
            // old value, which avoids a division by zero.
            const unsigned updated = all ? static_cast<unsigned>(zero[n] * 255 / all) : old;
            const unsigned u = kRunUpdateProbs[set][n];
            const bool send = !fixedProbabilities_ && Sent(updated) != old &&
                              Cost(255 - u) / 256 + 7 < Saving(old, Sent(updated), zero[n], one[n]);
            e.Encode(send, u);
            if (send) {
                e.Literal(updated >> 1, 7);
                target = Sent(updated);
            }
        }
    }

    // The stream goes by class, then plane, while the arrays are indexed by plane first. Swapping
    // the loops would change both the bit order and the values inherited on key frames.
    for (int cls = 0; cls < 3; ++cls)
        for (int plane = 0; plane < 2; ++plane)
            for (int band = 0; band < 6; ++band) {
                std::uint8_t updated[11];
                NodeProbabilities(acCounts[plane][cls][band], updated);
                for (int n = 0; n < 11; ++n) {
                    // Band 0: node 0 of class 0 (both planes), nodes 0-1 of
                    // class 1 and node 0 of class 2 (luma).
                    const bool always = band == 0 && (cls == 0 ? n == 0 : plane == 0 && n <= (cls == 1 ? 1 : 0));
                    node(acCounts[plane][cls][band], updated, n, kAcUpdateProbs[cls][plane][band][n],
                         m.acNodes[plane][cls][band][n], fixedAc_[plane][cls][band][n], always);
                }
            }
    // The DC context probabilities are derived from the DC nodes just changed. WriteTokens reads
    // them, so they must be refreshed before the second partition.
    ComputeDcContext(m);
    // The first frame sends its probabilities in the normal way, and the result is stored as the
    // fixed set for later frames.
    if (fixedProbabilities_ && !haveFixed_) {
        std::memcpy(fixedDc_, m.dcNodes, sizeof fixedDc_);
        std::memcpy(fixedAc_, m.acNodes, sizeof fixedAc_);
        haveFixed_ = true;
    }
}

// Replays the token list with the bool coder. It relies on the layout Tokenise leaves behind: per
// block one DC entry, then AC entries until an end of block or until position 64 is reached. Each
// entry must be consumed exactly once, or all later blocks would be read out of step.
void EncoderCore::WriteTokens(BoolEncoder& e) const
{
    const Models& m = models_;
    const CoreVector<std::uint32_t>& list = tokens_.Entries();
    const std::size_t blocks = static_cast<std::size_t>(frame_.geo.mbCols) * frame_.geo.mbRows * 6;
    // Small kinds are their own magnitude. For the categories the payload holds the offset above
    // the base, with the sign in its lowest bit: a payload of 7 means base + 3 with a sign bit of
    // 1.
    auto magnitude = [](int kind, std::uint32_t payload) {
        return kind <= kFour ? kind : kCategories[kind - kCat1].base + static_cast<int>(payload >> 1);
    };
    std::size_t k = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        const int plane = block % 6 < 4 ? 0 : 1;
        const std::uint32_t dcEntry = list[k++];
        const int dcKind = TokenKind(dcEntry);
        // Two 4-bit fields of the DC entry are added to choose the context, so a 1 in both selects
        // row 2.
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
            // Class 0 past position 1 means that a zero run has just ended, and the zero or
            // non-zero decision is then left out. At position 1 class 0 comes from a zero DC
            // instead, and the decision must still be coded.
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
                // A run moves pos by its whole length, so a run that reaches position 64 ends the
                // block without an end-of-block token.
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

// Works from the statistics of the last pass and puts the result in nextBands_. The models are
// left alone, because the frame still being written has to keep the bands it was tokenised with;
// EncodePass adopts the new ones later.
void EncoderCore::ChooseScanBands()
{
    // Zigzag indices 1..63 by how often they were non-zero, most often
    // first (ties keep the lower index first), dealt out into the bands.
    static constexpr int kBandEnd[16] = {1, 4, 10, 12, 15, 19, 21, 26, 28, 34, 36, 42, 48, 53, 57, 63};
    const TokenStatistics& st = tokens_.Statistics();
    std::uint32_t p[64] = {};
    int order[63];
    for (int i = 1; i < 64; ++i) {
        const std::uint64_t all = std::uint64_t{st.zeroAt[i][0]} + st.zeroAt[i][1];
        // With 30 zeros and 10 non-zeros at an index this is 2550 / 40 = 63. An index that was not
        // counted gets 0 and sorts towards the end.
        p[i] = all ? static_cast<std::uint32_t>(std::uint64_t{st.zeroAt[i][1]} * 255 / all) : 0;
        // Insertion sort, highest share first. The strict comparison stops at equal values, which
        // keeps ties in index order.
        int k = i - 1;
        while (k > 0 && p[order[k - 1]] < p[i]) {
            order[k] = order[k - 1];
            --k;
        }
        order[k] = i;
    }
    int band = 0;
    for (int rank = 1; rank <= 63; ++rank) {
        while (rank > kBandEnd[band])
            ++band;
        nextBands_[order[rank - 1]] = static_cast<std::uint8_t>(band);
    }
    nextBands_[0] = 0;
}

// Lets a further pass over the same picture use bands fitted to the pass just made. WriteFrame
// does the same once a frame is written, for the frame after it.
void EncoderCore::RechooseScanBands()
{
    if (!CustomScanBands())
        return;
    ChooseScanBands();
    haveBands_ = true;
}

// Decides for each macroblock whether it is coded as two fields, by comparing squared differences
// of neighbouring lines with those two lines apart. The list is cleared even when interlacing is
// off, so that old flags cannot linger.
void EncoderCore::DecideInterlace(const SourcePicture& picture)
{
    const Geometry& g = frame_.geo;
    fieldMacroblocks_.assign(static_cast<std::size_t>(g.mbRows) * g.mbCols, 0);
    interlaceProb_ = 255;
    // interlacedCoding_ is the wish and interlaced_ the state in force since the last key frame.
    // Both are tested because a key frame is analysed before EncodePass copies the wish into the
    // state.
    if (!interlaced_ && !interlacedCoding_)
        return;
    std::uint64_t count = 0;
    for (int row = 0; row < g.mbRows; ++row)
        for (int col = 0; col < g.mbCols; ++col) {
            const std::uint8_t* p = picture.y + static_cast<std::ptrdiff_t>(16 * row) * picture.yStride + 16 * col;
            std::uint32_t frame = 0, field = 0;
            for (int line = 0; line < 14; ++line) {
                const std::uint8_t* a = p + static_cast<std::ptrdiff_t>(line) * picture.yStride;
                for (int x = 0; x < 16; ++x) {
                    const int d1 = a[x] - a[x + picture.yStride];
                    const int d2 = a[x] - a[x + 2 * picture.yStride];
                    frame += static_cast<std::uint32_t>(d1 * d1);
                    field += static_cast<std::uint32_t>(d2 * d2);
                }
            }
            const bool il = field < frame;
            fieldMacroblocks_[static_cast<std::size_t>(row) * g.mbCols + col] = il ? 1 : 0;
            count += il;
        }
    // Probability of a frame macroblock, kept between 1 and 255: no field macroblocks give 255,
    // all of them give 1, and half of them give 255 - 127 = 128.
    interlaceProb_ = 255 - static_cast<unsigned>(count * 254 / (static_cast<std::uint64_t>(g.mbRows) * g.mbCols));
}

// Runs after the analysis, which fills choices_. The header writer reads the flag from the choice,
// while CodeMacroblock reads fieldMacroblocks_, so the two must agree.
void EncoderCore::CopyFieldDecisions()
{
    for (std::size_t i = 0; i < choices_.size() && i < fieldMacroblocks_.size(); ++i)
        choices_[i].interlaced = fieldMacroblocks_[i] != 0;
}

AnalysisResult EncoderCore::AnalyseKeyFrame(const SourcePicture& picture)
{
    DecideInterlace(picture);
    analysis_ = decision_.AnalyseKey(frame_, picture, choices_);
    CopyFieldDecisions();
    return analysis_;
}

// q must already be in 0 to 63, since nothing here checks it before the trials use it. The
// quantiser should match that of the later pass, or the modes are chosen for other costs than
// those paid.
AnalysisResult EncoderCore::AnalyseInterFrame(const SourcePicture& picture, int q)
{
    DecideInterlace(picture);
    MacroblockTrial* trial = nullptr;
    if (decision_.RateDistortion()) {
        // Trial encodes price each candidate at the frame's quantiser.
        StartPass(q);
        trialPicture_ = &picture;
        trial = this;
    }
    analysis_ = decision_.AnalyseInter(frame_, picture, q, choices_, trial);
    // The pointer refers to the caller's picture and is valid only during the search.
    trialPicture_ = nullptr;
    CopyFieldDecisions();
    return analysis_;
}

// Brings the state that runs from block to block to its value at the start of a frame. It must be
// called before any macroblock is coded or priced, as DC prediction and token contexts would
// otherwise carry over from the picture before.
void EncoderCore::StartPass(int q)
{
    const Geometry& g = frame_.geo;
    SetQuantiser(quantiser_, q);
    if (forward_.q != q)
        SetForwardQuantiser(forward_, q);
    // The margins on both sides are cleared too, so that neighbours looked up beyond the picture
    // edge read as empty.
    for (int i = -kAboveMargin; i < g.width / 8 + kAboveMargin; ++i)
        frame_.aboveY[i] = kEmptyContext;
    for (int i = -kAboveMargin; i < g.width / 16 + kAboveMargin; ++i)
        frame_.aboveU[i] = frame_.aboveV[i] = kEmptyContext;
    std::memset(lastDc_, 0, sizeof lastDc_);
    lastDc_[1][kRefNone] = lastDc_[2][kRefNone] = 128;
    for (auto& l : left_)
        l = kEmptyContext;
}

// Codes the six blocks of a macroblock: four luma, then U and V. With `cost` null it adds tokens
// and reconstructs into frame_.current. Otherwise it prices the choice, leaves the picture alone
// and returns the distortion. The mode is separate from the choice because key frames force intra.
TrialResult EncoderCore::CodeMacroblock(const SourcePicture& picture, int row, int col,
                                                     const MacroblockChoice& choice, std::uint8_t mode, std::uint32_t* cost)
{
    const Geometry& g = frame_.geo;
    const RoutineSet& r = *quantiser_.routines;
    const Reference ref = ReferenceOf(mode);
    const std::uint8_t* reference = ref == kRefGolden ? frame_.golden : frame_.previous;
    const bool fields = interlaced_ && fieldMacroblocks_[static_cast<std::size_t>(row) * g.mbCols + col] != 0;
    alignas(16) std::uint8_t prediction[64], scratch[64];
    TrialResult result;
    for (int b = 0; b < 6; ++b) {
        const bool luma = b < 4;
        const bool field = luma && fields;
        const int x = luma ? 16 * col + 8 * (b & 1) : 8 * col;
        const int y = luma ? 16 * row + (field ? b >> 1 : 8 * (b >> 1)) : 8 * row;
        const int stride = luma ? g.yStride : g.uvStride;
        const int step = field ? 2 * stride : stride;
        const std::size_t origin = luma ? g.yOrigin : (b == 4 ? g.uOrigin : g.vOrigin);
        const std::uint8_t* src;
        int srcStride;
        if (luma) {
            src = picture.y + static_cast<std::ptrdiff_t>(y) * picture.yStride + x;
            srcStride = field ? 2 * picture.yStride : picture.yStride;
        } else {
            src = (b == 4 ? picture.u : picture.v) + static_cast<std::ptrdiff_t>(y) * picture.uvStride + x;
            srcStride = picture.uvStride;
        }
        if (mode == kIntra) {
            std::memset(prediction, 128, sizeof prediction);
        } else if (mode == kInterNoVector || mode == kGoldenNoVector) {
            CopyBlock(reference + origin + static_cast<std::ptrdiff_t>(y) * stride + x, step, prediction);
        } else {
            // A field block with a vector is predicted from the eight lines
            // below its first one, as the decoder does.
            const MotionVector v = choice.block[b];
            PredictFromVector(r, reference + origin, stride, luma ? g.width : g.width / 2, luma ? g.height : g.height / 2,
                              luma ? kLumaBorder : kChromaBorder, x, y, v.x, v.y, luma, prediction);
        }
        BlockContext& above = luma ? frame_.aboveY[2 * col + (b & 1)] : (b == 4 ? frame_.aboveU[col] : frame_.aboveV[col]);
        // left_ has four entries: the two luma rows at 0 and 1, then U at 2 and V at 3.
        BlockContext& left = left_[luma ? b >> 1 : b - 2];
        if (!cost) {
            EncodeBlock(src, srcStride, prediction, luma ? 0 : 1, luma ? 0 : b - 3, mode, above, left,
                        frame_.current + origin + static_cast<std::ptrdiff_t>(y) * stride + x, step, nullptr);
            continue;
        }
        // A trial: priced instead of tokenised, reconstructed aside.
        EncodeBlock(src, srcStride, prediction, luma ? 0 : 1, luma ? 0 : b - 3, mode, above, left, scratch, 8, cost);
        std::int64_t squares = 0, largest = 0;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                const int d = src[j * srcStride + i] - scratch[8 * j + i];
                squares += d * d;
                largest = std::max<std::int64_t>(largest, d * d);
            }
        // The worst pixel counts twice more on top of the sum of squares. An error of 1 in all 64
        // pixels gives 64 * (64 + 2) = 4224 for the block.
        result.distortion += 64 * (squares + 2 * largest);
    }
    return result;
}

// Prices one candidate for the analysis, which calls back through the MacroblockTrial interface.
// Coding a block changes the contexts and last DCs, so they are saved first and restored unless
// the candidate is committed. The winner has to be committed before the search moves on, or the
// next macroblock is priced against the wrong neighbours.
TrialResult EncoderCore::Trial(int row, int col, const MacroblockChoice& choice, bool commit)
{
    const int c2 = 2 * col;
    const BlockContext savedY[2] = {frame_.aboveY[c2], frame_.aboveY[c2 + 1]};
    const BlockContext savedU = frame_.aboveU[col], savedV = frame_.aboveV[col];
    BlockContext savedLeft[4];
    std::memcpy(savedLeft, left_, sizeof savedLeft);
    std::int16_t savedDc[3][3];
    std::memcpy(savedDc, lastDc_, sizeof savedDc);
    // A new row starts without left neighbours, as in EncodePass. The copy above is taken before
    // this, so an uncommitted trial puts back the old values and the next candidate clears them
    // again.
    if (col == 0)
        for (auto& l : left_)
            l = kEmptyContext;
    std::uint32_t cost = 0;
    TrialResult r = CodeMacroblock(*trialPicture_, row, col, choice, choice.mode, &cost);
    r.bits = cost;
    if (!commit) {
        frame_.aboveY[c2] = savedY[0];
        frame_.aboveY[c2 + 1] = savedY[1];
        frame_.aboveU[col] = savedU;
        frame_.aboveV[col] = savedV;
        std::memcpy(left_, savedLeft, sizeof savedLeft);
        std::memcpy(lastDc_, savedDc, sizeof savedDc);
    }
    return r;
}

// Tokenises and reconstructs the whole picture at one quantiser and returns the estimated size in
// bits, or 0 when it cannot run. No frame bytes are produced. A pass can be repeated at another q
// with the same analysis; WriteFrame writes what the last one left.
std::uint32_t EncoderCore::EncodePass(const SourcePicture& picture, bool key, int q)
{
    const Geometry& g = frame_.geo;
    if (!frame_.current || q < 0 || q > 63 || choices_.size() != static_cast<std::size_t>(g.mbRows) * g.mbCols)
        return 0;
    // A key frame starts from default models, and a change of interlaced coding takes effect here.
    // sentBands_ is set to the defaults as well, because a decoder falls back to them at the same
    // point.
    if (key) {
        interlaced_ = interlacedCoding_;
        ResetModelsForKeyFrame(models_, interlaced_);
        ResetMacroblockMap(frame_);
        std::memcpy(sentBands_, models_.scanBand, sizeof sentBands_);
    }
    // The scan order is derived from the bands and must be rebuilt with them before the first
    // token. This comes after the key frame reset, which would otherwise undo it.
    if (CustomScanBands() && haveBands_ && std::memcmp(models_.scanBand, nextBands_, sizeof nextBands_) != 0) {
        std::memcpy(models_.scanBand, nextBands_, sizeof nextBands_);
        BuildScanOrder(models_);
    }
    passQ_ = q;
    StartPass(q);
    tokens_.Begin();
    for (int row = 0; row < g.mbRows; ++row) {
        for (auto& l : left_)
            l = kEmptyContext;
        for (int col = 0; col < g.mbCols; ++col) {
            const MacroblockChoice& choice = choices_[static_cast<std::size_t>(row) * g.mbCols + col];
            CodeMacroblock(picture, row, col, choice, key ? static_cast<std::uint8_t>(kIntra) : choice.mode, nullptr);
        }
    }
    tokens_.End();
    const std::uint32_t bits = tokens_.EstimateFrameBits();
    tokenBits_ = bits;
    // The analysis keeps its mode and vector cost in 1/64 bit. Key frames add nothing, as they
    // code no modes or vectors.
    return key ? bits : bits + analysis_.modeVectorBits / 64;
}

bool HuffmanBandsAgree(const Models& m)
{
    // Some decoders build the AC Huffman tables of bands 4 and 5 but read
    // those bands with band 3's. A frame reads the same in them exactly when
    // the three bands have the same codes.
    auto sameCodes = [](const std::uint8_t a[11], const std::uint8_t b[11]) {
        // Equal probabilities give equal trees, so building them can be skipped. Different
        // probabilities may still lead to the same codes, and that counts as agreement, which is
        // why the codes themselves are compared.
        if (std::memcmp(a, b, 11) == 0)
            return true;
        HuffmanTree ta, tb;
        BuildTokenTree(a, ta);
        BuildTokenTree(b, tb);
        HuffmanCode ca[HuffmanTree::kMaxSymbols], cb[HuffmanTree::kMaxSymbols];
        HuffmanCodes(ta, ca);
        HuffmanCodes(tb, cb);
        for (int t = 0; t < 12; ++t)
            if (ca[t].bits != cb[t].bits || ca[t].length != cb[t].length)
                return false;
        return true;
    };
    for (int plane = 0; plane < 2; ++plane)
        for (int cls = 0; cls < 3; ++cls) {
            const auto& bands = m.acNodes[plane][cls];
            if (!sameCodes(bands[3], bands[4]) || !sameCodes(bands[3], bands[5]))
                return false;
        }
    return true;
}

// Chooses the coder of the second partition. The two forced settings answer at once; automatic
// coding also stays with the bool coder for small frames. It must run before the real updates are
// written, while the models are still those the decoder holds.
bool EncoderCore::ChooseHuffman(bool key)
{
    switch (tokenCoding_) {
    case TokenCoding::kBool:
        return false;
    case TokenCoding::kHuffman:
        return true;
    case TokenCoding::kAuto:
        if (tokenBits_ <= kHuffmanTokenBits)
            return false;
        break;
    case TokenCoding::kHuffmanWhenAgreeing:
        break;
    }
    // The bands agree or not only after this frame's updates, which in turn
    // follow the Huffman counts: work them out on a copy of the models and
    // put everything back.
    const Models saved = models_;
    std::uint8_t savedBands[64];
    std::memcpy(savedBands, sentBands_, sizeof savedBands);
    const bool savedFixed = haveFixed_;
    trial_.clear();
    // The bits go to a scratch buffer whose contents are not used; what matters is the change to
    // models_. The stored fixed values may be overwritten here too, but with haveFixed_ put back
    // the real write stores them again.
    BoolEncoder e(trial_);
    WriteCoefficientUpdates(e, key, true);
    const bool agree = HuffmanBandsAgree(models_);
    models_ = saved;
    std::memcpy(sentBands_, savedBands, sizeof savedBands);
    haveFixed_ = savedFixed;
    return agree;
}

// Replays the same token list as WriteTokens, but with Huffman codes built from the updated
// models. Runs of zero DCs and of blocks without AC reach across blocks of a plane, so luma and
// chroma each keep their own counters.
void EncoderCore::WriteHuffmanTokens(RawWriter& w) const
{
    HuffmanCodeSet codes;
    BuildHuffmanCodes(models_, codes);
    auto put = [&w](const HuffmanCode& c) { w.Put(c.bits, c.length); };

    // Blocks left in the current zero-DC and end-of-block runs, per plane;
    // the first block of a run carries the run's length in its entry.
    std::uint32_t dcRun[2] = {}, eobRun[2] = {};
    const CoreVector<std::uint32_t>& list = tokens_.Entries();
    const std::size_t blocks = static_cast<std::size_t>(frame_.geo.mbCols) * frame_.geo.mbRows * 6;
    std::size_t k = 0;
    for (std::size_t block = 0; block < blocks; ++block) {
        const int plane = block % 6 < 4 ? 0 : 1;
        const std::uint32_t dcEntry = list[k++];
        const int dcKind = TokenKind(dcEntry);
        if (dcRun[plane] > 0) {
            --dcRun[plane];
        } else {
            put(codes.dc[plane][dcKind]);
            if (dcKind == kZero) {
                // The payload counts this block as well. A payload of 3 writes a run of 2, and the
                // next two blocks of the plane write no DC at all. Their entries are still read
                // above, which keeps the list in step.
                dcRun[plane] = TokenPayload(dcEntry) - 1;
                PutBlockRun(w, dcRun[plane]);
            } else {
                w.Put(TokenPayload(dcEntry), kTokenExtraBits[dcKind]);
            }
        }
        if (eobRun[plane] > 0) {
            --eobRun[plane];
            ++k;  // the block's end of block
            continue;
        }
        int cls = dcKind == kZero ? 0 : (dcKind == kOne ? 1 : 2);
        int pos = 1;
        while (pos < 64) {
            const std::uint32_t entry = list[k++];
            const int kind = TokenKind(entry);
            put(codes.ac[plane][cls][kPositionBand[pos]][kind]);
            if (kind == kEndOfBlock) {
                // Only an end of block at position 1, a block with no AC, can start a run. Later
                // ones are written as a plain code.
                if (pos == 1) {
                    eobRun[plane] = TokenPayload(entry) - 1;
                    PutBlockRun(w, eobRun[plane]);
                }
                break;
            }
            if (kind == kZero) {
                const int run = static_cast<int>(TokenPayload(entry)) + 1;
                PutZeroRun(w, run, codes.run[pos < 6 ? 0 : 1]);
                pos += run;
                cls = 0;
                continue;
            }
            // Unlike the bool coder, this puts the payload out as it stands, so offset and sign go
            // together as raw bits.
            w.Put(TokenPayload(entry), kTokenExtraBits[kind]);
            cls = kind == kOne ? 1 : 2;
            ++pos;
        }
    }
}

// Updates the mode statistics in two steps for each of the three contexts: first perhaps a switch
// to one of 16 stored vectors, then perhaps single deltas on top. Each step is taken when it saves
// enough. The mode tree probabilities are then recomputed, which must happen before
// WriteModesAndVectors uses them.
void EncoderCore::WriteModeUpdates(BoolEncoder& e)
{
    const ModeStatistics& st = decision_.Statistics();
    Models& m = models_;
    // Whole bits of a weight taken as a probability.
    auto weightBits = [](unsigned w) { return static_cast<std::int64_t>((Cost(w) + 128) >> 8); };
    auto deltaCost = [](int d) -> std::int64_t {
        d = std::abs(d);
        if (d == 0)
            return 0;
        if (d == 4)
            return 68;
        if (d <= 12)
            return 69;
        if (d == 16)
            return 70;
        if (d <= 24)
            return 71;
        return 518;
    };
    for (int c = 0; c < 3; ++c) {
        auto costOf = [&](const std::uint8_t w[10][2]) {
            std::int64_t total = 0;
            for (int mode = 0; mode < 10; ++mode)
                total += weightBits(w[mode][0]) * st.repeats[c][mode] + weightBits(w[mode][1]) * st.changes[c][mode];
            return total;
        };
        const std::int64_t current = costOf(m.modeStats[c]);
        int cheapest = 0;
        std::int64_t cheapestCost = costOf(kModeStatsVectors[c][0]);
        for (int v = 1; v < 16; ++v) {
            const std::int64_t cost = costOf(kModeStatsVectors[c][v]);
            if (cost < cheapestCost) {
                cheapestCost = cost;
                cheapest = v;
            }
        }
        std::int64_t best = current;
        // Compared in steps of 64 with a margin of 4. A current cost of 1000 against a cheapest of
        // 600 gives 15 > 9 + 4, so the vector is sent. With fixed probabilities it is sent
        // regardless.
        if (fixedProbabilities_ || current / 64 > (cheapestCost + 2) / 64 + 4) {
            e.Encode(1, 174);
            e.Literal(static_cast<unsigned>(cheapest), 4);
            std::memcpy(m.modeStats[c], kModeStatsVectors[c][cheapest], sizeof m.modeStats[c]);
            best = cheapestCost;
        } else {
            e.Encode(0, 174);
        }

        // Starting at 1 keeps the divisions below defined when a context was not used in this
        // frame.
        std::uint64_t n = 1;
        for (int mode = 0; mode < 10; ++mode)
            n += st.repeats[c][mode] + st.changes[c][mode];
        int delta[10][2];
        std::uint8_t updated[10][2];
        std::int64_t deltas = 0;
        for (int mode = 0; mode < 10; ++mode) {
            const std::uint64_t counts[2] = {st.repeats[c][mode], st.changes[c][mode]};
            for (int k = 0; k < 2; ++k) {
                const auto estimate = static_cast<int>((counts[k] * 256 + n / 2) / n);
                // Deltas are multiples of 4, cut towards zero: an estimate of 100 against 93 gives
                // 4, and 86 against 93 gives -4. They are taken from the statistics after a
                // possible vector switch, as the decoder applies them in that order.
                const int d = (estimate - m.modeStats[c][mode][k]) / 4 * 4;
                delta[mode][k] = d;
                updated[mode][k] = static_cast<std::uint8_t>(std::clamp(m.modeStats[c][mode][k] + d, 0, 255));
                deltas += deltaCost(d);
            }
        }
        // Both sides are cut to multiples of 64, so a small gain does not trigger an update. With
        // a best of 700 (640 after the cut), a total of 625 becomes 576 and is sent, while 650
        // becomes 640 and is not.
        if (((deltas + costOf(updated) + 8) & ~std::int64_t{63}) < (best & ~std::int64_t{63})) {
            e.Encode(1, 254);
            for (int mode = 0; mode < 10; ++mode)
                for (int k = 0; k < 2; ++k) {
                    WriteModeStatDelta(e, delta[mode][k]);
                    m.modeStats[c][mode][k] = updated[mode][k];
                }
        } else {
            e.Encode(0, 254);
        }
    }
    ComputeModeProbabilities(m);
}

// Derives vector probabilities from the deltas the analysis counted. The components are walked
// three times because the stream holds isShort and sign of both first, then both short trees, then
// all long bits.
void EncoderCore::WriteVectorUpdates(BoolEncoder& e)
{
    const ModeStatistics& st = decision_.Statistics();
    Models& m = models_;
    // A decision the coded deltas take `zero` times one way and `one` times
    // the other: the probability they suggest, sent when it pays.
    // The fixed form always sends isShort and sign and nothing else.
    auto update = [&](std::uint64_t zero, std::uint64_t one, unsigned u, std::uint8_t& target, bool always = false) {
        const std::uint64_t all = zero + one;
        std::int64_t saving = 0;
        std::uint8_t updated = target;
        if (all) {
            updated = Sent(static_cast<unsigned>(zero * 255 / all));
            saving = Saving(target, updated, zero, one);
        }
        const bool send = fixedProbabilities_ ? always
                                              : updated != target && ((Cost(255 - u) + 128) >> 8) -
                                                                             ((Cost(u) + 128) >> 8) + 6 <
                                                                         saving;
        e.Encode(send, u);
        if (send) {
            e.Literal(updated >> 1, 7);
            target = updated;
        }
    };
    struct Counts {
        std::uint64_t magnitude[256] = {};
        std::uint64_t positive = 0, negative = 0;
    } counts[2];
    for (int k = 0; k < 2; ++k)
        for (int v = -255; v <= 255; ++v) {
            // The statistics are indexed by delta + 255. Zero deltas add to the magnitudes but to
            // neither sign count.
            const std::uint64_t n = st.deltas[k][v + 255];
            counts[k].magnitude[std::abs(v)] += n;
            if (v > 0)
                counts[k].positive += n;
            else if (v < 0)
                counts[k].negative += n;
        }
    auto range = [](const Counts& c, int from, int to) {
        std::uint64_t n = 0;
        for (int r = from; r <= to; ++r)
            n += c.magnitude[r];
        return n;
    };
    for (int k = 0; k < 2; ++k) {
        update(range(counts[k], 0, 7), range(counts[k], 8, 255), kVectorUpdateProbs[k].isShort, m.vector[k].isShort,
               true);
        update(counts[k].positive, counts[k].negative, kVectorUpdateProbs[k].sign, m.vector[k].sign, true);
    }
    for (int k = 0; k < 2; ++k) {
        const Counts& c = counts[k];
        const std::uint8_t* u = kVectorUpdateProbs[k].shortTree;
        std::uint8_t* t = m.vector[k].shortTree;
        // The short tree halves the range 0 to 7 at each level. A magnitude of 5 counts as a one
        // at node 0, a zero at node 4 and a one at node 5.
        update(range(c, 0, 3), range(c, 4, 7), u[0], t[0]);
        update(range(c, 0, 1), range(c, 2, 3), u[1], t[1]);
        update(c.magnitude[0], c.magnitude[1], u[2], t[2]);
        update(c.magnitude[2], c.magnitude[3], u[3], t[3]);
        update(range(c, 4, 5), range(c, 6, 7), u[4], t[4]);
        update(c.magnitude[4], c.magnitude[5], u[5], t[5]);
        update(c.magnitude[6], c.magnitude[7], u[6], t[6]);
    }
    for (int k = 0; k < 2; ++k)
        for (int bit = 0; bit < 8; ++bit) {
            // Bit 3 is only coded for magnitudes above 15.
            std::uint64_t zero = 0, one = 0;
            // A long magnitude below 16 lies between 8 and 15 and so has bit 3 set. The decoder
            // can infer it when the higher bits are zero, and counting it here would skew the
            // probability.
            for (int r = bit == 3 ? 16 : 8; r < 256; ++r)
                ((r >> bit) & 1 ? one : zero) += counts[k].magnitude[r];
            update(zero, one, kVectorUpdateProbs[k].longBits[bit], m.vector[k].longBits[bit]);
        }
}

// Writes the interlace flags and, on inter frames, modes and vectors in raster order. It uses the
// probabilities that the two update writers have just set, so it must come after them. An
// interlaced key frame writes the flags alone.
void EncoderCore::WriteModesAndVectors(BoolEncoder& e, bool key)
{
    const Geometry& g = frame_.geo;
    const Models& m = models_;
    auto delta = [&](MotionVector v, MotionVector predictor) {
        WriteVectorComponent(e, v.x - predictor.x, m.vector[0]);
        WriteVectorComponent(e, v.y - predictor.y, m.vector[1]);
    };
    int previous = kInterNoVector;
    bool leftInterlaced = false;
    for (int row = 0; row < g.mbRows; ++row)
        for (int col = 0; col < g.mbCols; ++col) {
            const MacroblockChoice& choice = choices_[static_cast<std::size_t>(row) * g.mbCols + col];
            if (interlaced_) {
                unsigned p = interlaceProb_;
                if (col > 0)
                    p = leftInterlaced ? p - (p >> 1) : p + ((256 - p) >> 1);
                e.Encode(choice.interlaced, p);
                leftInterlaced = choice.interlaced;
            }
            if (key)
                continue;
            const int cell = GridIndex(g, row, col);
            // The map holds this frame's choices; the candidates of a
            // macroblock only look at macroblocks coded before it.
            const Candidates prev = FindCandidates(frame_, cell, kRefPrevious);
            WriteMode(e, choice.mode, previous, prev.ModeContext(), m.sameAsPrevious, m.modeTree);
            // Carried on across row ends, unlike the interlace flag, so the first macroblock of a
            // row is coded relative to the last one of the row above.
            previous = choice.mode;
            switch (choice.mode) {
            case kInterDelta:
                delta(choice.block[0], prev.DeltaPredictor());
                break;
            case kGoldenDelta:
                // The vector is predicted from golden neighbours, although the mode context above
                // came from the candidates of the previous frame.
                delta(choice.block[0], FindCandidates(frame_, cell, kRefGolden).DeltaPredictor());
                break;
            case kInterFourVectors:
                // All four block types come before the first vector, and a vector follows only for
                // blocks of type 1.
                for (int b = 0; b < 4; ++b)
                    e.Literal(choice.subType[b], 2);
                for (int b = 0; b < 4; ++b)
                    if (choice.subType[b] == 1)
                        delta(choice.block[b], prev.DeltaPredictor());
                break;
            default:
                break;
            }
        }
}

// Turns the last pass into a finished frame and then moves the encoder on to the next one. On
// success the buffers have been rotated, so a further frame needs its own pass. On false the
// models are as they were before the call.
template <class Bytes>
bool EncoderCore::WriteFrame(bool key, bool refreshGolden, Bytes& out)
{
    const Geometry& g = frame_.geo;
    if (!frame_.current || passQ_ < 0 || (!key && !haveReference_))
        return false;
    // What the header sends is applied to the models as it is written; a
    // frame that cannot be written must leave them as the decoder has them.
    const Models savedModels = models_;
    std::uint8_t savedBands[64];
    std::memcpy(savedBands, sentBands_, sizeof savedBands);
    const bool savedFixed = haveFixed_;
    // Room for the raw header, filled in at the end once the size of the first partition is known.
    // Its fields add up to 8 + 16 bits for an inter frame and 8 more for a key frame, hence 3 or 4
    // bytes.
    out.assign(key ? 4 : 3, 0);
    BoolEncoder p1(out);
    if (key) {
        p1.Literal(static_cast<unsigned>(g.mbRows), 8);
        p1.Literal(static_cast<unsigned>(g.mbCols), 8);
        p1.Literal(static_cast<unsigned>(displayHeight_ / 16), 8);
        p1.Literal(static_cast<unsigned>(displayWidth_ / 16), 8);
        p1.Literal(0, 2);
    } else {
        // Key frames have no such flag because they replace the golden picture in any case.
        p1.Encode(refreshGolden, 128);
    }
    const bool huffman = ChooseHuffman(key);
    p1.Encode(huffman, 128);
    if (!key) {
        WriteModeUpdates(p1);
        WriteVectorUpdates(p1);
    }
    WriteCoefficientUpdates(p1, key, huffman);
    if (interlaced_)
        p1.Literal(interlaceProb_, 8);
    if (!key || interlaced_)
        WriteModesAndVectors(p1, key);
    p1.Flush();
    if (!key)
        out.push_back(0);  // the byte between the partitions of an inter frame
    const std::size_t offset = out.size();
    // The start of the second partition is a 16-bit field counted from the beginning of the frame.
    // If the first partition grows beyond that, the updates already applied are taken back, since
    // the decoder will not see them.
    if (offset > 0xFFFF) {
        models_ = savedModels;
        std::memcpy(sentBands_, savedBands, sizeof savedBands);
        haveFixed_ = savedFixed;
        out.clear();
        return false;
    }
    header_.clear();
    RawWriter raw(header_);
    raw.Put(key ? 0 : 1, 1);
    raw.Put(static_cast<std::uint32_t>(passQ_), 6);
    raw.Put(1, 1);
    if (key) {
        raw.Put(7, 5);
        raw.Put(0, 2);
        raw.Put(interlaced_, 1);
    }
    raw.Put(static_cast<std::uint32_t>(offset), 16);
    raw.Flush();
    std::copy(header_.begin(), header_.end(), out.begin());

    // The tokens are written only now, when the models hold the updates of the first partition.
    part2_.clear();
    if (huffman) {
        RawWriter p2(part2_);
        WriteHuffmanTokens(p2);
        p2.Flush();
    } else {
        BoolEncoder p2(part2_);
        WriteTokens(p2);
        p2.Flush();
    }
    lastHuffman_ = huffman;
    out.insert(out.end(), part2_.begin(), part2_.end());

    // The reconstruction becomes the last frame, and the golden one when
    // refreshed; the costs of the search follow the models just sent.
    if (CustomScanBands()) {
        // Bands for the next pass come from this frame's statistics. The current tokens are
        // already out, so changing the choice can no longer affect them.
        ChooseScanBands();
        haveBands_ = true;
    }
    // Vectors may point beyond the picture edge, so the border must be filled before the picture
    // serves as a reference. This comes before the rotation, after which frame_.current is a
    // different buffer.
    ExtendFrame(g, frame_.current, false);
    RotateBuffers(frame_, key || refreshGolden);
    haveReference_ = true;
    if (key) {
        // The mode costs of the first inter frame after a key frame start
        // from even probabilities; the decoder derives its own from the
        // mode statistics when that frame arrives.
        std::memset(models_.sameAsPrevious, 128, sizeof models_.sameAsPrevious);
        std::memset(models_.modeTree, 128, sizeof models_.modeTree);
    }
    decision_.BuildModeCosts(models_);
    decision_.BuildVectorCosts(models_);
    return true;
}

// Does all the steps for a key frame. A bad q or a missing geometry returns false before `out` is
// touched. The quantiser is limited to 63 because the frame header gives it six bits.
template <class Bytes>
bool EncoderCore::EncodeKeyFrame(const SourcePicture& picture, int q, Bytes& out)
{
    if (!frame_.current || q < 0 || q > 63)
        return false;
    AnalyseKeyFrame(picture);
    EncodePass(picture, true, q);
    return WriteFrame(true, true, out);
}

// As for a key frame, but needs a reference. With rate-distortion search q is used twice, for the
// trials and for the pass itself.
template <class Bytes>
bool EncoderCore::EncodeInterFrame(const SourcePicture& picture, int q, bool refreshGolden, Bytes& out)
{
    if (!frame_.current || q < 0 || q > 63 || !haveReference_)
        return false;
    AnalyseInterFrame(picture, q);
    EncodePass(picture, false, q);
    return WriteFrame(false, refreshGolden, out);
}

// The templates are defined in this source file, so another byte container needs its own set of
// lines here, or callers will fail to link.
template bool EncoderCore::WriteFrame(bool, bool, std::vector<std::uint8_t>&);
template bool EncoderCore::WriteFrame(bool, bool, FrameBytes&);
template bool EncoderCore::EncodeKeyFrame(const SourcePicture&, int, std::vector<std::uint8_t>&);
template bool EncoderCore::EncodeKeyFrame(const SourcePicture&, int, FrameBytes&);
template bool EncoderCore::EncodeInterFrame(const SourcePicture&, int, bool, std::vector<std::uint8_t>&);
template bool EncoderCore::EncodeInterFrame(const SourcePicture&, int, bool, FrameBytes&);

}  // namespace jx::vp6
