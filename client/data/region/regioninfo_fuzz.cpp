// The region information on arbitrary bytes: a "RegionInfo.dat" file
// (first byte even) or a message 176 body (odd). Either reads or stops
// with what it read; a whole message writes the file into a folder of the
// fuzzer's own, and what it wrote must read back.
#include "client/core/framework/zexception.h"
#include "client/data/region/regioninfo.h"
#include "client/net/packet.h"
#include "platform/testing/runfolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static std::string folder = TemporaryFolderUntilExit("ob2fuzz-region");
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    delete CRegionInfo::Published();
    CRegionInfo* info = CRegionInfo::GetInstance();
    if (data[0] % 2 == 0) {
        info->LoadBytes(data + 1, size - 1);
    } else {
        CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
        try {
            info->ReadFromPacket(in);
        } catch (ZException const&) {
            return 0;
        }
    }
    const std::uint32_t cities = info->GetCitiesById().GetCount();
    if (cities > 0)
        FuzzReached();
    const std::vector<unsigned char> bytes = info->EncodeFile();
    delete CRegionInfo::Published();
    CRegionInfo::GetInstance()->LoadBytes(bytes.data(), bytes.size());
    if (CRegionInfo::GetInstance()->GetCitiesById().GetCount() != cities)
        std::abort();
    return 0;
}
