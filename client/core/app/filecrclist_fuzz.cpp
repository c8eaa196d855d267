// The data-file list on arbitrary text: loaded and checked against a small
// program folder, it never looks at a file outside that folder.
#include "client/core/app/filecheck.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
std::string Folder()
{
    // Kept past the static destructors: the exit handler still needs it.
    static std::string const* const folder = [] {
        auto* f = new std::string(CreateTemporaryFolder("ob2-crclist-fuzz-"));
        if (f->empty())
            __builtin_trap();
        std::ofstream(*f + "/a.bin") << "hello";
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return f;
    }();
    return *folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    SXmlElement doc;
    ParseXmlDocument(text, doc);
    CFileCrcList list(platform::Utf8ToUtf16(Folder()));
    list.Load(doc);
    std::u16string bad;
    list.Verify(bad);
    return 0;
}
