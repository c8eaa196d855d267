// The squad dialogs on the sample layouts and pictures: with
// OB2_SQUAD_SHOTS naming a folder (under an X server) they are drawn and
// grabbed there; without it they are laid out and read all the same.
#include "client/screens/squad/attrtree.h"
#include "client/screens/squad/playerattr.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/playerlist.h"
#include "client/screens/squad/recommendplayer.h"
#include "client/screens/squad/renewaldialog.h"
#include "client/screens/squad/squad_test_support.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A named array with static storage, because C++ does not accept a string literal directly as a
// template argument and TGrabSuite takes the variable's name as one.
constexpr char kSquadShotsVariable[] = "OB2_SQUAD_SHOTS";

// Each test gets its own text region and pane root from SetUp, loads a dialog under that root,
// fills it from local data, checks its controls and then grabs the root. What a test installs in
// global hooks is undone in TearDown, which also runs after a failed ASSERT has cut the body
// short.
class squadshots_Dialogs : public TGrabSuite<kSquadShotsVariable> {
protected:
    void SetUp() override
    {
        // Keyed by path inside the region's files, for example "xml/_attrtree.xml". A test that
        // opens a further layout needs its name added to this list.
        std::map<std::string, std::string> files;
        for (char const* name : {"_recommendplayer.xml", "_recommendplayerlist.xml", "_recommendplayeritem.xml",
                                 "_renewaldialogS.xml", "_renewaldialogL.xml", "_renewalfeeview.xml",
                                 "_renewalfeelist.xml", "_renewalfeeitem.xml", "_renewalfellowship.xml",
                                 "_teammanageinfo.xml", "_attrsmall.xml", "_attrtree.xml", "_attrgroup.xml",
                                 "_attrhead.xml", "_attrrow.xml", "_resultplayer.xml", "_resultplayerrows.xml",
                                 "_resultplayerrow.xml", "_tradepager.xml", "_cardplayer.xml", "_cardbadge.xml",
                                 "_cardplayerdetail.xml", "_messagepopup.xml", "_messagepopupex.xml", "_useitempopup.xml",
                                 "_messagepopuprenewal.xml"})
            files[std::string("xml/") + name] = ReadSampleLayout(name);
        // The sample pictures the layouts name by their BMP names (those
        // kept under ".tga" names are the pack builder's to convert, and
        // stay out of these grabs).
        AddSamplePictures(files);
        // The region comes up before the pane manager creates its root, and TearDown takes them
        // down in the opposite order. If CreateRoot fails, the ASSERT keeps the test body from
        // running at all.
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        // The hooks go first. Some of them refer to locals of the test body (the screen, the
        // services, the entries map), and those no longer exist by now, so nothing may call
        // through them while the panes are being deleted.
        SetAttributeRaiseScreens({});
        SetDataServices(nullptr);
        SetSquadEntryLookup({});
        CGameContext::GetInstance()->ownTeam = nullptr;
        SetRenewalDialogServices({});
        DeletePaneSingletons();
        region.reset();
    }
    // Gives "?" when the pane is null, the child is missing or the child is no text control, so a
    // wrong index shows up as a failed comparison and not as a crash.
    static std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"?";
    }
    // The bars' numbers count up on timers that the main loop ticks: a
    // second of them run on a fake clock first, so the grab shows the
    // numbers they end on.
    static void SettleAndGrab(char const* name)
    {
        // Static so that the clock lambda can read it without a capture. It is set again from the
        // current time on each call, so timers already started see the clock go on from where it
        // was.
        static int now = 0;
        now = CTimerMan::Now();
        CTimerMan::SetClock([] { return now; });
        // Twenty steps of 50 make the full second. The time moves on before each Tick, so every
        // tick sees a later time than the one before.
        for (int step = 0; step < 20; ++step) {
            now += 50;
            CTimerMan::GetInstance()->Tick();
        }
        // The fake clock is removed before the grab, so it does not stay in force for what
        // follows.
        CTimerMan::SetClock(nullptr);
        GrabRoot(name);
    }
    std::unique_ptr<TextTestRegion> region;
    // Borrowed from the singleton and not owned here; it is not to be used once TearDown has
    // deleted the pane singletons.
    CPaneMan* pm = nullptr;
};

} // namespace

TEST_F(squadshots_Dialogs, RecommendedPlayers)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    // Declared ahead of the dialog, which is given its address, so the data is destroyed after the
    // dialog's reference is released.
    COBPermanentData data(std::move(setup));
    char16_t const* names[] = {u"J. Park", u"L. Moreno", u"K. Adeyemi", u"S. Ito", u"T. Brandt"};
    ZArray<SBestPlayerAtPosition> rows;
    for (int r = 0; r < 5; ++r) {
        OBPlayer p;
        p.displayName = ZXStringW(names[r]);
        // The key has to equal the playerId of the row below (101 to 105), since the row carries
        // only the id and not the name.
        data.m_players.SetAt(101 + r, p);
        SBestPlayerAtPosition b;
        b.rank = static_cast<std::uint8_t>(r + 1);
        b.playerId = 101 + r;
        b.value = 9.25f - 0.5f * static_cast<float>(r);
        rows.Add(b);
    }
    // Filed under 25, the same number the dialog is constructed with.
    data.m_bestPlayers.SetAt(25, rows);
    ZRef<CRecommendPlayer> dialog = new CRecommendPlayer(25, &data);
    ASSERT_EQ(LoadLayout(dialog, kRecommendPlayerLayout, pm->GetRoot(), 6, -1, 0), 1);
    dialog->InitialUpdateAll();
    CenterPopup(dialog.get());
    ASSERT_NE(dialog->List(), nullptr);
    // The last of the five rows: 9.25 - 0.5 * 4 = 7.25. Every value in the series is exact in
    // binary floating point, so the text does not hang on rounding.
    EXPECT_EQ(Text(dialog->List()->GetChildByIndex(4), kRecommendValue), u"7.25");
    GrabRoot("recommendplayer.png");
    dialog->Close();
}

TEST_F(squadshots_Dialogs, RenewalResults)
{
    SRenewalDialogServices s;
    s.playerName = [](std::uint32_t p) {
        return p == 1 ? std::u16string(u"J. Park") : p == 2 ? std::u16string(u"L. Moreno") : std::u16string(u"S. Ito");
    };
    // True for one player of the four, so the grab shows a marked row among ordinary ones.
    s.statExcess = [](std::uint32_t p) { return p == 2; };
    s.regionName = [](std::uint32_t) { return std::u16string(u"아시아"); };
    SetRenewalDialogServices(s);
    std::vector<SRenewalFeeData> fees(4);
    for (std::size_t i = 0; i < fees.size(); ++i) {
        fees[i].playerId = static_cast<std::uint32_t>(i + 1);
        // Fees of 4,500, 9,000, 13,500 and 18,000, which add up to the 45,000 checked below.
        fees[i].fee = 4500 * static_cast<std::int32_t>(i + 1);
    }
    // The first pass has no fellowship shares and the second has two; the dialog itself names the
    // layout to load for each. The expected total is the same both times, so the shares of 450 and
    // 135 must not change it.
    for (bool large : {false, true}) {
        std::vector<SFellowshipFeeData> shares;
        if (large)
            shares = {{2, u"바다 원정대", 450, 7}, {0, u"번개", 135, 7}};
        ZRef<CRenewalDialog> dialog = new CRenewalDialog(fees, shares);
        ASSERT_EQ(LoadLayout(dialog, dialog->LayoutPath(), pm->GetRoot(), 6, -1, 0), 1);
        dialog->InitialUpdateAll();
        CenterPopup(dialog.get());
        EXPECT_EQ(Text(dialog->View(), kRenewalFeeTotal), u"45,000 LP");
        GrabRoot(large ? "renewal_large.png" : "renewal_small.png");
        dialog->Close();
    }
}

namespace {

// The sample's fifth starter as the squad screens know him: 60 in every
// attribute, 12 points, the striker's necklace and a card of grade 2.
constexpr std::uint32_t kShotPlayer = 1033;

// Builds the static record that the tests file under kShotPlayer. The attributes differ from one
// another, unlike the flat 60 of the squad entry in AttributeTree, so a screen reading the wrong
// source shows different numbers.
OBPlayer ShotPlayer()
{
    OBPlayer p;
    p.displayName = ZXStringW(u"정지호");
    p.birthDate.wYear = 1996;
    p.birthDate.wMonth = 3;
    p.birthDate.wDay = 14;
    p.height = 181;
    p.weight = 74;
    OBPlayerVarAttrAndPosition base {};
    // In attribute index order. They add up to 1488, which CardFaces expects on the badge, so
    // changing one value changes both totals checked there.
    const std::int16_t values[23] = {58, 76, 57, 64, 57, 59, 74, 59, 61, 63, 51, 84,
                                     76, 84, 56, 59, 76, 71, 48, 83, 54, 70, 48};
    std::copy(std::begin(values), std::end(values), base.block.attr);
    // The same block goes under 0 and under 20, the id the tests give the player's team, so a
    // lookup by either key finds the same attributes.
    p.blocks.SetAt(0, base);
    p.blocks.SetAt(20, base);
    return p;
}

} // namespace

// The formation screen's information page with the attribute tree: its
// five groups, then the attack group expanded with a raise made.
TEST_F(squadshots_Dialogs, AttributeTree)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    data.m_players.SetAt(static_cast<std::int32_t>(kShotPlayer), ShotPlayer());
    data.m_teams.SetAt(20, OBTeam {});
    CSquadTestServices services;
    SetDataServices(&services);
    ZRef<CPartedPane> screen = new CPartedPane();
    // The creator has to be registered before the layout is loaded, because loading is what
    // creates the child pane.
    screen->RegisterChildCreator(&NewPane<PPlayerInfo2>, SStaticID {0});
    ASSERT_EQ(LoadLayoutText(screen.get(), u"<p><inr sel=0 pane=_teammanageinfo x=384 y=280 visible=1/></p>", u"t",
                             pm->GetRoot(), 0, -1, 0),
              1);
    screen->InitialUpdateAll();
    // Names this screen as one where attributes may be raised, which the RaiseOne below relies on.
    // The lambda holds the local by reference, hence the reset in TearDown.
    SetAttributeRaiseScreens({[&](CPane* main) { return main == screen.get(); }, {}});
    INSTANTPLAYER p;
    p.PlayerId = kShotPlayer;
    for (auto& a : p.BaseStats.attr) a = 60;
    p.BaseStats.bonusPoints = 12;
    p.BaseStats.preferredPosition = 7;
    // Copied only after the base values are complete; an attribute set on BaseStats below this
    // line would be missing from EffectiveStats.
    p.EffectiveStats = p.BaseStats;
    p.Accessories[0] = CSquadTestServices::kNecklace;
    p.CardBonusResult = 1;
    p.Card.playerId = kShotPlayer;
    p.Card.grade = 2;
    p.LevelIndex = 4;
    auto* info = screen->GetChild<PPlayerInfo2>(0);
    ASSERT_NE(info, nullptr);
    info->SetInstantPlayer(0, &p, false);
    auto* attr = info->GetChild<PPlayerAttr>(kInfoAttr);
    ASSERT_TRUE(attr && attr->Tree());
    // The leading space is part of the control's text.
    EXPECT_EQ(Text(info, kInfoName), u" 정지호");
    EXPECT_EQ(Text(attr->Tree()->Group(1)->Header(), kAttrHeadTitle), u"공격");
    SettleAndGrab("attrtree_groups.png");
    attr->Tree()->ExpandGroup(true, 1);
    // Attribute 13 is the one behind row 1 of group 1: its own value goes from 60 to 61 in the
    // checks below.
    EXPECT_EQ(attr->RaiseOne(13), ERaiseResult::Raised);
    // Long shots: 61 own, 3 from the card and 3 from the necklace.
    auto* longShots = attr->Tree()->Group(1)->Row(1)->GetChild<CPrgCtrl>(kAttrRowBonus);
    EXPECT_EQ(longShots->ShownNumber(), 67);
    EXPECT_EQ(longShots->GetTooltipDesc(), u"기본 능력치 : 61\n카드 효과 : 3\n아이템 효과 : 3");
    // One raise costs one point: 12 - 1 = 11.
    EXPECT_EQ(Text(attr, kAttrPoints), u"11");
    SettleAndGrab("attrtree_attack.png");
    screen->Close();
}

namespace {

// The bands of inked rows down a text's canvas: one per line when the
// lines stand apart, fewer when a line's glyphs reach into the next.
int InkBands(CTxtCtrl* text)
{
    // A missing control, layer or canvas counts as no bands, so the caller's comparison fails
    // instead of dereferencing null.
    COBGraphCanvas* c = text && text->GetLayer() ? text->GetLayer()->GetCanvas() : nullptr;
    if (!c)
        return 0;
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < c->GetHeight(); ++y) {
        bool inked = false;
        // Stops at the first inked pixel, as one is enough to ink the row.
        for (int x = 0; x < c->GetWidth() && !inked; ++x) {
            // The canvas is stored in tiles. GetTile takes canvas coordinates, while the offset
            // into the locked memory is local to the tile, hence the remainders below. A pixel is
            // four bytes, and its fourth decides whether it is inked.
            COBGraphRawCanvas* tile = c->GetTile(x, y);
            int pitch = 0;
            std::uint8_t* px = tile->Lock(&pitch);
            inked = px[(y % c->GetTileHeight()) * pitch + (x % c->GetTileWidth()) * 4 + 3] != 0;
            tile->Unlock(nullptr);
        }
        // Counts only the step from a blank row to an inked one: rows inked, inked, blank, inked
        // give 2.
        bands += inked && !inBand;
        inBand = inked;
    }
    return bands;
}

} // namespace

// The item restriction's box of three lines, in each of the client's box
// layouts: every line stands clear of the next.
TEST_F(squadshots_Dialogs, ItemRestrictionBoxLinesStandApart)
{
    for (char16_t const* layout :
         {kMessagePopupLayout, kMessagePopupExLayout, kUseItemPopupLayout, kRenewalPopupLayout}) {
        ZRef<COBMessageBox> box = new COBMessageBox();
        ASSERT_TRUE(SetUpPlainBox(box.get(), ItemInfluenceText(u"파워 목걸이"), 1, 2, true, layout));
        auto* text = dynamic_cast<CTxtCtrl*>(box->GetChildByIndex(kMsgText));
        ASSERT_NE(text, nullptr);
        // This counts the lines as laid out and the next check counts them as drawn. Three lines
        // that run into each other would pass here and fail there.
        EXPECT_EQ(text->Lines().size(), 3u);
        EXPECT_EQ(InkBands(text), 3) << std::string(layout, layout + std::char_traits<char16_t>::length(layout));
        // Compares pointers, which works because the loop runs over the constants themselves. Only
        // one layout is grabbed, since all four would write to the same picture.
        if (layout == kMessagePopupLayout)
            GrabRoot("itemrestriction.png");
        box->Close();
    }
}

// The match result screen's player panel: each row's experience, the
// match's gain highlighted and the bonus share beyond it.
TEST_F(squadshots_Dialogs, ResultRows)
{
    RegisterRowScreens();
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    char16_t const* names[] = {u"J. Park", u"L. Moreno", u"K. Adeyemi", u"S. Ito"};
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    std::map<std::uint32_t, OBMMPlayer> entries;
    // TearDown does not empty this list, so rows left by an earlier test are dropped here, and
    // this test's own are dropped at its end.
    CMyInfo::GetInstance()->m_matchResults.clear();
    for (int i = 0; i < 4; ++i) {
        const auto id = static_cast<std::uint32_t>(1101 + i);
        OBPlayer p;
        p.displayName = ZXStringW(names[i]);
        data.m_players.SetAt(static_cast<std::int32_t>(id), p);
        // The team holds its players by reference count, so the plain INSTANTPLAYER is wrapped in
        // a counted holder.
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> row = new ZRefCountedDummy<INSTANTPLAYER>();
        row->value.PlayerId = id;
        for (std::int16_t& c : row->value.PositionCodes) c = static_cast<std::int16_t>(3 + i);
        row->value.BaseStats.attr[0] = static_cast<std::int16_t>(1380 + 40 * i);
        team->Players.SetAt(static_cast<std::int32_t>(id), row);
        // The id goes into Order as well as into Players; one holds the sequence and the other the
        // record.
        team->Order.Add(static_cast<std::int32_t>(id));
        entries[id].playerId = id;
        entries[id].experience = static_cast<std::uint32_t>(80 - 15 * i);
        entries[id].baseStats.attr[0] = 300;
        // Gains of 30, 25, 20 and 15. The second player has no bonus share and the last alone has
        // the flag set, so the rows cover those cases too.
        CMyInfo::GetInstance()->m_matchResults.push_back(
            {id, static_cast<std::int16_t>(30 - 5 * i), static_cast<std::uint8_t>(i == 3), static_cast<std::int16_t>(i == 1 ? 0 : 8)});
    }
    CGameContext::GetInstance()->ownTeam = team;
    // Returns null for an id without an entry. The pointer leads into the map, whose elements stay
    // in place until erased, so entries must outlive the screen's use of it.
    SetSquadEntryLookup([&](std::uint32_t id) -> OBMMPlayer const* {
        auto it = entries.find(id);
        return it == entries.end() ? nullptr : &it->second;
    });
    ZRef<CRowResultScreen> screen = new CRowResultScreen();
    screen->RegisterChildCreator(&NewPane<PPlayer>, SStaticID {0});
    ASSERT_EQ(LoadLayoutText(screen.get(), u"<p><inr sel=0 pane=_resultplayer x=427 y=234 visible=1/></p>", u"t",
                             pm->GetRoot(), 0, -1, 0),
              1);
    screen->InitialUpdateAll();
    PPlayerList* list = screen->GetChild<PPlayer>(0)->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 4);
    CPane* first = list->GetChildByIndex(0);
    EXPECT_EQ(Text(first, kRowPlayerName), u" J. Park");
    // 80 of 100 with 30 gained, 8 of it the bonus: 72 own, 22 of the gain.
    EXPECT_EQ(first->GetChild<CPrgCtrl>(kRowExperience)->GetPos(), 72);
    // The highlight leaves the bonus out: 30 - 8 = 22.
    EXPECT_EQ(first->GetChild<CPrgCtrl>(kRowExperience)->GetHighlight(), 22);
    // The bonus bar runs to the full 80, so the 8 points beyond the 72 of the other bar show as
    // the bonus share.
    EXPECT_EQ(first->GetChild<CPrgCtrl>(kRowBonusExperience)->GetPos(), 80);
    SettleAndGrab("result_rows.png");
    screen->Close();
    CMyInfo::GetInstance()->m_matchResults.clear();
}

// The card face in its ordinary form and, beside it, in its detail form.
TEST_F(squadshots_Dialogs, CardFaces)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    data.m_players.SetAt(static_cast<std::int32_t>(kShotPlayer), ShotPlayer());
    OBTeam team;
    team.name = ZXStringW(u"서울 타이거즈");
    team.leagueInfoSet = 1;
    data.m_teams.SetAt(20, team);
    OBLeague league;
    league.name = ZXStringW(u"K리그");
    // The league lists team 20, the team filed above, and the face is expected to show both names.
    // SetCard is not given a team id; the player's record carries the 20 as the key of his second
    // block.
    league.teams.Add(20);
    data.m_leagues.SetAt(1, league);
    ZRef<CPane> host = new CPane();
    host->RegisterChildCreator(&NewPane<PCardPlayer>, SStaticID {0});
    // Both items in the layout have sel=0; the panes are told apart as children 0 and 1, the
    // numbers their creators are registered under.
    host->RegisterChildCreator(&NewPane<PCardPlayer>, SStaticID {1});
    ASSERT_EQ(LoadLayoutText(host.get(),
                             u"<p><inr sel=0 pane=_cardplayer x=380 y=300 visible=1/><inr sel=0 pane=_cardplayerdetail "
                             u"x=500 y=300 visible=1/></p>",
                             u"t", pm->GetRoot(), 0, -1, 0),
              1);
    host->InitialUpdateAll();
    auto* face = host->GetChild<PCardPlayer>(0);
    auto* detail = host->GetChild<PCardPlayer>(1);
    ASSERT_TRUE(face && detail);
    face->SetCard(kShotPlayer, 2, 1);
    detail->SetCardEx(kShotPlayer, 0, 0, 1, 20);
    EXPECT_EQ(Text(face, kCardFaceName), u" 정지호");
    EXPECT_EQ(Text(face, kCardFaceTeam), u"서울 타이거즈");
    EXPECT_EQ(Text(face, kCardFaceLeague), u"K리그");
    // The plain sum of the 23 attributes in ShotPlayer.
    EXPECT_EQ(Text(face->GetChildByIndex(kCardFaceBadge), 1), u"1488");
    // The fraction is dropped for each attribute before adding: 58 counts as 49 and 76 as 64.
    // Scaling the sum instead would give 1488 * 85 / 100 = 1264, not 1253.
    EXPECT_EQ(Text(detail, kCardFaceNumber), u"1253") << "each attribute counted at 85/100";
    SettleAndGrab("card_faces.png");
    host->Close();
}
