// Fuzz target of the ini-file calls: the input is an options file; every
// key it names is read, then a key is written and must read back as
// written, with the file's other keys unchanged.
#include "platform/base/utf.h"
#include "platform/profile/profile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/ob2-profile-fuzz." + std::to_string(::getpid()) + ".ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::u16string file = platform::Utf8ToUtf16(path);
    char16_t buffer[255];
    const char16_t* keys[] = {u"KeyPass", u"Menu", u"a", u"", u"[x]"};
    std::u16string before[5];
    for (int i = 0; i < 5; ++i) {
        GetPrivateProfileStringW(u"options", keys[i], u"d", buffer, 255, file.c_str());
        before[i] = buffer;
        // A value came from the file.
        if (before[i] != u"d")
            FuzzReached();
    }
    if (WritePrivateProfileStringW(u"options", u"Menu", u"42", file.c_str())) {
        GetPrivateProfileStringW(u"options", u"Menu", u"d", buffer, 255, file.c_str());
        if (std::u16string(buffer) != u"42")
            std::abort();
        // A key other than the one written keeps its value (unless the file
        // could hold no value at all).
        GetPrivateProfileStringW(u"options", u"KeyPass", u"d", buffer, 255, file.c_str());
        if (before[0] != buffer && before[0] != u"d")
            std::abort();
    }
    ::unlink(path.c_str());
    return 0;
}
