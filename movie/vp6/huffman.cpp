#include "movie/vp6/huffman.h"

#include "movie/vp6/models.h"


namespace jx::vp6 {

namespace {

inline std::uint32_t Mul(std::uint32_t x, std::uint32_t y) { return (x * y) >> 8; }

}  // namespace

void TokenWeights(const std::uint8_t p[11], std::uint32_t w[12])
{
    const std::uint32_t q0 = 255 - p[0];
    w[11] = Mul(p[0], p[1]);
    w[0] = Mul(255 - p[1], p[0]);
    w[1] = Mul(p[2], q0);
    const std::uint32_t b = Mul(255 - p[2], q0);
    const std::uint32_t c = Mul(p[3], b);
    w[2] = Mul(p[4], c);
    const std::uint32_t d = Mul(255 - p[4], c);
    w[3] = Mul(p[5], d);
    w[4] = Mul(255 - p[5], d);
    const std::uint32_t e = Mul(255 - p[3], b);
    const std::uint32_t f = Mul(p[6], e);
    w[5] = Mul(p[7], f);
    w[6] = Mul(255 - p[7], f);
    const std::uint32_t g = Mul(255 - p[6], e);
    const std::uint32_t k = Mul(p[8], g);
    w[7] = Mul(p[9], k);
    w[8] = Mul(255 - p[9], k);
    const std::uint32_t l = Mul(255 - p[8], g);
    w[9] = Mul(p[10], l);
    w[10] = Mul(255 - p[10], l);
}

void RunWeights(const std::uint8_t z[14], std::uint32_t w[9])
{
    const std::uint32_t a = Mul(z[0], z[1]);
    w[0] = Mul(z[2], a);
    w[1] = Mul(255 - z[2], a);
    const std::uint32_t b = Mul(255 - z[1], z[0]);
    w[2] = Mul(z[3], b);
    w[3] = Mul(255 - z[3], b);
    const std::uint32_t upper = Mul(255 - z[0], z[4]);
    const std::uint32_t c = Mul(upper, z[5]);
    w[4] = Mul(z[6], c);
    w[5] = Mul(255 - z[6], c);
    const std::uint32_t d = Mul(upper, 255 - z[5]);
    w[6] = Mul(z[7], d);
    w[7] = Mul(255 - z[7], d);
    w[8] = Mul(255 - z[0], 255 - z[4]);
}

void BuildHuffmanTree(const std::uint32_t* weights, int symbols, HuffmanTree& tree)
{
    struct Entry {
        std::uint32_t weight;
        std::int8_t value;  // as a branch value
    };
    Entry list[HuffmanTree::kMaxSymbols];
    int n = 0;
    auto insert = [&](Entry e) {
        int at = 0;
        while (at < n && list[at].weight < e.weight)
            ++at;
        for (int i = n; i > at; --i)
            list[i] = list[i - 1];
        list[at] = e;
        ++n;
    };
    for (int s = 0; s < symbols; ++s)
        insert(Entry{weights[s] ? weights[s] : 1, static_cast<std::int8_t>(s)});
    for (int k = 0; n > 1; ++k) {
        const Entry a = list[0];
        const Entry b = list[1];
        for (int i = 2; i < n; ++i)
            list[i - 2] = list[i];
        n -= 2;
        const int node = symbols - 2 - k;
        tree.branch[node][0] = a.value;
        tree.branch[node][1] = b.value;
        insert(Entry{a.weight + b.weight, static_cast<std::int8_t>(-(node + 1))});
    }
    tree.symbols = symbols;

    for (int index = 0; index < 64; ++index) {
        std::int8_t at = -1;  // the root
        int used = 0;
        while (at < 0 && used < 6) {
            const int bit = (index >> (5 - used)) & 1;
            at = tree.branch[-(at + 1)][bit];
            ++used;
        }
        tree.lookupBits[index] = static_cast<std::uint8_t>(used);
        tree.lookupReached[index] = at;
    }
}

void HuffmanCodes(const HuffmanTree& tree, HuffmanCode codes[HuffmanTree::kMaxSymbols])
{
    struct Pending {
        int node;
        std::uint32_t bits;
        int length;
    };
    Pending stack[HuffmanTree::kMaxSymbols * 2];
    int top = 0;
    stack[top++] = Pending{0, 0, 0};
    while (top > 0) {
        const Pending p = stack[--top];
        for (int bit = 0; bit < 2; ++bit) {
            const std::int8_t v = tree.branch[p.node][bit];
            const std::uint32_t bits = (p.bits << 1) | static_cast<std::uint32_t>(bit);
            if (v >= 0)
                codes[v] = HuffmanCode{bits, p.length + 1};
            else
                stack[top++] = Pending{-(v + 1), bits, p.length + 1};
        }
    }
}

void BuildHuffmanCodes(const Models& m, HuffmanCodeSet& codes)
{
    HuffmanTree tree;
    for (int plane = 0; plane < 2; ++plane) {
        BuildTokenTree(m.dcNodes[plane], tree);
        HuffmanCodes(tree, codes.dc[plane]);
        BuildRunTree(m.runNodes[plane], tree);
        HuffmanCodes(tree, codes.run[plane]);
        for (int cls = 0; cls < 3; ++cls)
            for (int band = 0; band < 6; ++band) {
                BuildTokenTree(m.acNodes[plane][cls][band], tree);
                HuffmanCodes(tree, codes.ac[plane][cls][band]);
            }
    }
}

}  // namespace jx::vp6
