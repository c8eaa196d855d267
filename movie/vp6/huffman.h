#pragma once
// Huffman codes of VP6 coefficient tokens and zero runs, built from the same
// node probabilities as the bool-coded form.
#include <cstdint>

#include "movie/vp6/bitreader.h"

namespace jx::vp6 {

struct HuffmanTree {
    static constexpr int kMaxSymbols = 12;
    // Branch values: >= 0 a symbol, < 0 the node -(value + 1). Node 0 is the root.
    std::int8_t branch[kMaxSymbols - 1][2];
    // Indexed by the next 6 stream bits: bits used (1..6) and what was
    // reached (a branch value as above).
    std::uint8_t lookupBits[64];
    std::int8_t lookupReached[64];
    int symbols;
};

// Weights of the 12 tokens (Zero .. Cat6, EndOfBlock) from 11 node probabilities.
void TokenWeights(const std::uint8_t nodes[11], std::uint32_t weights[12]);
// Weights of the 9 run symbols (runs 1..8, long run) from 14 node probabilities.
void RunWeights(const std::uint8_t nodes[14], std::uint32_t weights[9]);
void BuildHuffmanTree(const std::uint32_t* weights, int symbols, HuffmanTree& tree);

inline void BuildTokenTree(const std::uint8_t nodes[11], HuffmanTree& tree)
{
    std::uint32_t w[12];
    TokenWeights(nodes, w);
    BuildHuffmanTree(w, 12, tree);
}
inline void BuildRunTree(const std::uint8_t nodes[14], HuffmanTree& tree)
{
    std::uint32_t w[9];
    RunWeights(nodes, w);
    BuildHuffmanTree(w, 9, tree);
}

// Decodes one symbol; never loops longer than the tree is deep.
[[gnu::always_inline]] inline int DecodeSymbol(BitReader& reader, const HuffmanTree& tree)
{
    const std::uint32_t index = reader.Peek(6);
    reader.Skip(tree.lookupBits[index]);
    std::int8_t at = tree.lookupReached[index];
    // Every node lies on a path shorter than the number of symbols.
    for (int guard = 0; at < 0 && guard < HuffmanTree::kMaxSymbols; ++guard)
        at = tree.branch[-(at + 1)][reader.Read(1)];
    return at < 0 ? 0 : at;
}

// The code of every symbol as a writer emits it: the path from the root,
// first branch in the most significant bit.
struct HuffmanCode {
    std::uint32_t bits;
    int length;
};
void HuffmanCodes(const HuffmanTree& tree, HuffmanCode codes[HuffmanTree::kMaxSymbols]);

// Every code of a Huffman-coded frame, from its models.
struct Models;
struct HuffmanCodeSet {
    HuffmanCode dc[2][HuffmanTree::kMaxSymbols];
    HuffmanCode ac[2][3][6][HuffmanTree::kMaxSymbols];  // [plane][prevClass][band]
    HuffmanCode run[2][HuffmanTree::kMaxSymbols];
};
void BuildHuffmanCodes(const Models& m, HuffmanCodeSet& codes);

}  // namespace jx::vp6
