#include "client/core/framework/zmap.h"

ZMapLayout ZMapReplayAdds(const std::uint32_t* hashes, std::uint32_t n, std::uint32_t buckets, bool lookupAfter)
{
    // ZMap's rules: the table is made on first use; before an add (or a
    // look-up-or-add) a count above buckets * 100 / 128 rebuilds it with
    // 2n + 1 buckets, old buckets in order, each chain from its head, every
    // pair pushed on its new bucket's head; an add pushes on the head.
    ZMapLayout l;
    l.buckets = buckets == 0 ? 1 : buckets;
    l.next.assign(n, -1);
    bool hasTable = false;
    auto threshold = [](std::uint32_t b) { return static_cast<std::uint32_t>((100ull * b) >> 7); };
    auto grow = [&](std::uint32_t count) {
        std::uint32_t b = l.buckets;
        if (hasTable && count <= threshold(b))
            return;
        if (hasTable)
            b = 2 * b + 1;
        std::vector<std::int32_t> fresh(b, -1);
        for (std::int32_t head : l.heads)
            for (std::int32_t i = head; i >= 0;) {
                const std::int32_t after = l.next[static_cast<std::size_t>(i)];
                const std::uint32_t at = hashes[i] % b;
                l.next[static_cast<std::size_t>(i)] = fresh[at];
                fresh[at] = i;
                i = after;
            }
        l.heads.swap(fresh);
        l.buckets = b;
        hasTable = true;
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        grow(i);
        const std::uint32_t at = hashes[i] % l.buckets;
        l.next[i] = l.heads[at];
        l.heads[at] = static_cast<std::int32_t>(i);
    }
    if (lookupAfter && n > 0)
        grow(n);
    if (!hasTable)
        l.heads.assign(l.buckets, -1);
    return l;
}
