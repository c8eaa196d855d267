#include "client/core/framework/zxstring.h"

#include "client/core/framework/zmemory.h"

#include <cstring>
#include <string>

namespace {

template <class T>
ZPool& StringPool() noexcept
{
    if constexpr (sizeof(T) == 2)
        return ZGetWideStringPool();
    else
        return ZGetNarrowStringPool();
}

template <class T>
constexpr int kMaxChars = ZXString<T>::kMaxLength;

template <class T>
int Measure(const T* s) noexcept
{
    if (!s)
        return 0;
    const T* e = s;
    while (*e)
        ++e;
    std::ptrdiff_t n = e - s;
    return n > kMaxChars<T> ? kMaxChars<T> : static_cast<int>(n);
}

template <class T>
int MeasureBounded(const T* s, int cap) noexcept
{
    int n = 0;
    while (n < cap && s[n])
        ++n;
    return n;
}

template <class T>
constexpr unsigned Unit(T c) noexcept
{
    return static_cast<std::make_unsigned_t<T>>(c);
}

template <class T>
bool IsBlank(T c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

template <class T>
const T* ZXString<T>::EmptyChars() noexcept
{
    static const T empty[1] = {0};
    return empty;
}

template <class T>
bool ZXString<T>::Aliases(const T* s) const noexcept
{
    if (!m_p || !s)
        return false;
    auto a = reinterpret_cast<std::uintptr_t>(s);
    auto b = reinterpret_cast<std::uintptr_t>(m_p);
    return a >= b && a <= b + static_cast<std::uintptr_t>(Hdr()->cap) * sizeof(T);
}

template <class T>
int ZXString<T>::GetRefCount() const noexcept
{
    return m_p ? __atomic_load_n(&Hdr()->ref, __ATOMIC_RELAXED) : 0;
}

template <class T>
T* ZXString<T>::GetBuffer(int n, bool keep)
{
    if (n < 0)
        n = 0;
    if (m_p)
    {
        Header* h = Hdr();
        if (__atomic_load_n(&h->ref, __ATOMIC_ACQUIRE) <= 1 && h->cap >= n)
        {
            h->ref = -1;
            return m_p;
        }
    }
    const int oldChars = GetLength();
    const int cap = n > oldChars ? n : oldChars;
    if (cap > kMaxChars<T>)
        ZFatalOutOfMemory(static_cast<std::size_t>(cap) * sizeof(T));
    auto* h = static_cast<Header*>(
        StringPool<T>().Alloc(sizeof(Header) + (static_cast<std::size_t>(cap) + 1) * sizeof(T)));
    h->ref = -1;
    h->cap = cap;
    T* p = reinterpret_cast<T*>(h + 1);
    if (keep && m_p)
    {
        std::memcpy(p, m_p, (static_cast<std::size_t>(oldChars) + 1) * sizeof(T));
        h->len = oldChars * static_cast<int>(sizeof(T));
    }
    else
    {
        h->len = 0;
        p[0] = 0;
    }
    ReleaseData();
    m_p = p;
    return p;
}

template <class T>
void ZXString<T>::ReleaseBuffer(int n)
{
    if (!m_p)
        return;
    Header* h = Hdr();
    if (n < 0)
        n = MeasureBounded(m_p, h->cap);
    else if (n > h->cap)
        n = h->cap;
    m_p[n] = 0;
    h->len = n * static_cast<int>(sizeof(T));
    __atomic_store_n(&h->ref, 1, __ATOMIC_RELEASE);
}

template <class T>
void ZXString<T>::ReleaseData() noexcept
{
    if (!m_p)
        return;
    Header* h = Hdr();
    m_p = nullptr;
    if (__atomic_sub_fetch(&h->ref, 1, __ATOMIC_ACQ_REL) <= 0)
        StringPool<T>().Free(h);
}

template <class T>
void ZXString<T>::Assign(const T* s, int n)
{
    if (!s)
    {
        ReleaseData();
        return;
    }
    if (n < 0)
        n = Measure(s);
    if (Aliases(s))
    {
        ZXString copy(s, n);
        *this = static_cast<ZXString&&>(copy);
        return;
    }
    T* p = GetBuffer(n, false);
    std::memcpy(p, s, static_cast<std::size_t>(n) * sizeof(T));
    ReleaseBuffer(n);
}

template <class T>
ZXString<T>& ZXString<T>::operator=(const ZXString& o)
{
    if (this == &o)
        return *this;
    if (!o.m_p)
    {
        ReleaseData();
        return *this;
    }
    Header* oh = o.Hdr();
    if (__atomic_load_n(&oh->ref, __ATOMIC_ACQUIRE) < 0)
    {
        // A locked buffer is owned by one string only: copy its characters.
        Assign(o.m_p, MeasureBounded(o.m_p, oh->cap));
        return *this;
    }
    if (oh->len == 0)
    {
        ReleaseData();
        return *this;
    }
    __atomic_add_fetch(&oh->ref, 1, __ATOMIC_RELAXED);
    ReleaseData();
    m_p = o.m_p;
    return *this;
}

template <class T>
ZXString<T>& ZXString<T>::operator=(ZXString&& o) noexcept
{
    if (this != &o)
    {
        ReleaseData();
        m_p = o.m_p;
        o.m_p = nullptr;
    }
    return *this;
}

template <class T>
int ZXString<T>::Compare(const T* s) const noexcept
{
    const T* a = c_str();
    const T* b = s ? s : EmptyChars();
    for (;; ++a, ++b)
    {
        if (*a != *b)
            return Unit(*a) < Unit(*b) ? -1 : 1;
        if (!*a)
            return 0;
    }
}

template <class T>
bool ZXString<T>::Equals(const ZXString& o) const noexcept
{
    if (m_p == o.m_p)
        return true;
    if (!m_p || !o.m_p)
        return false;
    const int len = Hdr()->len;
    return len == o.Hdr()->len && std::memcmp(m_p, o.m_p, static_cast<std::size_t>(len)) == 0;
}

template <class T>
std::uint32_t ZXString<T>::Hash() const noexcept
{
    std::uint32_t h = 0;
    const int n = GetLength();
    for (int i = 0; i < n; ++i)
        h = h * 32 + Unit(m_p[i]) + 1;
    return h;
}

template <class T>
int ZXString<T>::Find(const T* s, int start) const noexcept
{
    const int len = GetLength();
    const bool needleEmpty = !s || !*s;
    if (!m_p)
        return needleEmpty ? 0 : -1;
    if (needleEmpty)
        return len;
    if (start < 0)
        start = 0;
    const int n = Measure(s);
    for (int i = start; i + n <= len; ++i)
        if (m_p[i] == s[0] && std::memcmp(m_p + i, s, static_cast<std::size_t>(n) * sizeof(T)) == 0)
            return i;
    return -1;
}

template <class T>
int ZXString<T>::Find(T ch, int start) const noexcept
{
    if (!m_p)
        return ch == 0 ? 0 : -1;
    const int len = GetLength();
    if (start < 0)
        start = 0;
    for (int i = start; i <= len; ++i)
        if (m_p[i] == ch)
            return i;
    return -1;
}

template <class T>
int ZXString<T>::ReverseFind(T ch) const noexcept
{
    if (!m_p)
        return ch == 0 ? 0 : -1;
    for (int i = GetLength(); i >= 0; --i)
        if (m_p[i] == ch)
            return i;
    return -1;
}

template <class T>
ZXString<T> ZXString<T>::Mid(int from, int to) const
{
    const int len = GetLength();
    if (to < 0 || to > len)
        to = len;
    if (from < 0)
        from = 0;
    ZXString r;
    if (from < to)
        r.Assign(m_p + from, to - from);
    return r;
}

template <class T>
ZXString<T> ZXString<T>::Right(int n) const
{
    const int len = GetLength();
    return Mid(n >= len ? 0 : len - n, -1);
}

template <class T>
ZXString<T> ZXString<T>::Concat(const T* a, int na, const T* b, int nb)
{
    if (na < 0)
        na = Measure(a);
    if (nb < 0)
        nb = Measure(b);
    ZXString r;
    if (!a)
        na = 0;
    if (!b)
        nb = 0;
    if (na + nb == 0)
        return r;
    if (static_cast<long long>(na) + nb > kMaxChars<T>)
        ZFatalOutOfMemory((static_cast<std::size_t>(na) + nb) * sizeof(T));
    T* p = r.GetBuffer(na + nb, false);
    if (na)
        std::memcpy(p, a, static_cast<std::size_t>(na) * sizeof(T));
    if (nb)
        std::memcpy(p + na, b, static_cast<std::size_t>(nb) * sizeof(T));
    r.ReleaseBuffer(na + nb);
    return r;
}

template <class T>
ZXString<T>& ZXString<T>::Append(const T* s, int n)
{
    if (!s)
        return *this;
    if (n < 0)
        n = Measure(s);
    if (n == 0)
        return *this;
    if (IsEmpty())
    {
        Assign(s, n);
        return *this;
    }
    if (Aliases(s))
    {
        ZXString copy(s, n);
        return Append(copy.m_p, n);
    }
    const int len = GetLength();
    const long long need = static_cast<long long>(len) + n;
    if (need > kMaxChars<T>)
        ZFatalOutOfMemory(static_cast<std::size_t>(need) * sizeof(T));
    long long cap = Hdr()->cap > 0 ? Hdr()->cap : 1;
    while (cap < need)
        cap *= 2;
    if (cap > kMaxChars<T>)
        cap = kMaxChars<T>;
    T* p = GetBuffer(static_cast<int>(cap), true);
    std::memcpy(p + len, s, static_cast<std::size_t>(n) * sizeof(T));
    ReleaseBuffer(static_cast<int>(need));
    return *this;
}

template <class T>
ZXString<T>& ZXString<T>::FormatArgs(const T* fmt, const ZFormatArg* args, std::size_t count)
{
    T local[256];
    std::size_t n = ZFormatTo(local, 256, fmt, args, count);
    if (n < 256)
    {
        Assign(local, static_cast<int>(n));
        return *this;
    }
    if (n > static_cast<std::size_t>(kMaxChars<T>))
        ZFatalOutOfMemory(n * sizeof(T));
    ZXString r;
    T* p = r.GetBuffer(static_cast<int>(n), false);
    ZFormatTo(p, n + 1, fmt, args, count);
    r.ReleaseBuffer(static_cast<int>(n));
    return *this = static_cast<ZXString&&>(r);
}

template <class T>
void ZXString<T>::TrimRight()
{
    const int len = GetLength();
    if (len == 0 || !IsBlank(m_p[len - 1]))
        return;
    int keep = len;
    while (keep > 0 && IsBlank(m_p[keep - 1]))
        --keep;
    if (keep == 0)
    {
        ReleaseData();
        return;
    }
    GetBuffer(len, true);
    ReleaseBuffer(keep);
}

template <class T>
void ZXString<T>::TrimLeft()
{
    const int len = GetLength();
    if (len == 0 || !IsBlank(m_p[0]))
        return;
    int skip = 0;
    while (skip < len && IsBlank(m_p[skip]))
        ++skip;
    if (skip == len)
    {
        ReleaseData();
        return;
    }
    T* p = GetBuffer(len, true);
    std::memmove(p, p + skip, static_cast<std::size_t>(len - skip) * sizeof(T));
    ReleaseBuffer(len - skip);
}

template <class T>
void ZXString<T>::MakeLower()
{
    const int len = GetLength();
    int i = 0;
    while (i < len && !(m_p[i] >= 'A' && m_p[i] <= 'Z'))
        ++i;
    if (i == len)
        return;
    T* p = GetBuffer(len, true);
    for (; i < len; ++i)
        if (p[i] >= 'A' && p[i] <= 'Z')
            p[i] = static_cast<T>(p[i] + ('a' - 'A'));
    ReleaseBuffer(len);
}

template <class T>
void ZXString<T>::PutBackslash(int index)
{
    const int len = GetLength();
    if (index < 0 || index >= len)
        return;
    T* p = GetBuffer(len, true);
    p[index] = '\\';
    ReleaseBuffer(len);
}

template <class T>
int ZXString<T>::ReplaceAll(const T* find, const T* replacement)
{
    if (!find || !*find || IsEmpty())
        return 0;
    const int nf = Measure(find);
    const int nr = Measure(replacement);
    int count = 0;
    std::basic_string<T> out;
    int from = 0;
    for (int at = Find(find, 0); at >= 0; at = Find(find, from))
    {
        out.append(m_p + from, static_cast<std::size_t>(at - from));
        if (nr)
            out.append(replacement, static_cast<std::size_t>(nr));
        from = at + nf;
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(m_p + from, static_cast<std::size_t>(GetLength() - from));
    if (out.size() > static_cast<std::size_t>(kMaxChars<T>))
        ZFatalOutOfMemory(out.size() * sizeof(T));
    Assign(out.data(), static_cast<int>(out.size()));
    if (out.empty())
        ReleaseData();
    return count;
}

namespace {

template <class T>
int ToIntImpl(const T* s) noexcept
{
    if (!s)
        return 0;
    const bool signedForm = s[0] == '-';
    // Leading white space, an optional sign, then decimal digits; values
    // out of range saturate as the C library's conversions do.
    while (*s == ' ' || (*s >= 9 && *s <= 13))
        ++s;
    bool neg = false;
    if (*s == '+' || *s == '-')
        neg = *s++ == '-';
    std::uint64_t v = 0;
    bool over = false;
    for (; *s >= '0' && *s <= '9'; ++s)
    {
        v = v * 10 + static_cast<unsigned>(*s - '0');
        if (v > 0xFFFFFFFFull)
        {
            over = true;
            v = 0xFFFFFFFFull;
        }
    }
    if (signedForm)
    {
        if (neg)
            return over || v > 0x80000000ull ? INT32_MIN : static_cast<int>(-static_cast<long long>(v));
        return over || v > 0x7FFFFFFFull ? INT32_MAX : static_cast<int>(v);
    }
    std::uint32_t u = over ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
    if (neg && !over)
        u = 0u - u;
    return static_cast<int>(u);
}

} // namespace

template <class T>
int ZXString<T>::ToInt() const noexcept
{
    return ToIntImpl(m_p);
}

int WStrToInt(const char16_t* s) noexcept { return ToIntImpl(s); }

template class ZXString<char>;
template class ZXString<char16_t>;
