#include "client/core/app/apppath.h"

#include "platform/base/utf.h"

std::string PosixPath(std::u16string const& path)
{
    std::string s = platform::Utf16ToUtf8(path);
    for (auto& c : s)
        if (c == '\\')
            c = '/';
    return s;
}
