// The sample layouts' screen-wide pictures (an image control 800 pixels
// wide or more: a screen's background or bar) are pictures of the size the
// layout gives them: an image control draws its picture at the picture's
// own size, so a small one shows in the screen's corner with whatever lies
// under the rest (the lobby over the trade screen).
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Attribute(std::string const& element, char const* name)
{
    const std::regex re(std::string("\\b") + name + "=\"?([^\" >/]+)\"?");
    std::smatch m;
    if (!std::regex_search(element, m, re))
        return std::nullopt;
    return m[1].str();
}

// A BMP's width and height from its header (the pack builder's source
// pictures); nullopt when the file is not one.
std::optional<std::pair<int, int>> BmpSize(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char h[26] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 'B' || h[1] != 'M')
        return std::nullopt;
    auto i32 = [&](int at) {
        return static_cast<std::int32_t>(h[at] | h[at + 1] << 8 | h[at + 2] << 16 | static_cast<std::uint32_t>(h[at + 3]) << 24);
    };
    const std::int32_t w = i32(18), ht = i32(22);
    return std::make_pair(static_cast<int>(w), static_cast<int>(ht < 0 ? -ht : ht));
}

TEST(samplebackgrounds_Layouts, ScreenWidePicturesHaveTheirPlacesSize)
{
    const fs::path sample = TestSourceDir() / "data" / "sample";
    int checked = 0;
    for (auto const& e : fs::directory_iterator(sample / "xml")) {
        if (e.path().extension() != ".xml")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::regex img("<img\\b[^>]*>");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), img); it != std::sregex_iterator(); ++it) {
            const std::string element = it->str();
            const auto path = Attribute(element, "imgpath"), width = Attribute(element, "width"),
                       height = Attribute(element, "height");
            if (!path || !width || !height || path->find(';') != std::string::npos || std::stoi(*width) < 800)
                continue;
            std::string file = *path;
            for (char& c : file)
                if (c == '\\')
                    c = '/';
            fs::path picture = sample / "img" / file;
            if (!fs::exists(picture))
                picture += ".bmp";
            const auto size = BmpSize(picture);
            ASSERT_TRUE(size) << e.path().filename() << ": " << *path;
            EXPECT_EQ(*size, std::make_pair(std::stoi(*width), std::stoi(*height)))
                << e.path().filename() << ": " << *path;
            ++checked;
        }
    }
    // The lobby's background and bar, the trade screen's and the match
    // simulation's backgrounds at least.
    EXPECT_GE(checked, 4);
}

} // namespace
