#pragma once
// Fixtures of the core's tests: a program folder of their own with a
// region folder built by the pack builder.
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "tools/packbuild/packwriter.h"
#include "platform/base/codepage.h"
#include "platform/base/utf.h"
#include "platform/cmdline/cmdline.h"
#include "platform/msgbox/msgbox.h"
#include "platform/process/process.h"
#include "platform/testing/sourcedir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <random>
#include <vector>

struct TestProgramFolder {
    std::filesystem::path dir;
    UINT m_ansiCodePage = GetACP();
    explicit TestProgramFolder(std::string const& name)
    {
        dir = std::filesystem::temp_directory_path() / ("ob2app." + std::to_string(std::random_device{}()) + "." + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SetModuleFolderForTesting(platform::Utf8ToUtf16(dir.string()));
        CPackMan::ResetInstance();
        ResetNationCodeCache();
    }
    ~TestProgramFolder()
    {
        CPackMan::ResetInstance();
        ResetNationCodeCache();
        // The edition read from the folder set the ANSI code page.
        platform::SetAnsiCodePage(m_ansiCodePage);
        SetModuleFolderForTesting({});
        std::filesystem::remove_all(dir);
    }
    void Write(std::filesystem::path const& rel, std::string const& bytes) const
    {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    // Builds region folder `region` from the given sources (path, bytes).
    void Region(std::string const& region, std::vector<std::pair<std::string, std::string>> const& files,
                int version = 1) const
    {
        auto src = dir / ("src_" + region);
        for (auto const& [p, b] : files) {
            std::filesystem::create_directories((src / p).parent_path());
            std::ofstream(src / p, std::ios::binary) << b;
        }
        std::string error;
        // The entries as the test wrote them: tests of the readers need
        // texts without their marks or in a code page.
        BuildPacksFromFolder(src.string(), (dir / region).string(), version, error, PackTextStorage::kPackTextsAsGiven);
        std::filesystem::remove_all(src);
    }
};

inline std::string Nationality(char const* name)
{
    return std::string("<nationality><nation name=\"") + name + "\"/></nationality>";
}
