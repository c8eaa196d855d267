// The profile block's crest: the licensed team's crest, else the user's own
// numbered crest.
#include "client/data/managers/userbaseinfo.h"

#include "client/data/static/crestpacks_test.h"
#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>

#include <string>

TEST(UserBaseInfoCrest, TeamCrestElseOwnCrest)
{
    // Only these three images exist. The number in a name has at least two digits: crest 5 is c05
    // and crest 123 is c123.
    CrestPacks packs({"t40.tga", "c05.tga", "c123.tga"});
    TestWorld w;
    auto store = w.Make();
    store->m_teams.GetOrAdd(40);

    // A positive team id settles the matter: team 41 is not in the table and gives an empty path,
    // without falling back to own crest 5. Only -1 and 0 lead to the user's own crest.
    const struct {
        const char* name;
        std::int32_t team;
        std::uint32_t ownCrest;
        std::u16string path;
    } cases[] = {
        {"licensed team", 40, 5, u"newcrest\\t40.tga"},
        {"licensed team outside the table", 41, 5, u""},
        {"own team", -1, 5, u"newcrest\\c05.tga"},
        {"no team id", 0, 123, u"newcrest\\c123.tga"},
        {"own team without a crest", -1, 0, u""},
        {"own crest whose image is absent", -1, 6, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SUserBaseInfo u;
        // The field is stored unsigned, so team -1 goes in as 0xFFFFFFFF.
        u.SetU32(SUserBaseInfo::kTeamIdAt, static_cast<std::uint32_t>(c.team));
        u.SetU32(SUserBaseInfo::kOwnCrestAt, c.ownCrest);
        const ZXStringW got = u.GetCrestPath(store.get());
        EXPECT_EQ(std::u16string(got.c_str(), static_cast<size_t>(got.GetLength())), c.path);
    }
}
