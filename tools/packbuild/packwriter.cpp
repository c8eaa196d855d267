#include "tools/packbuild/packwriter.h"

#include "client/core/app/packformat.h"
#include "client/core/framework/crypto/scrambler.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

std::string BuildPackFile(std::vector<PackSource> const& entries, int version)
{
    ScramblerSettings const& s = CurrentScramblerSettings();
    std::string out;
    packformat::AppendCompact(out, packformat::kMagic);
    out.push_back(static_cast<char>(version & 0xFF));
    out.push_back(static_cast<char>((version >> 8) & 0xFF));
    for (auto const& e : entries) {
        std::string name;
        for (char16_t c : e.path) {
            name.push_back(static_cast<char>(c & 0xFF));
            name.push_back(static_cast<char>(c >> 8));
        }
        if (version == 0) {
            packformat::AppendCompact(out, static_cast<std::int32_t>(e.path.size()));
        } else {
            packformat::AppendCompact(out, static_cast<std::int32_t>(name.size()));
            PackScramble(name.data(), name.data(), name.size(), s.packNameSeed, s);
        }
        out += name;
        packformat::AppendCompact(out, static_cast<std::int32_t>(e.data.size()));
        std::string data = e.data;
        PackScramble(data.data(), data.data(), data.size(), s.packDataSeed, s);
        out += data;
        out.append(4, '\0');
    }
    return out;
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
        std::u16string path = packformat::LowerAscii(platform::Utf8ToUtf16(rel));
        std::ifstream in(f, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (data.size() > 0x7FFFFFFF) {
            error = "too large: " + f.string();
            return -1;
        }
        packs[packformat::PackNumber(path)].push_back(PackSource {path, std::move(data)});
    }
    fs::create_directories(outFolder, ec);
    // Packs of an earlier build that no longer have entries must go.
    for (auto const& e : fs::directory_iterator(outFolder, ec))
        if (packformat::PackNumberOfFileName(platform::Utf8ToUtf16(e.path().filename().string())) >= 0)
            fs::remove(e.path(), ec);
    for (auto const& [number, entries] : packs) {
        std::u16string name = packformat::PackFileName(number);
        fs::path target = fs::path(outFolder) / platform::Utf16ToUtf8(name);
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
