// The string table on arbitrary bytes: a string-table file (first byte
// even) or a run of message 159 bodies (odd; each further body after a
// 0xFF 0xFE marker). Either reads or stops with what it read; the transfer
// writes its file into a folder of the fuzzer's own.
#include "client/core/app/stringtable.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "platform/testing/runfolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static std::string folder = TemporaryFolderUntilExit("ob2fuzz-strings");
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    delete CStringTable::Published();
    CStringTable::ResetTransferFlagForTesting();
    CStringTable* table = CStringTable::GetInstance();
    if (data[0] % 2 == 0) {
        table->LoadBytes(data + 1, size - 1);
    } else {
        std::size_t at = 1;
        while (at < size) {
            std::size_t end = at;
            while (end + 1 < size && !(data[end] == 0xFF && data[end + 1] == 0xFE))
                ++end;
            if (end + 1 >= size)
                end = size;
            CInPacket in = CInPacket::FromPayload(data + at, end - at);
            try {
                table->OnServerChunk(in);
                FuzzReached();
            } catch (ZException const&) {
            }
            at = end + 2;
        }
    }
    (void)table->Translate(ZXString<char16_t>(u"\uac00"));
    (void)table->LookupCached(u"\uac00");
    return 0;
}
