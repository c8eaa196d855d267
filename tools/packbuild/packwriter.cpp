#include "tools/packbuild/packwriter.h"

#include "client/core/app/packformat.h"
#include "client/core/framework/zfilter.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

std::string BuildPackFile(std::vector<PackSource> const& entries, int version)
{
    ZMemoryStream stream;
    {
        ZDataFilter out(&stream);
        const auto v = static_cast<std::uint16_t>(version);
        packformat::WriteHeader(out, v);
        for (auto const& e : entries)
            packformat::WriteEntry(out, v, ZXStringW(e.path.data(), static_cast<int>(e.path.size())), e.data.data(),
                                   static_cast<std::uint32_t>(e.data.size()));
    }
    std::string bytes(stream.GetLength(), '\0');
    stream.Seek(0, ZISeekableStream::kFromStart);
    stream.ReadExact(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

int BuildPacksFromFolder(std::string const& sourceFolder, std::string const& outFolder, int version,
                         std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(sourceFolder, ec)) {
        error = "not a folder: " + sourceFolder;
        return -1;
    }
    std::map<unsigned, std::vector<PackSource>> packs;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(sourceFolder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            files.push_back(it->path());
    if (ec) {
        error = "cannot list " + sourceFolder;
        return -1;
    }
    std::sort(files.begin(), files.end());
    for (auto const& f : files) {
        std::string rel = fs::relative(f, sourceFolder, ec).generic_string();
        std::replace(rel.begin(), rel.end(), '/', '\\');
        std::u16string wide = platform::Utf8ToUtf16(rel);
        ZXStringW lower = packformat::LowerAscii(ZXStringW(wide.data(), static_cast<int>(wide.size())));
        std::u16string path(lower.c_str(), static_cast<size_t>(lower.GetLength()));
        std::ifstream in(f, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (data.size() > 0x7FFFFFFF) {
            error = "too large: " + f.string();
            return -1;
        }
        packs[packformat::PackNumber(lower)].push_back(PackSource {path, std::move(data)});
    }
    fs::create_directories(outFolder, ec);
    // Packs of an earlier build that no longer have entries must go.
    for (auto const& e : fs::directory_iterator(outFolder, ec))
        if (packformat::PackNumberOfFileName(ZXStringW(platform::Utf8ToUtf16(e.path().filename().string()).c_str())) >= 0)
            fs::remove(e.path(), ec);
    for (auto const& [number, entries] : packs) {
        ZXStringW name = packformat::PackFileName(number);
        fs::path target = fs::path(outFolder) / platform::Utf16ToUtf8(std::u16string(name.c_str()));
        std::string bytes = BuildPackFile(entries, version);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + target.string();
            return -1;
        }
    }
    return static_cast<int>(packs.size());
}
