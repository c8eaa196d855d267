/*
 * Runs the path helpers against small tables of inputs and expected results, partly on literal
 * strings and partly on a directory tree built under /tmp. The tree is needed where the answer
 * depends on what is on disk, such as the real spelling of a component. Table rows use EXPECT, so
 * a failing row does not stop the later ones or the removal of the tree.
 */
#include "platform/base/paths.h"
#include "platform/testing/hostilepaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(Paths, BackslashesBecomeSlashesWhereNothingExists)
{
    struct Case {
        const char16_t* in;
        const char* out;
    } cases[] = {
        {u"ob2-none\\img\\a.tga", "ob2-none/img/a.tga"},
        {u"ob2-none/img\\\\b.tga", "ob2-none/img/b.tga"},
        {u"\\ob2-none\\x\\", "/ob2-none/x/"},
        {u"ob2-none\\\xD55C\xAE00.txt", "ob2-none/\xED\x95\x9C\xEA\xB8\x80.txt"},
        {u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::NativePath(c.in), c.out);
}

TEST(Paths, ComponentsResolveIgnoringCase)
{
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/ob2-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    fs::create_directories(root + "/Data/Sub");
    std::ofstream(root + "/Data/Sub/File.Txt") << "x";
    std::ofstream(root + "/Data/\xC3\x89t\xC3\xA9.txt") << "x";  // "Été.txt"
    std::ofstream(root + "/Data/\xC5\xBFub.dat") << "x";         // "ſub.dat": ſ folds onto S
    // Components found on disk take their stored spelling and a missing one keeps the caller's:
    // \DATA\nope\file.txt gives /Data/nope/file.txt.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"\\data\\SUB\\file.txt", "/Data/Sub/File.Txt"},
        {"\\Data\\Sub\\File.Txt", "/Data/Sub/File.Txt"},
        {"\\DATA\\sub\\new.txt", "/Data/Sub/new.txt"},
        {"\\DATA\\nope\\file.txt", "/Data/nope/file.txt"},
        {"\\data\\.\\sub\\..\\SUB\\FILE.TXT", "/Data/./Sub/../Sub/File.Txt"},
        {"\\data\\\xC3\xA9T\xC3\x89.TXT", "/Data/\xC3\x89t\xC3\xA9.txt"},
        {"\\data\\SUB.DAT", "/Data/\xC5\xBFub.dat"},
    };
    for (const Case& c : cases) {
        std::string in = root + c.in;
        // The root's own slashes are turned too, so that the whole path arrives in backslash form.
        for (char& ch : in)
            if (ch == '/')
                ch = '\\';
        EXPECT_EQ(platform::NativePathUtf8(in), root + c.out) << c.in;
    }
    fs::remove_all(root);
}

TEST(Paths, Wildcards)
{
    // An absent extension satisfies ".*", so "name.*" takes "name" but not "names".
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    } cases[] = {
        {u"*", u"anything", true},
        {u"*.*", u"noext", true},
        {u"*.txt", u"A.TXT", true},
        {u"*.txt", u"a.txt.bak", false},
        {u"a?c", u"abc", true},
        {u"a?c", u"ac", false},
        {u"a*b*c", u"aXXbYYbc", true},
        {u"a*b*c", u"aXXbYYb", false},
        {u"img_??.tga", u"IMG_01.TGA", true},
        {u"name.*", u"name", true},
        {u"name.*", u"names", false},
        {u"", u"", true},
        {u"\x00E9*", u"\x00C9t\x00E9", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MatchesWildcard(c.pattern, c.name), c.matches);
}

TEST(Paths, PathsFromDataStayInsideTheirRoot)
{
    char pattern[] = "/tmp/ob2-inside-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    MakeHostilePathRoot(root);
    for (const HostilePathCase& c : HostilePathCases()) {
        // A refused path must empty the output: this text left in place would fail the comparison
        // below.
        std::string out = "untouched";
        const bool ok = platform::ResolveInside(root, c.path, out);
        EXPECT_EQ(ok, c.resolved != nullptr) << c.name;
        EXPECT_EQ(out, c.resolved ? root + c.resolved : std::string()) << c.name;
    }
    std::string out;
    EXPECT_FALSE(platform::ResolveInside(root + "/none", u"a.txt", out)) << "a root that does not exist";
    fs::remove_all(root);
}
