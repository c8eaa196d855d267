#pragma once
// The key-data index that the auto-complete edit searches: a tree of nodes,
// each a key text with the player records it stands for. The index proper
// holds the players' display names, lower-cased and sorted, and makes the
// node for a text on demand: the players whose name starts with it.
#include "client/core/framework/zref.h"

#include <cstdint>
#include <functional>
#include <list>
#include <initializer_list>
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

    // Names gathered in one text instead of two strings each (for the many
    // players of the static data).
    class CNames {
    public:
        void Reserve(std::size_t names, std::size_t chars);
        // A player's names; the full name comes in parts, joined as given.
        void Add(std::u16string_view display, std::int32_t id, std::initializer_list<std::u16string_view> full);

    private:
        friend class CKeyDataIndex;
        struct SEntry {
            std::uint32_t display, displayLength, full, fullLength;  // in m_text
            std::int32_t id;
        };
        std::u16string m_text;
        std::vector<SEntry> m_entries;
    };

    static CKeyDataIndex& Instance();
    // The players' names; the index is ready after.
    void SetNames(std::vector<SName> names);
    void SetNames(CNames names);
    // The names made by fill on first use instead (by what holds them then;
    // it runs under the index's lock and must not use the index): the index
    // counts as ready meanwhile. DropNamesLater forgets the fill of owner
    // when it has not run yet (the index is then empty).
    void SetNamesLater(const void* owner, std::function<void(CNames&)> fill);
    void DropNamesLater(const void* owner);
    // The names of a player the index holds (the last given for it); false
    // for others.
    bool Names(std::int32_t id, std::u16string& display, std::u16string& full);
    void Clear();
    bool IsReady();
    size_t NameCount();

    friend void CopyKeyIndex(CKeyDataIndex& index, std::u16string_view text, SKeyData& out);

private:
    // A lower-cased display name (in m_keyText) with its player; head holds
    // its first four characters, the first in the top bits (zeros past the
    // end), so that most comparisons never read the text.
    struct SKey {
        std::uint64_t head;
        std::uint32_t at, length;
        std::int32_t id;
    };
    std::u16string_view KeyOf(SKey const& k) const { return std::u16string_view(m_keyText).substr(k.at, k.length); }

    struct SSorted {
        std::u16string keyText;
        std::vector<SKey> keys;
        std::vector<std::pair<std::int32_t, std::uint32_t>> byId;
    };
    static SSorted Sort(CNames const& names);
    // With m_lock held.
    void Adopt(CNames names, SSorted sorted);
    void FillIfLater();
    void Empty();

    std::mutex m_lock;
    ZRef<SKeyData> m_root;
    bool m_ready = false;
    std::function<void(CNames&)> m_fill;
    const void* m_fillOwner = nullptr;
    CNames m_names;  // as given
    std::u16string m_keyText;
    std::vector<SKey> m_keys;  // sorted by text, equal texts as given
    std::vector<std::pair<std::int32_t, std::uint32_t>> m_byId;  // id and entry of m_names, sorted by id
};

// When the index is ready and its root key occurs in the text: makes the
// node for the text and copies the tree into out.
void CopyKeyIndex(CKeyDataIndex& index, std::u16string_view text, SKeyData& out);
// Lower case of the ASCII and Latin letters the names use.
std::u16string LowerKeyText(std::u16string_view text);
