// The command-line splitter on arbitrary text, and the round trip of what it
// splits: the arguments handed over, read back as one line and split again,
// are the same arguments.
#include "platform/cmdline/cmdline.h"

#include <cstdint>
#include <cstring>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    std::vector<std::u16string> args;
    if (!CommandLineToArgvW(text.c_str(), args))
        __builtin_trap();
    // The line ends at its first NUL, as a C string does: so do the arguments.
    for (auto& a : args)
        if (a.find(u'\0') != std::u16string::npos)
            __builtin_trap();
    if (args.empty())
        return 0;
    FuzzReached();
    SetProcessArguments(args);
    std::vector<std::u16string> again;
    if (!CommandLineToArgvW(GetCommandLineW().c_str(), again) || again != args)
        __builtin_trap();
    return 0;
}
