#pragma once
// The region information: a tree of region, province and city names with a
// numeric id per city, read from "RegionInfo.dat" at start-up, replaced by
// the server's copy (message 176) and written back. A CRC over the names
// and lists of the file read tells the server which copy the client holds.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CInPacket;

struct SCity : ZRefCounted {
    ZXString<char16_t> regionName;
    ZXString<char16_t> provinceName;
    ZXString<char16_t> cityName;
    std::int32_t id = 0;
    // Kept with the city and written back; no look-up returns them.
    ZArray<std::int32_t> lists[8];
};

struct SProvince : ZRefCounted {
    ZMap<ZXString<char16_t>, ZRef<SCity>> cities;
};

struct SRegion : ZRefCounted {
    ZMap<ZXString<char16_t>, ZRef<SProvince>> provinces;
};

class CRegionInfo : public TAutoSingleton<CRegionInfo> {
public:
    static constexpr char16_t const* kFileName = u"RegionInfo.dat";

    // Replaces the tree with the file's content (the user's copy first, else
    // the shipped one) and returns the CRC, chained from its last value. A
    // damaged file keeps what was read before the damage and returns 0.
    std::uint32_t LoadFile(ZXString<char16_t> const& name);
    // The same over the bytes of a file.
    std::uint32_t LoadBytes(unsigned char const* data, std::size_t size);
    // Replaces the tree with message 176 and writes the file.
    void ReadFromPacket(CInPacket& packet);
    // Writes the tree as the user's copy of the file; false when it failed.
    bool SaveFile(ZXString<char16_t> const& name) const;
    std::vector<unsigned char> EncodeFile() const;

    ZRef<SCity> AddCity(std::int32_t id, ZXString<char16_t> const& region, ZXString<char16_t> const& province,
                        ZXString<char16_t> const& city);
    ZRef<SCity> FindCityById(std::int32_t id) const;
    ZRef<SRegion> FindRegionByName(ZXString<char16_t> const& name) const;
    ZRef<SProvince> FindProvinceByName(ZXString<char16_t> const& name) const;

    std::uint32_t GetCrc() const { return crc; }
    ZMap<ZXString<char16_t>, ZRef<SRegion>> const& GetRegions() const { return regions; }
    ZMap<std::int32_t, ZRef<SCity>> const& GetCitiesById() const { return citiesById; }

private:
    void Clear();

    std::uint32_t crc = 0;
    ZMap<ZXString<char16_t>, ZRef<SRegion>> regions;
    ZMap<std::int32_t, ZRef<SCity>> citiesById;
};
