// Crest image paths against a pack built by the pack builder and a store
// with a few team records.
#include "client/data/static/teamcrest.h"

#include "client/data/static/crestpacks_test.h"
#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string U(const ZXStringW& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

} // namespace

TEST(TeamCrest, PathsByCrestAndSize)
{
    // The set has gaps on purpose: crest 3 exists only in its big form, and team 9, which gets a
    // record below, has no image. GetCrestImagePath asks the shared pack manager, so packs stays
    // in scope for the whole test.
    CrestPacks packs({"t7.tga", "t7b.tga", "c03b.tga", "c12.tga", "t20.tga"});
    TestWorld w;
    auto store = w.Make();
    store->m_teams.GetOrAdd(7);
    store->m_teams.GetOrAdd(20);
    // A record alone is not enough for a path: this team passes the table check and fails at the
    // pack lookup.
    store->m_teams.GetOrAdd(9);

    const struct {
        const char* name;
        std::int32_t team;
        int size;
        std::u16string path;
    } cases[] = {
        {"team crest", 7, 0, u"newcrest\\t7.tga"},
        {"big team crest", 7, 1, u"newcrest\\t7b.tga"},
        {"numbered crest, two digits, big", -3, 1, u"newcrest\\c03b.tga"},
        {"numbered crest of two digits", -12, 0, u"newcrest\\c12.tga"},
        {"numbered crest without its image", -3, 0, u""},
        {"team without its image", 9, 0, u""},
        {"team not in the table", 8, 0, u""},
        {"no crest", 0, 0, u""},
        {"size other than 1 is the small crest", 20, 2, u"newcrest\\t20.tga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is given explicitly, so the lookup does not depend on which store is
        // published.
        EXPECT_EQ(U(GetTeamCrestImagePath(c.team, c.size, store.get())), c.path);
    }
    // The numbered crest asks for no record at all.
    EXPECT_EQ(U(GetCrestImagePath(-3, 1)), u"newcrest\\c03b.tga");
    // INT32_MIN has no positive 32-bit counterpart; the number is negated in 64 bits, and no image
    // of that name is in the pack.
    EXPECT_EQ(U(GetCrestImagePath(INT32_MIN, 0)), u"");
}
