// The localized string table: file, transfer bookkeeping, look-ups.
#include "client/core/app/stringtable.h"

#include "client/core/app/nation.h"
#include "client/core/app/userfiles.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zfilter.h"

#include <algorithm>

namespace {
// Set by the first transfer of the process and never cleared: only that
// transfer empties the table.
bool g_transferStarted = false;

// The table grows past 24 of its first 31 buckets; a transfer announcing
// its size gets that many buckets at once.
constexpr std::int32_t kLoadFactor = 100;
// The bucket count a transfer may ask for: the total comes from the
// server, and a table of a billion buckets would end the client.
constexpr std::uint32_t kMaxTransferBuckets = 1u << 20;

} // namespace

std::u16string CStringTable::FileNameForNation(int nation)
{
    switch (nation) {
    case 4: return u"stringtable_en.dat";
    case 5: return u"stringtable_th.dat";
    case 6: return u"stringtable_vt.dat";
    case 7: return u"stringtable_id.dat";
    case 3: return u"stringtable_jp.dat";
    default: return kSavedFileName;
    }
}

void CStringTable::LoadFile()
{
    table.RemoveAll();
    const std::u16string path = FindDataFile(FileNameForNation(GetNationCode()));
    if (path.empty())
        return;
    std::vector<unsigned char> bytes;
    if (ReadDataFileBytes(path, bytes))
        LoadBytes(bytes.data(), bytes.size());
}

bool CStringTable::LoadBytes(unsigned char const* data, std::size_t size)
{
    // An array stream of size 0 would be unbounded: an empty file is a
    // short one.
    if (size == 0 || size > 0x7FFFFFF0u)
        return false;
    ZArrayStream stream(const_cast<unsigned char*>(data), static_cast<std::uint32_t>(size));
    ZDataFilter in(&stream, ZFilter::kReading);
    try {
        count = in.ReadCompactInt();
        // Room for the announced pairs at once, as many as the bytes can
        // hold (two bytes a pair at least), instead of growing through every
        // doubling on the way.
        const std::size_t room = std::min<std::size_t>(count > 0 ? static_cast<std::size_t>(count) : 0, size / 2);
        if (room > table.GetThreshold())
            table.ResizeTable(static_cast<std::uint32_t>(std::min<std::size_t>(room * 128 / kLoadFactor + 1, kMaxTransferBuckets)));
        // A negative count reads nothing; ReadString refuses a negative
        // length. Either way what was read stays.
        for (std::int32_t i = 0; i < count; ++i) {
            ZXString<char16_t> source = in.ReadString();
            ZXString<char16_t> translation = in.ReadString();
            table.SetAt(source, translation);
        }
        return count >= 0;
    } catch (ZException const&) {
        return false;
    }
}

void CStringTable::BeginTransfer(std::uint32_t total)
{
    if (g_transferStarted)
        return;
    count = 0;
    table.RemoveAll();
    // A transfer announcing no pairs still leaves a table to search.
    table.ResizeTable(std::clamp<std::uint32_t>(total, 1, kMaxTransferBuckets));
    table.SetLoadFactor(kLoadFactor);
    g_transferStarted = true;
}

void CStringTable::TakeTransferredPair(ZXString<char16_t> const& source, ZXString<char16_t> const& translation)
{
    received.AddTail(OBLocalString {source, translation});
    table.SetAt(source, translation);
    ++count;
}

void CStringTable::FinishChunk(std::uint32_t total)
{
    if (count < 0 || static_cast<std::uint32_t>(count) != total)
        return;
    const std::vector<unsigned char> bytes = EncodePairs(count, received);
    // A failed save keeps the table as received; the next start reads the
    // previous file.
    ReplaceUserDataFile(kSavedFileName, bytes.data(), bytes.size());
}

std::vector<unsigned char> CStringTable::EncodePairs(std::int32_t n, ZList<OBLocalString> const& pairs)
{
    ZMemoryStream mem;
    {
        ZDataFilter out(&mem);
        out.WriteCompactInt(n);
        for (OBLocalString const& p : pairs) {
            out.WriteString(p.source);
            out.WriteString(p.translation);
        }
        out.Flush(1);
    }
    std::vector<unsigned char> bytes(mem.GetLength());
    mem.Seek(0, 0);
    if (!bytes.empty())
        mem.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

ZXString<char16_t> CStringTable::Translate(ZXString<char16_t> const& source) const
{
    if (source.IsEmpty())
        return source;
    if (ZXString<char16_t> const* t = table.Lookup(source))
        return *t;
    return source;
}

ZXString<char16_t> CStringTable::LookupCached(char16_t const* literal)
{
    if (!literal || !*literal)
        return {};
    if (ZXString<char16_t> const* c = cache.Lookup(literal))
        return *c;
    if (ZXString<char16_t> const* t = table.Lookup(ZXString<char16_t>(literal))) {
        cache.SetAt(literal, *t);
        return *t;
    }
    return ZXString<char16_t>(literal);
}

void CStringTable::ResetTransferFlagForTesting() { g_transferStarted = false; }
