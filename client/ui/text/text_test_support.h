#pragma once
// Tests: a program folder whose region is made of the sample font
// configuration, a nationality and extra files; the font configuration and
// unused glyph fonts are forgotten on both ends.
#include "client/core/app/testsupport_test.h"
#include "client/ui/graphics/glyphfont.h"
#include "client/ui/text/autofont.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

class TextTestRegion {
public:
    // nation: "korea" (0), "china" (1) or "central" (4).
    explicit TextTestRegion(std::string const& nation, std::map<std::string, std::string> const& extra = {})
        : m_folder(std::make_unique<TestProgramFolder>("text"))
    {
        std::ifstream in(TestSourceDir() / "data/sample/cfg/fontconfig.xml", std::ios::binary);
        std::vector<std::pair<std::string, std::string>> files {
            {"cfg/fontconfig.xml", std::string(std::istreambuf_iterator<char>(in), {})},
            {"cfg/nationality.xml", Nationality(nation.c_str())},
        };
        files.insert(files.end(), extra.begin(), extra.end());
        m_folder->Region(nation == "korea" ? "DAK" : nation == "china" ? "DAC" : "DAE", files);
        Reset();
    }
    ~TextTestRegion()
    {
        Reset();
        m_folder.reset();
    }
    std::filesystem::path const& Dir() const { return m_folder->dir; }

private:
    static void Reset()
    {
        CPackMan::ResetInstance();
        ResetNationCodeCache();
        CFontConfig::Holder(CFontConfig::kForget);
        if (CFontWrapMan* m = CFontWrapMan::Published())
            m->Sweep(1);
    }
    std::unique_ptr<TestProgramFolder> m_folder;
};
