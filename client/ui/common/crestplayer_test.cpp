// The crest player's shirt number and captain: from the user's own team or
// from the game data's team and player tables, with the fallbacks for a
// player without an entry for the team and one the data lack.
#include "client/ui/common/crestplayer.h"

#include "client/data/managers/instantteam.h"
#include "client/data/static/crestpacks_test.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::int32_t kTeam = 85010, kOtherTeam = 85011;
constexpr std::int32_t kCaptain = 85101, kPlayer = 85102, kElsewhere = 85103, kUnknown = 85199;

std::unique_ptr<COBPermanentData> Store()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto d = std::make_unique<COBPermanentData>(std::move(setup));
    OBTeam& t = d->m_teams.GetOrAdd(kTeam);
    t.squad.Add(kCaptain);
    t.squad.Add(kPlayer);
    // The captain is the first of the five takers, whatever his position.
    t.lineupM[0] = kCaptain;
    t.lineupM[1] = kPlayer;
    d->m_teams.GetOrAdd(kOtherTeam).lineupM[0] = kElsewhere;
    auto player = [&](std::int32_t id, std::int32_t team, std::int16_t number) {
        OBPlayer& p = d->m_players.GetOrAdd(id);
        p.blocks.GetOrAdd(0).block.extra[0] = 99; // the base block is no team's entry
        if (team)
            p.blocks.GetOrAdd(team).block.extra[0] = number;
    };
    player(kCaptain, kTeam, 7);
    player(kPlayer, kTeam, 23);
    player(kElsewhere, kOtherTeam, 4);
    return d;
}

} // namespace

TEST(CrestPlayer, NumberAndCaptainFromTheGameData)
{
    const std::unique_ptr<COBPermanentData> d = Store();
    struct Case {
        std::int32_t team, player;
        bool captain;
        int number;
    } const cases[] = {
        {kTeam, kCaptain, true, 7},
        {kTeam, kPlayer, false, 23},         // a taker, but not the first
        {kTeam, kElsewhere, false, 1},       // no entry for this team
        {kTeam, kUnknown, false, 0},         // not in the player table
        {kOtherTeam, kElsewhere, true, 4},
        {0, kCaptain, false, 1},             // no team: the base block does not count
        {85999, kCaptain, false, 1},         // a team the data lack
    };
    for (Case const& c : cases) {
        const SCrestPlayerMarks m = GetCrestPlayerMarks(c.team, c.player, false, nullptr, d.get());
        EXPECT_EQ(m.captain, c.captain) << c.team << "/" << c.player;
        EXPECT_EQ(m.number, c.number) << c.team << "/" << c.player;
    }
    EXPECT_EQ(GetCrestPlayerMarks(kTeam, kCaptain, false, nullptr, nullptr).number, 0) << "no game data";
}

TEST(CrestPlayer, NumberAndCaptainFromTheOwnTeam)
{
    const std::unique_ptr<COBPermanentData> d = Store();
    ZRef<INSTANTTEAM> own = new INSTANTTEAM();
    for (auto [id, number] : {std::pair {kPlayer, 11}, std::pair {kCaptain, 3}}) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = static_cast<std::uint32_t>(id);
        p->value.EffectiveStats.extra[0] = static_cast<std::int16_t>(number);
        own->Players.SetAt(id, p);
    }
    // The own team's captain differs from the table's: the own one counts.
    own->TacticSets[0].roles[0] = kPlayer;
    own->TacticSets[1].roles[0] = kCaptain;
    SCrestPlayerMarks m = GetCrestPlayerMarks(kTeam, kPlayer, true, own.get(), d.get());
    EXPECT_TRUE(m.captain);
    EXPECT_EQ(m.number, 11);
    m = GetCrestPlayerMarks(kTeam, kCaptain, true, own.get(), d.get());
    EXPECT_FALSE(m.captain) << "only the first tactic set names the captain";
    EXPECT_EQ(m.number, 3);
    m = GetCrestPlayerMarks(kTeam, kElsewhere, true, own.get(), d.get());
    EXPECT_FALSE(m.captain);
    EXPECT_EQ(m.number, 0) << "not in the own team";
    m = GetCrestPlayerMarks(kTeam, kCaptain, true, nullptr, d.get());
    EXPECT_FALSE(m.captain);
    EXPECT_EQ(m.number, 0) << "no own team";
    own->TacticSets[0].roles[0] = 0;
    EXPECT_FALSE(GetCrestPlayerMarks(kTeam, 0, true, own.get(), d.get()).captain) << "no player is no captain";
}

TEST(CrestPlayer, ShowsTheLargeCrest)
{
    // Both sizes of a numbered crest (which needs no team record) are in
    // the pack: the item takes the large one.
    CrestPacks packs({"c03.tga", "c03b.tga"});
    ZRef<PCrestPlayer> item = new PCrestPlayer();
    ZRef<CImgCtrl> crest = new CImgCtrl();
    ZRef<CTxtCtrl> number = new CTxtCtrl();
    CPane::AddChild(item.get(), crest.get(), PCrestPlayer::kCrest, 0);
    CPane::AddChild(item.get(), number.get(), PCrestPlayer::kNumber, 0);
    item->SetPlayer(-3, kUnknown, false);
    EXPECT_EQ(crest->GetLastImagePath(), u"newcrest\\c03b.tga");
}
