// Language packs: names, paths, and the packs the pack builder writes.
#include "client/core/framework/zexception.h"
#include "client/data/static/langpack.h"
#include "client/data/static/staticdata_test.h"
#include "client/data/static/textrules.h"
#include "tools/packbuild/packwriter.h"

#include <string>

TEST(LanguagePack, FileAndPackNames)
{
    struct SCase {
        const char16_t *folder, *table, *lng, *pak;
    } const cases[] = {
        {u"", u"player.db", u"player.lng", u"player.pak"},
        {u"lang\\", u"team.db", u"team.lng", u"lang\\team.pak"},
        {u"x", u"a.db.db", u"a.lng.lng", u"xa.pak.pak"},
        {u"", u"plain", u"plain", u"plain"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(LanguageFileName(c.table), c.lng) << LogText(c.table);
        EXPECT_EQ(LanguagePackPath(c.folder, c.table), c.pak) << LogText(c.table);
    }
}

TEST(LanguagePack, BuiltPacksDescrambleToTheirRecords)
{
    // A byte-order mark, CR LF and '~' record ends, a repeated id (the later
    // text wins), a signed and a blank-led id.
    const std::string source = "\xEF\xBB\xBF" "10|北田\r\n11|Eastport~-3|ノース\n 12|a|ignored\n10|again\n";
    std::string pack = BuildLanguagePack(source);
    ASSERT_EQ(pack.size() % 2, 0u);
    EXPECT_EQ(pack.find("E\0a\0s\0t", 0, 8), std::string::npos); // not stored plain
    const ZXStringW text = DecodeScrambledText(pack);
    LanguageMap map;
    EXPECT_EQ(ParseLanguageText(text, map), 5);
    ASSERT_EQ(map.GetCount(), 4u);
    EXPECT_EQ(W(*map.Lookup(10)), u"again");
    EXPECT_EQ(W(*map.Lookup(11)), u"Eastport");
    EXPECT_EQ(W(*map.Lookup(-3)), u"ノース");
    EXPECT_EQ(W(*map.Lookup(12)), u"a");
}

TEST(LanguagePack, OddLengthIsRefused)
{
    std::string pack = BuildLanguagePack("1|x\n");
    pack.pop_back();
    try {
        DecodeScrambledText(pack);
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(e.GetCode(), 0x80004005u);
    }
}
