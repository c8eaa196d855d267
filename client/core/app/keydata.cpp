// The key-data index and its nodes.
#include "client/core/app/keydata.h"

#include <algorithm>
#include <cwctype>

bool SKeyData::Lookup(std::u16string_view text, std::vector<std::int32_t>& out) const
{
    out.clear();
    // Depth first without recursion: a deep tree from outside cannot
    // exhaust the stack.
    std::vector<SKeyData const*> stack {this};
    while (!stack.empty()) {
        SKeyData const* node = stack.back();
        stack.pop_back();
        if (node->key == text) {
            out = node->entries;
            return true;
        }
        // Children from the last: the first pushed is visited last.
        for (auto const& child : node->children)
            if (child)
                stack.push_back(child.get());
    }
    return false;
}

void SKeyData::CopyTo(SKeyData& out) const
{
    out.key = key;
    out.entries = entries;
    out.children.clear();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!*it)
            continue;
        ZRef<SKeyData> copy = new SKeyData();
        (*it)->CopyTo(*copy);
        out.children.push_back(copy);
    }
}

std::u16string LowerKeyText(std::u16string_view text)
{
    std::u16string s(text);
    for (char16_t& c : s)
        if (c < 0xD800)
            c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

CKeyDataIndex& CKeyDataIndex::Instance()
{
    static CKeyDataIndex index;
    return index;
}

void CKeyDataIndex::SetNames(std::vector<SName> names)
{
    std::vector<std::pair<std::u16string, std::int32_t>> sorted;
    std::map<std::int32_t, std::pair<std::u16string, std::u16string>> byId;
    for (SName& n : names) {
        sorted.emplace_back(LowerKeyText(n.display), n.id);
        byId[n.id] = {std::move(n.display), std::move(n.full)};
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::lock_guard g(m_lock);
    m_names = std::move(sorted);
    m_byId = std::move(byId);
    m_root = new SKeyData();
    m_ready = true;
}

bool CKeyDataIndex::Names(std::int32_t id, std::u16string& display, std::u16string& full)
{
    std::lock_guard g(m_lock);
    auto it = m_byId.find(id);
    if (it == m_byId.end())
        return false;
    display = it->second.first;
    full = it->second.second;
    return true;
}

void CKeyDataIndex::Clear()
{
    std::lock_guard g(m_lock);
    m_names.clear();
    m_byId.clear();
    m_root = nullptr;
    m_ready = false;
}

bool CKeyDataIndex::IsReady()
{
    std::lock_guard g(m_lock);
    return m_ready;
}

size_t CKeyDataIndex::NameCount()
{
    std::lock_guard g(m_lock);
    return m_names.size();
}

void CopyKeyIndex(CKeyDataIndex& index, std::u16string_view text, SKeyData& out)
{
    std::lock_guard g(index.m_lock);
    SKeyData* root = index.m_root.get();
    if (!root || !index.m_ready || text.find(root->key) == std::u16string_view::npos)
        return;
    std::u16string key(text);
    bool known = key.empty() || std::any_of(root->children.begin(), root->children.end(),
                                            [&](ZRef<SKeyData> const& c) { return c->key == key; });
    if (!known) {
        ZRef<SKeyData> node = new SKeyData();
        node->key = key;
        auto from = std::lower_bound(index.m_names.begin(), index.m_names.end(), key,
                                     [](auto const& n, std::u16string const& k) { return n.first < k; });
        for (auto it = from; it != index.m_names.end() && it->first.compare(0, key.size(), key) == 0; ++it)
            node->entries.push_back(it->second);
        root->children.push_back(node);
        if (root->children.size() > CKeyDataIndex::kKeptNodes)
            root->children.pop_front();
    }
    root->CopyTo(out);
}
