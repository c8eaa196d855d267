#pragma once
// Tests: a region folder of packs made from the sample font configuration,
// a nationality and extra files, used as the program's folder while alive.
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/ui/graphics/glyphfont.h"
#include "client/ui/text/autofont.h"
#include "platform/base/utf.h"
#include "tools/packbuild/packwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

class TextTestRegion {
public:
    // nation: "korea" (0), "china" (1) or "central" (4).
    explicit TextTestRegion(std::string const& nation, std::map<std::string, std::string> const& extra = {})
    {
        namespace fs = std::filesystem;
        static int serial = 0;
        m_dir = fs::temp_directory_path() / ("ob2text." + std::to_string(getpid()) + "." + std::to_string(serial++));
        fs::remove_all(m_dir);
        fs::path src = m_dir / "src";
        fs::create_directories(src / "cfg");
        fs::copy_file(SourceDir() / "data/sample/cfg/fontconfig.xml", src / "cfg/fontconfig.xml");
        std::ofstream(src / "cfg/nationality.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><nationality><nation name=\"" << nation
            << "\"/></nationality>";
        for (auto const& [path, bytes] : extra) {
            fs::create_directories((src / path).parent_path());
            std::ofstream(src / path, std::ios::binary) << bytes;
        }
        std::string region = nation == "korea" ? "DAK" : nation == "china" ? "DAC" : "DAE";
        std::string error;
        EXPECT_GT(BuildPacksFromFolder(src.string(), (m_dir / region).string(), 1, error), 0) << error;
        SetModuleFolderForTesting(platform::Utf8ToUtf16(m_dir.string()));
        Reset();
    }
    ~TextTestRegion()
    {
        Reset();
        SetModuleFolderForTesting({});
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path const& Dir() const { return m_dir; }

    static std::filesystem::path SourceDir()
    {
        namespace fs = std::filesystem;
        for (fs::path p = fs::current_path(); !p.empty(); p = p.parent_path()) {
            if (fs::is_directory(p / "data" / "sample"))
                return p;
            if (p == p.parent_path())
                break;
        }
        return fs::current_path();
    }

private:
    static void Reset()
    {
        CPackMan::ResetInstance();
        ResetNationCodeCache();
        CFontConfig::Holder(CFontConfig::kForget);
        if (CFontWrapMan* m = CFontWrapMan::Published())
            m->Sweep(1);
    }
    std::filesystem::path m_dir;
};
