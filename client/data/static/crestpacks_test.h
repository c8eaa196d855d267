#pragma once
// A test program folder whose one region pack holds crest images; the pack
// manager the crest look-ups ask is built over it and dropped with it.
#include "client/core/app/testsupport_test.h"

#include <string>
#include <utility>
#include <vector>

struct CrestPacks : TestProgramFolder {
    explicit CrestPacks(std::vector<std::string> const& images) : TestProgramFolder("crest")
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (std::string const& image : images)
            files.emplace_back("img/newcrest/" + image, "tga");
        Region("DAK", files);
    }
};
