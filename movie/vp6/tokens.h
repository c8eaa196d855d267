#pragma once
// The encoder's block arithmetic: the forward transform, the value-to-token
// lookup, the tokeniser that fills a frame's token list and statistics, and
// the estimates built from those statistics (node probabilities, token
// costs, frame size).
#include <cstdint>
#include <vector>

#include "movie/vp6/core_vector.h"
#include "movie/vp6/models.h"

namespace jx::vp6 {

// 8 x 8 forward transform, natural order in and out; the partner of the
// full inverse transform (coefficients come out four times those of the
// orthonormal transform, as the dequantisation expects).
void ForwardDct(const std::int16_t* residual, std::int16_t* coefficients);

// The cost in 1/256 bit of a decision of probability p/256 (a 0 at p costs
// Cost(p), a 1 costs Cost(255 - p)).
int Cost(unsigned p);

// The token entry of a coefficient value (clamped to -2048..2047): token in
// bits 0-3 and, from bit 12, (extra value << 1) | sign.
std::uint32_t TokenOf(int value);
inline int TokenKind(std::uint32_t entry) { return static_cast<int>(entry & 15); }
inline std::uint32_t TokenPayload(std::uint32_t entry) { return entry >> 12; }
// Bits written after the tree path of a token (extra bits and sign).
inline constexpr std::uint8_t kTokenExtraBits[12] = {0, 1, 1, 1, 1, 2, 3, 4, 5, 6, 12, 0};

// Node probabilities (11) of the token tree from counts of the 12 token
// kinds, even so that they survive the 7-bit transmission.
void NodeProbabilities(const std::uint32_t counts[12], std::uint8_t nodes[11]);
// The counts of the 0- and 1-branch decisions at token tree node `node`.
void NodeBranchCounts(const std::uint32_t counts[12], int node, std::uint64_t& zero, std::uint64_t& one);

struct TokenStatistics {
    std::uint32_t dc[2][12];            // bool-coded counts per plane
    std::uint32_t ac[2][3][6][12];      // [plane][class][band][token]
    std::uint32_t huffmanDc[2][12];     // as the Huffman partition codes them
    std::uint32_t huffmanAc[2][3][6][12];
    std::uint32_t runLength[2][64];     // zero runs starting before position 6, and from 6
    std::uint32_t runs[2];
    std::uint32_t zeroAt[64][2];        // [zigzag index][0 zero, 1 nonzero]
};

// Token list entries: kind (bits 0-3), DC left and above flags (4-7, 8-11)
// and the payload from bit 12.
inline std::uint32_t MakeEntry(int kind, std::uint32_t payload) { return static_cast<std::uint32_t>(kind) | (payload << 12); }

class Tokeniser {
public:
    // The longest DC zero or end-of-block run one Huffman code can carry.
    static constexpr std::uint32_t kMaxHuffmanRun = 74;

    // Starts a frame: clears the list and the statistics.
    void Begin();
    // Appends the tokens of one block whose quantised coefficients are
    // given by scan position, with its left and above nonzero flags; returns
    // the inverse transform's size index of the block.
    int Tokenise(const Models& m, const std::int16_t* coefficients, int plane, int above, int left);
    // Closes the pending Huffman runs at the end of the frame.
    void End();

    const CoreVector<std::uint32_t>& Entries() const { return entries_; }
    // The list's blocks come from here from now on (it is emptied).
    void SetAllocator(Allocator* allocator) { entries_ = CoreVector<std::uint32_t>(CoreStdAllocator<std::uint32_t>(allocator)); }
    const TokenStatistics& Statistics() const { return stats_; }

    // Bits the frame's tokens take by the statistics; refreshes the cost
    // tables (1/64 bit) that TokenCost uses.
    std::uint32_t EstimateFrameBits();
    // The cost of a block in 1/64 bit by the last estimate's tables.
    std::uint32_t TokenCost(const std::int16_t* coefficients, int plane) const;

private:
    void CloseRun(int plane, int which);

    CoreVector<std::uint32_t> entries_;
    TokenStatistics stats_{};
    // Pending Huffman runs per plane: [plane][0 DC zero, 1 end of block].
    std::size_t runStart_[2][2] = {};
    std::uint32_t runLength_[2][2] = {};
    std::uint16_t dcCost_[2][12] = {};
    std::uint16_t acCost_[2][3][6][12] = {};
    std::uint16_t runCost_[2][64] = {};
};

}  // namespace jx::vp6
