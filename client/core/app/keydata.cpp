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

namespace {

// What towlower makes of c. ASCII characters other than the capitals are
// their own lower case in every locale; the rest go through towlower.
char16_t LowerKeyChar(char16_t c)
{
    if ((c < 0x80 && (c < u'A' || c > u'Z')) || c >= 0xD800)
        return c;
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

} // namespace

std::u16string LowerKeyText(std::u16string_view text)
{
    std::u16string s(text);
    for (char16_t& c : s)
        c = LowerKeyChar(c);
    return s;
}

CKeyDataIndex& CKeyDataIndex::Instance()
{
    // Never destroyed: the static data store that fills it on its first
    // load is deleted at exit by its singleton holder's handler, which was
    // registered before the index was made and so runs after a static
    // index's destructor; the store's destructor still drops its names.
    static CKeyDataIndex* index = new CKeyDataIndex;
    return *index;
}

void CKeyDataIndex::CNames::Reserve(std::size_t names, std::size_t chars)
{
    m_entries.reserve(names);
    m_text.reserve(chars);
}

void CKeyDataIndex::CNames::Add(std::u16string_view display, std::int32_t id,
                                std::initializer_list<std::u16string_view> full)
{
    SEntry e {};
    e.id = id;
    e.display = static_cast<std::uint32_t>(m_text.size());
    e.displayLength = static_cast<std::uint32_t>(display.size());
    m_text += display;
    e.full = static_cast<std::uint32_t>(m_text.size());
    for (std::u16string_view part : full)
        m_text += part;
    e.fullLength = static_cast<std::uint32_t>(m_text.size() - e.full);
    m_entries.push_back(e);
}

void CKeyDataIndex::SetNames(std::vector<SName> names)
{
    CNames all;
    for (SName const& n : names)
        all.Add(n.display, n.id, {n.full});
    SetNames(std::move(all));
}

CKeyDataIndex::SSorted CKeyDataIndex::Sort(CNames const& names)
{
    const std::u16string_view given(names.m_text);
    std::size_t chars = 0;
    for (CNames::SEntry const& e : names.m_entries)
        chars += e.displayLength;
    SSorted out;
    out.keyText.reserve(chars);
    out.keys.reserve(names.m_entries.size());
    out.byId.reserve(names.m_entries.size());
    for (CNames::SEntry const& e : names.m_entries) {
        SKey k {0, static_cast<std::uint32_t>(out.keyText.size()), e.displayLength, e.id};
        for (char16_t c : given.substr(e.display, e.displayLength))
            out.keyText.push_back(LowerKeyChar(c));
        for (std::uint32_t i = 0; i < 4; ++i)
            k.head = k.head << 16 | (i < k.length ? out.keyText[k.at + i] : 0);
        out.keys.push_back(k);
        out.byId.emplace_back(e.id, static_cast<std::uint32_t>(out.byId.size()));
    }
    // Equal texts keep the order given (their place in the text).
    const std::u16string_view text(out.keyText);
    std::sort(out.keys.begin(), out.keys.end(), [text](SKey const& a, SKey const& b) {
        if (a.head != b.head)
            return a.head < b.head;
        const int order = text.substr(a.at, a.length).compare(text.substr(b.at, b.length));
        return order != 0 ? order < 0 : a.at < b.at;
    });
    // One entry per id: the last given.
    std::sort(out.byId.begin(), out.byId.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.byId.size(); ++i)
        if (i + 1 == out.byId.size() || out.byId[i + 1].first != out.byId[i].first)
            out.byId[kept++] = out.byId[i];
    out.byId.resize(kept);
    return out;
}

void CKeyDataIndex::Adopt(CNames names, SSorted sorted)
{
    m_fill = nullptr;
    m_fillOwner = nullptr;
    m_names = std::move(names);
    m_keyText = std::move(sorted.keyText);
    m_keys = std::move(sorted.keys);
    m_byId = std::move(sorted.byId);
    m_root = new SKeyData();
    m_ready = true;
}

void CKeyDataIndex::FillIfLater()
{
    if (!m_fill)
        return;
    CNames names;
    m_fill(names);
    SSorted sorted = Sort(names);
    Adopt(std::move(names), std::move(sorted));
}

void CKeyDataIndex::SetNames(CNames names)
{
    SSorted sorted = Sort(names);
    std::lock_guard g(m_lock);
    Adopt(std::move(names), std::move(sorted));
}

void CKeyDataIndex::SetNamesLater(const void* owner, std::function<void(CNames&)> fill)
{
    std::lock_guard g(m_lock);
    Empty();
    m_fill = std::move(fill);
    m_fillOwner = owner;
}

void CKeyDataIndex::DropNamesLater(const void* owner)
{
    std::lock_guard g(m_lock);
    if (m_fill && m_fillOwner == owner) {
        m_fill = nullptr;
        m_fillOwner = nullptr;
    }
}

bool CKeyDataIndex::Names(std::int32_t id, std::u16string& display, std::u16string& full)
{
    std::lock_guard g(m_lock);
    FillIfLater();
    auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id, [](auto const& e, std::int32_t k) { return e.first < k; });
    if (it == m_byId.end() || it->first != id)
        return false;
    CNames::SEntry const& e = m_names.m_entries[it->second];
    const std::u16string_view text(m_names.m_text);
    display = text.substr(e.display, e.displayLength);
    full = text.substr(e.full, e.fullLength);
    return true;
}

void CKeyDataIndex::Clear()
{
    std::lock_guard g(m_lock);
    Empty();
}

void CKeyDataIndex::Empty()
{
    m_fill = nullptr;
    m_fillOwner = nullptr;
    m_names = CNames {};
    m_keyText.clear();
    m_keys.clear();
    m_byId.clear();
    m_root = nullptr;
    m_ready = false;
}

bool CKeyDataIndex::IsReady()
{
    std::lock_guard g(m_lock);
    return m_ready || m_fill;
}

size_t CKeyDataIndex::NameCount()
{
    std::lock_guard g(m_lock);
    FillIfLater();
    return m_keys.size();
}

void CopyKeyIndex(CKeyDataIndex& index, std::u16string_view text, SKeyData& out)
{
    std::lock_guard g(index.m_lock);
    index.FillIfLater();
    SKeyData* root = index.m_root.get();
    if (!root || !index.m_ready || text.find(root->key) == std::u16string_view::npos)
        return;
    std::u16string key(text);
    bool known = key.empty() || std::any_of(root->children.begin(), root->children.end(),
                                            [&](ZRef<SKeyData> const& c) { return c->key == key; });
    if (!known) {
        ZRef<SKeyData> node = new SKeyData();
        node->key = key;
        auto from = std::lower_bound(index.m_keys.begin(), index.m_keys.end(), std::u16string_view(key),
                                     [&index](auto const& n, std::u16string_view k) { return index.KeyOf(n) < k; });
        for (auto it = from; it != index.m_keys.end() && index.KeyOf(*it).starts_with(key); ++it)
            node->entries.push_back(it->id);
        root->children.push_back(node);
        if (root->children.size() > CKeyDataIndex::kKeptNodes)
            root->children.pop_front();
    }
    root->CopyTo(out);
}
