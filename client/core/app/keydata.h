#pragma once
// The key-data index that the auto-complete edit searches: a tree of nodes,
// each a key text with the player records it stands for. The index proper
// holds the players' display names, lower-cased and sorted, and makes the
// node for a text on demand: the players whose name starts with it.
#include "client/core/framework/zref.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SKeyData : ZRefCounted {
    std::vector<std::int32_t> entries;  // player ids
    std::u16string key;
    std::list<ZRef<SKeyData>> children;

    // The entries of the first node, depth first from this one (children
    // from the last), whose key equals the text; false when none does.
    virtual bool Lookup(std::u16string_view text, std::vector<std::int32_t>& out) const;
    // Key and entries into out, then a copy of each child from the last to
    // the first (the copy holds them in reverse order).
    virtual void CopyTo(SKeyData& out) const;
};

class CKeyDataIndex {
public:
    // Nodes made for texts typed lately; older ones are dropped first.
    static constexpr size_t kKeptNodes = 8;

    struct SName {
        std::u16string display;  // any case
        std::int32_t id;
        std::u16string full;
    };

    static CKeyDataIndex& Instance();
    // The players' names; the index is ready after.
    void SetNames(std::vector<SName> names);
    // The names of a player the index holds; false for others.
    bool Names(std::int32_t id, std::u16string& display, std::u16string& full);
    void Clear();
    bool IsReady();
    size_t NameCount();

    friend void CopyKeyIndex(CKeyDataIndex& index, std::u16string_view text, SKeyData& out);

private:
    std::mutex m_lock;
    ZRef<SKeyData> m_root;
    bool m_ready = false;
    std::vector<std::pair<std::u16string, std::int32_t>> m_names;  // lower-cased, sorted
    std::map<std::int32_t, std::pair<std::u16string, std::u16string>> m_byId;
};

// When the index is ready and its root key occurs in the text: makes the
// node for the text and copies the tree into out.
void CopyKeyIndex(CKeyDataIndex& index, std::u16string_view text, SKeyData& out);
// Lower case of the ASCII and Latin letters the names use.
std::u16string LowerKeyText(std::u16string_view text);
