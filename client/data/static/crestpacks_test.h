#pragma once
// A test program folder whose one region pack holds crest images, with the
// pack manager over it published while the fixture lives.
#include "client/core/app/pack.h"
#include "platform/base/utf.h"
#include "tools/packbuild/packwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

// A program folder whose one region pack holds the given crest images.
struct CrestPacks {
    std::filesystem::path dir;
    std::unique_ptr<CPackMan> packs;
    explicit CrestPacks(std::vector<std::string> const& images)
    {
        dir = std::filesystem::temp_directory_path() / ("ob2crest." + std::to_string(std::random_device {}()));
        std::filesystem::remove_all(dir);
        for (std::string const& image : images) {
            std::filesystem::create_directories((dir / "src" / "img" / "newcrest"));
            std::ofstream(dir / "src" / "img" / "newcrest" / image, std::ios::binary) << "tga";
        }
        std::string error;
        EXPECT_GT(BuildPacksFromFolder((dir / "src").string(), (dir / "DAK").string(), 1, error), 0) << error;
        packs = std::make_unique<CPackMan>(ZXStringW(platform::Utf8ToUtf16(dir.string()).c_str()));
    }
    ~CrestPacks()
    {
        packs.reset();
        std::filesystem::remove_all(dir);
    }
};

