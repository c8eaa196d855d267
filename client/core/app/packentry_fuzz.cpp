// Pack entries on arbitrary bytes: the file is laid out as each pack its
// entries name would be, then every entry is read back as stored bytes, as
// text (the UTF-16 path included) and as the script reference; the same
// bytes are also read as a UTF-8 text file.
#include "client/core/app/pack.h"
#include "client/core/app/packformat.h"
#include "platform/base/utf.h"
#include "platform/testing/runfolder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include "platform/testing/fuzzreach.h"

namespace {
std::string Folder()
{
    static std::string const folder = [] {
        std::string f = TemporaryFolderUntilExit("ob2-pack-fuzz-");
        if (f.empty())
            __builtin_trap();
        std::filesystem::create_directories(f + "/DAK");
        return f;
    }();
    return folder;
}

void Write(std::string const& path, std::uint8_t const* data, size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

ZXStringW Wide(std::string const& s)
{
    std::u16string w = platform::Utf8ToUtf16(s);
    return ZXStringW(w.c_str(), static_cast<int>(w.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    const std::string region = Folder() + "/DAK";
    std::error_code ec;
    for (auto const& e : std::filesystem::directory_iterator(region, ec))
        std::filesystem::remove(e.path(), ec);
    const std::string probePath = Folder() + "/probe.bin";
    Write(probePath, data, size);

    ZXStringA utf8;
    LoadUtf8TextFile(Wide(probePath), utf8);

    std::vector<ZXStringW> names;
    {
        CPack probe;
        if (!probe.Open(Wide(probePath)))
            return 0;
        FuzzReached();
        for (auto const& pair : probe.Entries()) {
            names.push_back(pair.key);
            if (names.size() == 8)
                break;
        }
    }
    std::set<unsigned> numbers {packformat::PackNumber(u"lua\\reference.lua")};
    for (ZXStringW const& n : names)
        numbers.insert(packformat::PackNumber(packformat::LowerAscii(n)));
    for (unsigned number : numbers) {
        const ZXStringW file = packformat::PackFileName(number);
        Write(region + "/" + platform::Utf16ToUtf8(ToU16String(file)),
              data, size);
    }

    CPackMan man(Wide(Folder()));
    ZXStringW text;
    for (ZXStringW const& n : names) {
        if (ZRef<CMemoryChunk> chunk = man.Find(n))
            if (chunk->GetLength() > size)
                __builtin_trap();
        man.ReadText(n, text);
        man.ReadText(n, text, [](int parts, std::function<void(int)> const& part) {
            for (int i = 0; i < parts; ++i)
                part(i);
        });
    }
    man.ReadScriptReference(utf8);
    return 0;
}
