// The region information: file, message 176 and look-ups.
#include "client/data/region/regioninfo.h"

#include "client/core/app/userfiles.h"
#include "client/core/framework/crypto/crc32.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zfilter.h"
#include "client/net/packet.h"

namespace {
// Holds the cities in two indexes at once, one by region, province and city name and one by id.
// Reading a file and reading a message both go through AddCity, which creates the levels that are
// missing and hands back the city whose eight lists the caller then fills. Loading a file also
// folds its contents into a CRC. A message replaces all the data and then writes the file anew
// through SaveFile.
constexpr int kLists = 8;

// A name enters the CRC up to its first NUL, two bytes a character as
// stored (little-endian).
std::uint32_t CrcName(std::uint32_t crc, ZXString<char16_t> const& name)
{
    // The size is even and bytes go in by twos, so the buffer fills exactly, after 128 characters,
    // and the equality test below cannot be stepped over.
    unsigned char bytes[256];
    std::size_t used = 0;
    for (int i = 0; i < name.GetLength() && name[i] != 0; ++i) {
        bytes[used++] = static_cast<unsigned char>(name[i] & 0xFF);
        bytes[used++] = static_cast<unsigned char>(name[i] >> 8);
        if (used == sizeof bytes) {
            crc = Crc32Update(crc, bytes, used);
            used = 0;
        }
    }
    // An empty name leaves the CRC unchanged.
    return used ? Crc32Update(crc, bytes, used) : crc;
}

std::uint32_t CrcValue(std::uint32_t crc, std::int32_t v)
{
    // Four bytes, lowest first, go into the CRC however short the compact form in the file is; -1
    // counts as FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return Crc32Update(crc, b, 4);
}
} // namespace

void CRegionInfo::Clear()
{
    regions.RemoveAll();
    citiesById.RemoveAll();
}

ZRef<SCity> CRegionInfo::AddCity(std::int32_t id, ZXString<char16_t> const& region,
                                 ZXString<char16_t> const& province, ZXString<char16_t> const& city)
{
    // A reference to the map's own slot: a new name gives an empty one, and assigning through `r`
    // is what stores the region.
    ZRef<SRegion>& r = regions[region];
    if (!r)
        r = new SRegion;
    ZRef<SProvince>& p = r->provinces[province];
    if (!p)
        p = new SProvince;
    // For a repeated region, province and city the first entry wins: its id stays, the new id is
    // not indexed, and the caller's values are added to the lists already there.
    if (ZRef<SCity> const* found = p->cities.Lookup(city))
        return *found;
    ZRef<SCity> c = new SCity;
    // The city carries its own names so that EncodeFile can write an entry from the id index
    // alone.
    c->regionName = region;
    c->provinceName = province;
    c->cityName = city;
    c->id = id;
    p->cities.SetAt(city, c);
    citiesById.SetAt(id, c);
    return c;
}

std::uint32_t CRegionInfo::LoadFile(ZXString<char16_t> const& name)
{
    // Runs before the file is looked for, so a missing or unreadable file leaves the indexes
    // empty.
    Clear();
    const std::u16string path = FindDataFile(ToU16String(name));
    if (path.empty())
        return crc;
    std::vector<unsigned char> bytes;
    if (!ReadDataFileBytes(path, bytes))
        return 0;
    return LoadBytes(bytes.data(), bytes.size());
}

std::uint32_t CRegionInfo::LoadBytes(unsigned char const* data, std::size_t size)
{
    // An array stream of size 0 would be unbounded: an empty file is a
    // short one.
    if (size == 0 || size > 0x7FFFFFF0u)
        return 0;
    // The size limit above keeps the cast to 32 bits lossless.
    ZArrayStream stream(const_cast<unsigned char*>(data), static_cast<std::uint32_t>(size));
    ZDataFilter in(&stream, ZFilter::kReading);
    try {
        // A negative entry count reads nothing; a negative list length ends
        // the reading as damage does, what was read staying.
        const std::int32_t count = in.ReadCompactInt();
        for (std::int32_t e = 0; e < count; ++e) {
            const std::int32_t id = in.ReadCompactInt();
            const ZXString<char16_t> region = in.ReadString();
            const ZXString<char16_t> province = in.ReadString();
            const ZXString<char16_t> city = in.ReadString();
            // The id is left out of the CRC; the three names, the list lengths and the values go
            // in, in file order.
            crc = CrcName(crc, region);
            crc = CrcName(crc, province);
            crc = CrcName(crc, city);
            ZRef<SCity> c = AddCity(id, region, province, city);
            for (int k = 0; k < kLists; ++k) {
                const std::int32_t n = in.ReadCompactInt();
                if (n < 0)
                    return 0;
                // The length marks where a list ends: {1},{2} feeds 1,1,1,2 while {1,2},{} feeds
                // 2,1,2,0, so moving a value to another list shows in the CRC.
                crc = CrcValue(crc, n);
                for (std::int32_t i = 0; i < n; ++i) {
                    const std::int32_t v = in.ReadCompactInt();
                    c->lists[k].Add(v);
                    crc = CrcValue(crc, v);
                }
            }
        }
    } catch (ZException const&) {
        // Cities added before the damage remain in both indexes.
        return 0;
    }
    return crc;
}

void CRegionInfo::ReadFromPacket(CInPacket& packet)
{
    // The old data is gone before the first read, so a message that throws midway leaves just the
    // entries read so far.
    Clear();
    // Counts of 0 or less (read as signed) give nothing; every entry and
    // value reads at least four bytes or throws, so a large count ends with
    // the message. The file is written only after a whole message.
    const auto count = static_cast<std::int32_t>(packet.ReadU32());
    for (std::int32_t e = 0; e < count; ++e) {
        const auto id = static_cast<std::int32_t>(packet.ReadU32());
        const ZXString<char16_t> region = packet.ReadString();
        const ZXString<char16_t> province = packet.ReadString();
        const ZXString<char16_t> city = packet.ReadString();
        ZRef<SCity> c = AddCity(id, region, province, city);
        for (int k = 0; k < kLists; ++k) {
            const auto n = static_cast<std::int32_t>(packet.ReadU32());
            for (std::int32_t i = 0; i < n; ++i)
                c->lists[k].Add(static_cast<std::int32_t>(packet.ReadU32()));
        }
    }
    SaveFile(kFileName);
}

std::vector<unsigned char> CRegionInfo::EncodeFile() const
{
    return EncodeDataFile([this](ZDataFilter& out) {
        // The count and the entries come from the same map, so they agree.
        out.WriteCompactInt(static_cast<std::int32_t>(citiesById.GetCount()));
        for (auto const& pair : citiesById) {
            SCity const* c = pair.value.get();
            out.WriteCompactInt(pair.key);
            out.WriteString(c->regionName);
            out.WriteString(c->provinceName);
            out.WriteString(c->cityName);
            for (int k = 0; k < kLists; ++k) {
                ZArray<std::int32_t> const& list = c->lists[k];
                // Since LoadBytes appends in file order, a list held as 1, 2 is written as 2, 1
                // and comes back that way round. The CRC follows the file order too, so writing in
                // the other direction would change it.
                out.WriteCompactInt(list.GetCount());
                // Last to first, as the file has always been written: the
                // order within a list carries no meaning.
                for (int i = list.GetCount() - 1; i >= 0; --i)
                    out.WriteCompactInt(list[i]);
            }
        }
    });
}

bool CRegionInfo::SaveFile(ZXString<char16_t> const& name) const
{
    // The file is encoded completely in memory before the stored one is replaced.
    const std::vector<unsigned char> bytes = EncodeFile();
    return ReplaceUserDataFile(ToU16String(name), bytes.data(), bytes.size());
}

ZRef<SCity> CRegionInfo::FindCityById(std::int32_t id) const
{
    ZRef<SCity> const* c = citiesById.Lookup(id);
    // An unknown id gives an empty reference, which callers have to test before use.
    return c ? *c : ZRef<SCity>();
}

ZRef<SRegion> CRegionInfo::FindRegionByName(ZXString<char16_t> const& name) const
{
    ZRef<SRegion> const* r = regions.Lookup(name);
    return r ? *r : ZRef<SRegion>();
}

ZRef<SProvince> CRegionInfo::FindProvinceByName(ZXString<char16_t> const& name) const
{
    // Provinces are indexed only inside their region, so each region is asked in turn. If two
    // regions share a province name, the first in the map's iteration order is returned.
    for (auto const& r : regions)
        if (ZRef<SProvince> const* p = r.value->provinces.Lookup(name))
            return *p;
    return {};
}
