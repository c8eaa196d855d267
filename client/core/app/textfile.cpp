// Whole text files: the existence test and the decoding read.
#include "client/core/app/textfile.h"

#include "client/core/app/pack.h"
#include "client/core/framework/zfilestream.h"
#include "platform/base/files.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The converter's counts are ints and a code-page text may widen to one
// unit a byte: past this a length cannot be decoded.
constexpr std::uint32_t kLongestText = 0x3FFFFFFF;
constexpr std::uint32_t kNotEnoughMemory = 8;
// A lying length commits no more memory than the bytes that come.
constexpr std::uint32_t kReadPiece = 1u << 16;

} // namespace

bool FileExists(const char16_t* path)
{
    if (!path || !*path)
        return false;
    WIN32_FIND_DATAW found {};
    HANDLE find = FindFirstFileW(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

void ReadTextStream(ZXStringW& out, ZISeekableStream& stream)
{
    out.Empty();
    const std::uint32_t n = stream.GetLength();
    if (n > kLongestText)
        throw ZException(kNotEnoughMemory);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < n) {
        const std::size_t at = bytes.size();
        const std::uint32_t piece = std::min<std::uint32_t>(kReadPiece, n - static_cast<std::uint32_t>(at));
        bytes.resize(at + piece);
        stream.ReadExact(bytes.data() + at, piece);
    }
    out = DecodePackText(bytes.data(), n);
}

void ReadTextFile(ZXStringW& out, const char16_t* path)
{
    out.Empty();
    ZFileStream file;
    file.OpenRead(path);
    try {
        ReadTextStream(out, file);
    } catch (...) {
        out.Empty();
        file.Close();
        throw;
    }
    file.Close();
}
