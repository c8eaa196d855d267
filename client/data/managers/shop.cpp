// The shop catalogue: product records, the catalogue section's reader, the
// cache file and the catalogue CRC, and message 85's catalogue kind.
#include "client/data/managers/shop.h"

#include "client/core/app/apppath.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/crypto/crc32.h"
#include "client/core/framework/zexception.h"
#include "client/net/clientsocket.h"
#include "client/net/netsettings.h"
#include "platform/paths/paths.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Bucket count for the catalogue's hash maps, including the inner map built for each category
// group.
constexpr std::uint32_t kBuckets = 31;

// Assembles the value byte by byte, so the source needs no alignment and the host's byte order
// does not matter.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p)
{
    // Each byte is widened before its shift; a plain int would overflow for a high byte of 0x80 or
    // more. The bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
SYSTEMTIME TimeAt(const std::uint8_t* p)
{
    SYSTEMTIME t {};
    // The stream holds eight 16-bit values in SYSTEMTIME's own order, with the day of the week
    // between month and day.
    WORD* f[8] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond, &t.wMilliseconds};
    for (int i = 0; i < 8; ++i)
        *f[i] = Le16(p + 2 * i);
    return t;
}

// A list count of the catalogue: 0 or less means none. A count the bytes
// left cannot hold, at `minBytes` each, is short data.
std::uint32_t ReadListCount(CInPacket& in, std::uint32_t minBytes)
{
    // The count is read twice: once for its sign, then again from this position by the bounded
    // read.
    const std::uint32_t at = in.GetReadPos();
    // The signed comparison turns 0xFFFFFFFF into -1 and so into an empty list. The four count
    // bytes stay consumed, which leaves the reader at the next list.
    if (static_cast<std::int32_t>(in.ReadU32()) <= 0)
        return 0;
    in.SetReadPos(at);
    return in.ReadBoundedCount(4, minBytes);
}

// Most product texts are empty: those skip the string's construction.
void ReadText(CInPacket& in, ZXStringW& out)
{
    // Looks at the length first. A text with content is read again from here, because ReadString
    // expects its own length prefix.
    const std::uint32_t at = in.GetReadPos();
    if (in.ReadU16() == 0) {
        // The target may hold an older text, which an empty one must replace.
        if (!out.IsEmpty())
            out = ZXStringW();
        return;
    }
    in.SetReadPos(at);
    out = in.ReadString();
}

// The smallest size a record can have on the wire, with each string counted as its two-byte length
// alone. These minimums must follow the reads in ReadCatalogueBlocks: one that is too large would
// refuse a valid list.
constexpr std::uint32_t kProductMinBytes = OBItemInfo::kBlockBytes + 2 * (OBItemInfo::kTexts - 1);
constexpr std::uint32_t kAccessoryBytes = 4 + 3 * 2 + 2 + 2 * OBAccessoryItemInfo::kValues;
constexpr std::uint32_t kCategoryMinBytes = 4 + 2 + 4 + 4 + 4 + 16;
constexpr std::uint32_t kPackageMinBytes = 4 + 1;
// Adds up to 68 bytes, the size OBADInfo::Read takes when both of its strings are empty.
constexpr std::uint32_t kAdMinBytes = 4 + 4 + 2 + 4 + 4 + 16 + 16 + 16 + 2;
constexpr std::uint32_t kRecommendBytes = 8;

void ReadRecommendations(CInPacket& in, std::vector<ZList<SShopRecommend>>& lists)
{
    lists.clear();
    // Each inner list takes at least its own four-byte count, hence the minimum of 4. An inner
    // list without entries still keeps its place, so the positions of the others do not shift.
    lists.resize(ReadListCount(in, 4));
    for (ZList<SShopRecommend>& list : lists) {
        const std::uint32_t n = ReadListCount(in, kRecommendBytes);
        for (std::uint32_t i = 0; i < n; ++i) {
            SShopRecommend r;
            r.a = in.ReadU32();
            r.b = in.ReadU32();
            list.AddTail(r);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Products

void OBItemInfo::Read(CInPacket& in)
{
    std::uint8_t fixed[kBlockBytes];
    in.ReadBytes(fixed, kBlockBytes);
    ReadAfterBlock(fixed, in);
}

// Takes the fixed block separately, so that ReadCatalogueBlocks can learn the key from it before
// the texts are read. The stream must stand just behind the block.
void OBItemInfo::ReadAfterBlock(const std::uint8_t* fixed, CInPacket& in)
{
    // The raw block is kept because Write sends it back unchanged. Changing a derived field such
    // as saleState afterwards does not change what is written.
    std::memcpy(block, fixed, kBlockBytes);
    ReadTexts(in);
    key = static_cast<std::int32_t>(Le32(block));
    itemCode = static_cast<std::int32_t>(Le32(block + 4));
    // The two times take 16 bytes each: 24 to 39 for the start and 40 to 55 for the end.
    saleStart = TimeAt(block + 24);
    saleEnd = TimeAt(block + 40);
    saleState = static_cast<char16_t>(Le16(block + 88));
    kind = static_cast<char16_t>(Le16(block + 96));
    // The units a purchase grants: any makes the item spent by count.
    countBased = Le32(block + kQuantityAt) != 0;
    type = Le16(block + kOwnerAt);
    equipmentKind = static_cast<std::int32_t>(Le32(block + kAccessoryKindAt));
}

void OBItemInfo::ReadTexts(CInPacket& in)
{
    // The unsent text has no bytes in the stream, not even a length. Reading it would take the
    // next text's bytes and shift those after it.
    for (int i = 0; i < kTexts; ++i)
        if (i != kUnsentText)
            ReadText(in, texts[i]);
    name = texts[0];
    iconName = texts[5];
    iconName2 = texts[6];
    placeOfUse = texts[kPlaceOfUseText];
}

// Must skip the same text, in the same order, as ReadTexts, or a written product could not be read
// back.
void OBItemInfo::WriteTexts(CSendPacket& out) const
{
    for (int i = 0; i < kTexts; ++i)
        if (i != kUnsentText)
            out.WriteString(texts[i]);
}

void OBItemInfo::Write(CSendPacket& out) const
{
    out.WriteBytes(block, kBlockBytes);
    WriteTexts(out);
}

bool OBItemInfo::IsOnSale(const SYSTEMTIME& serverNow) const
{
    // The end is exclusive: at saleEnd itself the difference is 0 and the sale is over. saleStart
    // is not looked at here.
    return saleState == u'O' && kind != u'M' && SystemTimeDiffSeconds(saleEnd, serverNow) > 0;
}

bool OBItemInfo::IsOnSale() const
{
    SYSTEMTIME now {};
    return IsOnSale(GetServerTime(now));
}

// A year of 0 marks a date that was never set. The date's distance from saleStart must be below
// kNewArrivalSeconds, and the item must be on sale at serverNow.
bool OBItemInfo::IsNewArrival(const SYSTEMTIME& date, const SYSTEMTIME& serverNow) const
{
    // A date before the start counts as new too.
    return IsOnSale(serverNow) && date.wYear != 0 && SystemTimeDiffSeconds(date, saleStart) < kNewArrivalSeconds;
}

bool OBItemInfo::IsNewArrival(const SYSTEMTIME& date) const
{
    SYSTEMTIME now {};
    return IsNewArrival(date, GetServerTime(now));
}

// Fills the derived fields from the ones read from the stream, so values3, values and raise must
// be set before the call.
void OBAccessoryItemInfo::DeriveEntry()
{
    // The kind is a signed 16-bit value.
    kind = static_cast<std::int16_t>(values3[kKindValue]);
    firstValue = values3[0];
    std::copy(values, values + kStats, bonus);
    active = raise;
}

// ---------------------------------------------------------------------------
// The catalogue's blocks

SShopCatalogue::SShopCatalogue()
{
    m_items.RebuildTable(kBuckets);
    m_accessories.RebuildTable(kBuckets);
    m_categories.RebuildTable(kBuckets);
    m_itemsByCategory.RebuildTable(kBuckets);
    m_packages.RebuildTable(kBuckets);
}

// The lists carry no markers, so their order and field widths here are the format itself. An
// exception part way leaves the target with whatever was read so far; LoadCatalogueFile therefore
// passes a separate object.
void ReadCatalogueBlocks(CInPacket& in, SShopCatalogue& into)
{
    into.m_items.RemoveAll();
    for (std::uint32_t n = ReadListCount(in, kProductMinBytes); n; --n) {
        // Filled in its place in the map: the catalogue's many texts are not
        // copied once more. A repeated id starts from a fresh record.
        std::uint8_t fixed[OBItemInfo::kBlockBytes];
        in.ReadBytes(fixed, sizeof fixed);
        const std::int32_t key = static_cast<std::int32_t>(Le32(fixed));
        // Has to be asked before GetOrAdd, which creates the entry and would make each key look
        // repeated.
        const bool repeated = into.m_items.Lookup(key) != nullptr;
        OBItemInfo& item = into.m_items.GetOrAdd(key);
        if (repeated)
            item = OBItemInfo();
        try {
            item.ReadAfterBlock(fixed, in);
        } catch (...) {
            into.m_items.RemoveKey(key); // no half product stays
            throw;
        }
    }

    into.m_accessories.RemoveAll();
    for (std::uint32_t n = ReadListCount(in, kAccessoryBytes); n; --n) {
        OBAccessoryItemInfo a;
        a.itemCode = in.ReadU32();
        for (std::uint16_t& v : a.values3)
            v = in.ReadU16();
        a.raise = in.ReadU8() != 0;
        a.limit = in.ReadU8() != 0;
        for (std::int16_t& v : a.values)
            v = static_cast<std::int16_t>(in.ReadU16());
        // Only now are the values it derives from complete.
        a.DeriveEntry();
        // Stored by item code, so a later record with the same code replaces the earlier one.
        into.m_accessories.SetAt(static_cast<std::int32_t>(a.itemCode), a);
    }

    into.m_categories.RemoveAll();
    for (std::uint32_t n = ReadListCount(in, kCategoryMinBytes); n; --n) {
        OBItemCategoryInfo c;
        c.id = in.ReadU32();
        c.name = in.ReadString();
        c.parent = in.ReadU32();
        c.second = in.ReadU32();
        in.ReadBytes(c.sort, sizeof c.sort);
        for (std::uint32_t& v : c.values)
            v = in.ReadU32();
        into.m_categories.SetAt(static_cast<std::int32_t>(c.id), c);
    }

    into.m_itemsByCategory.RemoveAll();
    for (std::uint32_t groups = ReadListCount(in, 4); groups; --groups) {
        OBCategoryItems inner;
        inner.RebuildTable(kBuckets);
        // A group does not name its category; the id comes from its entries, the last one
        // deciding. A group without entries is stored under 0.
        std::int32_t category = 0;
        for (std::uint32_t n = ReadListCount(in, 5 * 4); n; --n) {
            OBItemByCategory e;
            e.categoryId = in.ReadU32();
            e.productId = in.ReadU32();
            e.score = in.ReadU32();
            e.listed = in.ReadU32();
            e.weight = in.ReadU32();
            inner.SetAt(static_cast<std::int32_t>(e.productId), e);
            category = static_cast<std::int32_t>(e.categoryId);
        }
        into.m_itemsByCategory.SetAt(category, inner);
    }

    into.m_packages.RemoveAll();
    for (std::uint32_t n = ReadListCount(in, kPackageMinBytes); n; --n) {
        OBItemPackage p;
        p.productId = in.ReadU32();
        // This count is a single byte, so a package lists at most 255 products, four bytes each.
        for (std::uint32_t k = in.ReadBoundedCount(1, 4); k; --k)
            p.products.AddTail(static_cast<std::int32_t>(in.ReadU32()));
        into.m_packages.SetAt(static_cast<std::int32_t>(p.productId), p);
    }

    into.m_ads.RemoveAll();
    for (std::uint32_t n = ReadListCount(in, kAdMinBytes); n; --n) {
        OBADInfo ad;
        ad.Read(in);
        into.m_ads.AddTail(ad);
    }

    ReadRecommendations(in, into.m_recommendA);
    ReadRecommendations(in, into.m_recommendB);
}

void OBADInfo::Read(CInPacket& in)
{
    a = in.ReadU32();
    b = in.ReadU32();
    text = in.ReadString();
    c = in.ReadU32();
    d = in.ReadU32();
    // Both times are copied as raw 16-byte structures, so unlike TimeAt this relies on a
    // little-endian host.
    in.ReadBytes(&start, sizeof start);
    in.ReadBytes(&end, sizeof end);
    for (std::uint32_t& v : values)
        v = in.ReadU32();
    link = in.ReadString();
}

// The times are compared byte for byte, which includes the day of the week and the milliseconds.
// SYSTEMTIME is eight 16-bit fields without padding, so no stray bytes take part.
bool OBADInfo::operator==(const OBADInfo& o) const
{
    return a == o.a && b == o.b && text == o.text && c == o.c && d == o.d &&
           std::memcmp(&start, &o.start, sizeof start) == 0 && std::memcmp(&end, &o.end, sizeof end) == 0 &&
           std::equal(std::begin(values), std::end(values), std::begin(o.values)) && link == o.link;
}

std::uint32_t CatalogueSectionCrc(const CSendPacket& section)
{
    if (section.GetSections().empty())
        return 0;
    // The section's body as framed: its compressed-section table, then the
    // packed bytes (the cache file after its 6-byte header).
    ZSocketQueue pieces;
    section.Frame(pieces, 0, nullptr, false);
    std::uint32_t crc = 0;
    // The header may be spread over several pieces. With pieces of 4 and 10 bytes, the first is
    // skipped whole, 2 bytes of the second follow, and the checksum starts with the remaining 8.
    std::size_t skip = kHeaderSize;
    for (const ZSocketBuffer::Ref& piece : pieces) {
        const std::size_t from = std::min<std::size_t>(skip, piece->len);
        skip -= from;
        crc = Crc32Update(crc, piece->buf + from, piece->len - from);
    }
    return crc;
}

// ---------------------------------------------------------------------------
// The shop object

std::u16string GetCatalogueCachePath() { return GetUserDataFolder() + u"/" + CShop::kCacheFileName; }

CShop::CShop() : CShop(GetCatalogueCachePath()) {}

CShop::CShop(std::u16string cachePath) : m_cachePath(std::move(cachePath))
{
    // Only computes the checksum of the cached catalogue; the products stay unloaded until
    // OnCatalogue.
    LoadCatalogueFile(m_cachePath, true);
}

CShop::~CShop()
{
    // The global pointer may already name another shop's catalogue, which must stay. If it is this
    // one, it would dangle once the object is gone.
    if (GetItemCatalogue() == &m_itemCatalogue)
        SetItemCatalogue(nullptr);
    // Nothing taken this run: writing the empty section would replace a good
    // cache with an empty packet.
    if (!m_savedSection.GetSections().empty())
        SaveCatalogueFile(m_cachePath);
}

void CShop::OnCatalogue(CInPacket& in)
{
    // A nonzero first byte means that the catalogue is taken from the cache file. Zero means that
    // it follows in the message, and it is then saved for later runs.
    if (in.ReadU8() != 0) {
        LoadCatalogueFile(m_cachePath, false);
    } else {
        ReadCatalogue(in);
        SaveCatalogueFile(m_cachePath);
    }
    // Comes after either source has filled the maps, and before the catalogue is made available
    // through SetItemCatalogue.
    BuildProductLists();
    SetItemCatalogue(&m_itemCatalogue);
}

void CShop::ReadCatalogue(CInPacket& in)
{
    // The mutex is recursive because GetCatalogueCrc takes it again further down.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    CSendPacket copy;
    // Keeps the section in its packed form, which the checksum and the cache file are made from;
    // the unpacked data would not give the same bytes.
    copy.CopyCompressedSection(in);
    CInPacket section;
    in.ReadCompressedSection(section); // none at the read position: nothing changes
    m_savedSection = copy;
    GetCatalogueCrc();
    ReadCatalogueBlocks(section, *this);
}

std::uint32_t CShop::GetCatalogueCrc()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Computed anew from m_savedSection on each call, so callers run it after replacing that
    // section.
    m_catalogueCrc = CatalogueSectionCrc(m_savedSection);
    return m_catalogueCrc;
}

bool CShop::SaveCatalogueFile(const std::u16string& path)
{
    std::vector<std::uint8_t> bytes;
    {
        // The lock covers only the gathering of the bytes. The file is written after its release,
        // so a slow disk does not hold up other users of the shop.
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        ZSocketQueue pieces;
        // The file is a complete framed packet, header included, which lets LoadCatalogueFile feed
        // it through the ordinary packet reader.
        m_savedSection.Frame(pieces, 0, nullptr, false);
        for (const ZSocketBuffer::Ref& piece : pieces)
            bytes.insert(bytes.end(), piece->buf, piece->buf + piece->len);
    }
    if (ReplaceFileWhole(PosixPath(path), bytes.data(), bytes.size()))
        return true;
    LogError("[CShop::SaveCatalogueFile] cannot write %s", PosixPath(path).c_str());
    return false;
}

// Returns the catalogue's checksum, or 0 when the file is absent, too large, incomplete or
// damaged. With verifyOnly just m_catalogueCrc changes; otherwise the products and the saved
// section are replaced too.
std::uint32_t CShop::LoadCatalogueFile(const std::u16string& path, bool verifyOnly)
{
    // The largest file a section the packet layer accepts can make.
    constexpr std::uint64_t kMaxFileBytes = kMaxSectionSize + 64;
    std::ifstream file(PosixPath(path), std::ios::binary);
    if (!file)
        return 0;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4096);
    char piece[CShop::kFeedPiece];
    // The last piece is usually short: read then reports failure, yet gcount still tells how many
    // bytes arrived.
    while (file.read(piece, sizeof piece) || file.gcount() > 0) {
        bytes.insert(bytes.end(), piece, piece + file.gcount());
        // Checked after each piece, so an oversized file is given up early and not read into
        // memory whole.
        if (bytes.size() > kMaxFileBytes) {
            LogError("[CShop::LoadCatalogueFile] %s is too large", PosixPath(path).c_str());
            return 0;
        }
    }

    CInPacket packet;
    for (std::size_t at = 0; at < bytes.size(); at += kFeedPiece) {
        const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(kFeedPiece, bytes.size() - at));
        ZSocketBuffer::Ref node = ZSocketBuffer::Alloc(n);
        std::memcpy(node->buf, bytes.data() + at, n);
        // One node may need several calls to Feed. The loop ends when the node is used up or the
        // packet is complete, so bytes behind a complete packet are ignored.
        while (node && packet.GetState() != CInPacket::RS_COMPLETED)
            packet.Feed(node);
    }
    // A file cut short never completes its packet.
    if (packet.GetState() != CInPacket::RS_COMPLETED)
        return 0;

    try {
        if (packet.ReadCompressedTable() == 0)
            return 0;
        if (verifyOnly) {
            CSendPacket copy;
            copy.CopyCompressedSection(packet);
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            m_catalogueCrc = CatalogueSectionCrc(copy);
            return m_catalogueCrc;
        }
        // Read apart and taken whole, so a damaged file changes nothing.
        CSendPacket copy;
        copy.CopyCompressedSection(packet);
        CInPacket section;
        packet.ReadCompressedSection(section);
        SShopCatalogue fresh;
        ReadCatalogueBlocks(section, fresh);
        // The lock is taken only now, after the slow unpacking and parsing into local objects.
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        // Assigns the catalogue base alone; the shop's own members, such as the cache path and the
        // mutex, are not touched.
        static_cast<SShopCatalogue&>(*this) = fresh;
        m_savedSection = copy;
        return GetCatalogueCrc();
    } catch (const ZException&) {
        LogError("[CShop::LoadCatalogueFile] %s is damaged", PosixPath(path).c_str());
        return 0;
    }
}

void CShop::AddItemInfo(const OBItemInfo& info)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // An existing product with the same key is replaced.
    m_items.SetAt(info.key, info);
}

// The lock is held for the lookup only. The result points into the map, or is null for an unknown
// key, and reading a new catalogue empties that map, so callers should not keep the pointer.
OBItemInfo* CShop::FindItemInfo(std::int32_t key) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_items.Lookup(key);
}

// ---------------------------------------------------------------------------
// Message 85

namespace {
// Null until a handler is set; purchase answers that arrive before then are dropped and
// OnShopBuyResult returns 0.
FShopPurchaseAnswer g_purchaseAnswer = nullptr;
} // namespace

void SetShopPurchaseAnswerHandler(FShopPurchaseAnswer handler) { g_purchaseAnswer = handler; }

int OnShopBuyResult(CInPacket& in)
{
    // The first byte selects the kind and is consumed here, so OnCatalogue or the purchase handler
    // starts at the byte behind it.
    const std::uint8_t kind = in.ReadU8();
    if (kind == CShop::kCatalogueKind)
        CShop::GetInstance()->OnCatalogue(in);
    else if (g_purchaseAnswer)
        return g_purchaseAnswer(kind, in);
    return 0;
}

void RegisterShopHandlers(CClientSocket& socket) { socket.SetHandler(CShop::kBuyResultMessage, OnShopBuyResult); }
