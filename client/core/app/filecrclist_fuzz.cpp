// The data-file list on arbitrary text: loaded and checked against a small
// program folder, it never looks at a file outside that folder.
#include "client/core/app/filecheck.h"
#include "platform/base/utf.h"
#include "platform/testing/runfolder.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {
std::string Folder()
{
    static std::string const folder = [] {
        std::string f = TemporaryFolderUntilExit("ob2-crclist-fuzz-");
        if (f.empty())
            __builtin_trap();
        std::ofstream(f + "/a.bin") << "hello";
        return f;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    SXmlElement doc;
    ParseXmlDocument(text, doc);
    CFileCrcList list(platform::Utf8ToUtf16(Folder()));
    if (list.Load(doc))
        FuzzReached();
    std::u16string bad;
    list.Verify(bad);
    return 0;
}
