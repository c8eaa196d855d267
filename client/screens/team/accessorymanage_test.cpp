// The equipment popup on its sample layouts: the positions of one player
// (the position rule, try-ons and their cancelling), the player list's
// titles, selecting, equipping and taking off with their refusals, the
// item pool's answers (the test server's own, read by the client's
// handler), the kind pane's items and pages, and the quick equip's clock
// and batch; the expired accessories of the all-players list.
#include "client/screens/team/accessorykind.h"
#include "client/screens/team/accessorymanage.h"
#include "client/data/static/features.h"
#include "client/screens/team/accessoryplayers.h"
#include "client/screens/shop/honorshop.h"
#include "client/screens/shop/myitems.h"
#include "client/screens/shop/shopscreen.h"
#include "client/screens/team/manageplayers.h"
#include "client/screens/team/tm_test_support.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/handlers/purchasemessages.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/core/pushmessages.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Kept at namespace scope because its address is the template argument of the suite base below.
constexpr char kAccShotsVariable[] = "OB2_TEAM_SHOTS";
// The kind of each position's placeholder. The kinds 2, 4, 6 and 8 fill two neighbouring positions
// each (kind 2 has 1 and 2), and from position 9 on the kind is the position plus one.
constexpr int kPositionKinds[kAccessorySlots] = {1, 2, 2, 4, 4, 6, 6, 8, 8, 10, 11, 12, 13, 14};

// The placeholders by position, a cap (kind 1), two wrist guards (kind 2,
// the second once per player), goggles on sale (kind 12) and a ceremony.
std::map<std::uint32_t, SAccessoryInfo>& Look()
{
    // Built on the first call and handed out by mutable reference, so a record that a test changes
    // or adds stays for the tests after it in the same process.
    static std::map<std::uint32_t, SAccessoryInfo> m;
    if (m.empty()) {
        // The icons are the sample's (data/sample/img/item).
        auto icon = [](std::uint32_t code) -> std::u16string {
            // Codes that borrow another code's picture. Anything else from 520000 up shows 370200,
            // and the remaining codes show their own, so 310100 becomes "acc_310100".
            const std::map<std::uint32_t, std::uint32_t> stand {{500001, 310200}, {500004, 310300}, {500002, 340500},
                                                                {500003, 340600}, {380200, 380100},
                                                                {kPromotionCeremony, 380100}};
            auto it = stand.find(code);
            const std::uint32_t shown = it != stand.end() ? it->second : code >= 520000 ? 370200 : code;
            const std::string s = "acc_" + std::to_string(shown);
            return std::u16string(s.begin(), s.end());
        };
        // Sets the common fields of one record and leaves the others as they are. The model is the
        // last three digits of the code (500004 gives 4, 380200 gives 200), which is what the
        // figure checks below compare with. text1 gets the prefix "EN " so that an expected
        // message shows which of the two names it was built from.
        auto put = [icon](std::uint32_t code, int kind, char16_t const* name, bool once = false) {
            SAccessoryInfo& i = m[code];
            i.kind = kind;
            i.paired = IsPairedAccessoryKind(kind);
            i.onePerPlayer = once;
            i.model = static_cast<std::int32_t>(code % 1000);
            i.name = name;
            i.text1 = std::u16string(u"EN ") + name;
            i.icon = icon(code);
        };
        // The two positions of a pair share one code (340400 for 1 and 2), so such a record is
        // written twice with the same values.
        for (int p = 0; p < kAccessorySlots; ++p)
            put(kAccessoryDefaults[p], kPositionKinds[p], u"기본");
        put(kPromotionCeremony, 11, u"이벤트");
        put(500001, 1, u"모자");
        put(500004, 1, u"다른 모자");
        put(500002, 2, u"밴드");
        put(500003, 2, u"다른 밴드", true);
        for (std::uint32_t c = 0; c < 3; ++c)
            put(520000 + c, 12, u"고글");
        m[380200].ceremonyCode = 0;
        put(380200, 11, u"세레모니");
        // put does not touch this field, so it has to be set apart. The value 77 differs from the
        // record's model number 200, which lets the try-on test tell which of the two reaches the
        // figure.
        m[380200].ceremonyCode = 77;
    }
    return m;
}

// Uses find, not the index operator, so asking for an unknown code gives null and adds no empty
// record to the shared map. The pointer holds until that record is erased.
SAccessoryInfo const* LookUp(std::uint32_t code)
{
    auto it = Look().find(code);
    return it == Look().end() ? nullptr : &it->second;
}

// An entry as the position list shows it on a player. The pool state together with a non-zero
// owner is what CAccessoryPositions::Worn tests for; the same item with owner 0 counts as a try-on
// or a free entry.
SAccessoryItem Worn(std::uint32_t code, std::uint32_t serial, std::uint32_t player)
{
    return {code, serial, player, kAccessoryPoolState, true};
}

// A pool entry; player 0 means that nobody wears it. The default year keeps it valid, and the
// expiry test passes 2001 to get one that has run out.
OBUserPlayerInventory Entry(std::uint32_t player, std::uint32_t serial, std::uint32_t code, int year = 2030)
{
    return TestPlayerItem(player, serial, code, year);
}

// The user's pool is one object for the whole process and Put fills it, so TearDown calls this to
// keep one test's entries out of the next. It goes through the pool's own packet reader.
void EmptyPool()
{
    const std::uint8_t body[] = {0, 0};
    CInPacket in = CInPacket::FromPayload(body, sizeof body);
    CUserItemPool::GetInstance()->own.ReadPlayerInventories(in);
}

// ---------------------------------------------------------------- rules

TEST(accmanage_Positions, ThePositionRuleTryOnsAndCancelling)
{
    AccessorySlotLookup look = &LookUp;
    CAccessoryPositions pos;
    // Nobody: every position shows its placeholder; with promotion 10002
    // position 10 shows the event's ceremony.
    pos.SetPlayer(0, {}, look, false);
    for (int p = 0; p < kAccessorySlots; ++p)
        EXPECT_EQ(pos.Get()[p].code, kAccessoryDefaults[p]) << p;
    pos.SetPlayer(0, {}, look, true);
    EXPECT_EQ(pos.Get()[kCeremonyPosition].code, kPromotionCeremony);
    EXPECT_EQ(AccessoryPlaceholderCode(kCeremonyPosition, false), 380100u);
    // One wrist guard at position 1, the placeholder at 2; a second one
    // goes to 2; another player's entry is left out.
    pos.SetPlayer(7, {Worn(500002, 1, 7), Worn(500004, 9, 8)}, look, false);
    // The list handed in also holds a cap of player 8. Position 0 still shows 310100 below, so
    // SetPlayer picks by owner itself and does not rely on a filtered list.
    EXPECT_EQ(pos.Get()[1], Worn(500002, 1, 7));
    EXPECT_EQ(pos.Get()[2].code, 340400u);
    EXPECT_EQ(pos.Get()[0].code, 310100u);
    pos.SetPlayer(7, {Worn(500002, 1, 7), Worn(500003, 2, 7)}, look, false);
    EXPECT_EQ(pos.Get()[2], Worn(500003, 2, 7));

    // With nothing worn, a tried guard goes to position 2 and leaves the placeholder at 1. A
    // refusal comes from a worn entry in every position the kind has, or from a code without a
    // record.
    struct Case {
        char const* name;
        std::vector<SAccessoryItem> worn;
        std::uint32_t tried;
        int at; // -1: refused
    } const cases[] = {
        {"a cap over the placeholder", {}, 500001, 0},
        {"a cap over a worn cap", {Worn(500004, 3, 7)}, 500001, -1},
        {"a wrist guard beside the placeholder", {}, 500002, 2},
        {"a wrist guard beside a worn one", {Worn(500003, 3, 7)}, 500002, 2},
        {"a wrist guard with both worn", {Worn(500003, 3, 7), Worn(500002, 4, 7)}, 500002, -1},
        {"an item without a record", {}, 424242, -1},
    };
    for (Case const& c : cases) {
        // Sets all fourteen positions anew, so a try-on from the case before cannot influence this
        // one.
        pos.SetPlayer(7, c.worn, look, false);
        const auto before = pos.Get();
        // State 5 with owner 0 marks the item as a try-on, so Worn is false for it and a later
        // cancel can replace it.
        EXPECT_EQ(pos.AddPreview({c.tried, 0, 0, kAccessoryPoolState, true}, look), c.at >= 0) << c.name;
        if (c.at >= 0) {
            EXPECT_EQ(pos.Get()[static_cast<std::size_t>(c.at)], (SAccessoryItem {c.tried, 0, 0, kAccessoryPoolState, true}))
                << c.name;
        } else {
            // A refused try-on must leave every position as it was, not only the one it aimed at.
            EXPECT_EQ(pos.Get(), before) << c.name;
        }
    }
}

TEST(accmanage_Positions, CancellingMovesAFilledSecondPositionToTheFront)
{
    AccessorySlotLookup look = &LookUp;
    CAccessoryPositions pos;
    // A try-on at 1 (the player wears nothing there), then a worn guard is
    // placed at 2 as the list shows after the player put one on.
    pos.SetPlayer(7, {}, look, false);
    ASSERT_TRUE(pos.AddPreview({500003, 0, 0, kAccessoryPoolState, true}, look)); // 2: placeholder at 1
    // Position 1 already holds its placeholder, so this call is here for its second effect,
    // putting the items back in position order.
    pos.RemovePreview(1, look, false);
    // The placeholder at 1 holds no owned entry: the try-on at 2 comes first.
    EXPECT_EQ(pos.Get()[1].code, 500003u);
    // The try-on is moved, not copied: position 2 falls back to the placeholder of its own.
    EXPECT_EQ(pos.Get()[2].code, 340400u);
}

// CheckEquip is called directly with the worn list, without a popup. A paired kind takes two worn
// entries before it refuses, while a once-only item is refused as soon as one copy of it is worn,
// even with the other position of the pair free.
TEST(accmanage_Rules, ThePopupsRefusalsNameTheWornItem)
{
    AccessorySlotLookup look = &LookUp;
    struct Case {
        char const* name;
        std::uint32_t item;
        std::vector<SAccessoryItem> worn;
        char16_t const* start; // nullptr: allowed
    } const cases[] = {
        {"a second cap", 500001, {Worn(500004, 1, 7)}, u"이미  <font color='blue'>다른 모자</font> 를 장착"},
        {"a second copy of a once-only guard", 500003, {Worn(500003, 1, 7)},
         u"<font color='blue'>다른 밴드</font> 는 하나만"},
        {"a second guard", 500002, {Worn(500003, 1, 7)}, nullptr},
        {"a third guard", 500002, {Worn(500003, 1, 7), Worn(500002, 2, 7)}, u"이미  <font color='blue'>밴드</font>"},
    };
    for (Case const& c : cases) {
        // The offered entry has serial 9, which none of the worn ones has, so the refusals rest on
        // code and kind and not on the same entry being put on twice.
        const SEquipCheck check = CheckEquip({c.item, 9, 0, kAccessoryPoolState, true}, c.worn, look, EEquipTexts::Popup);
        EXPECT_EQ(check.ok, c.start == nullptr) << c.name;
        if (c.start) {
            // rfind with position 0 can match at the very start only, so this is a "starts with"
            // test and the rest of the sentence stays open.
            EXPECT_EQ(check.text.rfind(c.start, 0), 0u) << c.name;
        }
    }
}

// PlayerListRecords turns a squad into list rows in order, putting a title row with player 0
// before a group. Line-up value 32 makes a substitute and 37 a trainee here; 0 and 3 are starters.
TEST(accmanage_PlayerList, TitlesBeforeTheFirstSubstituteAndTrainee)
{
    struct Case {
        char const* name;
        std::vector<STmTestRow> rows;
        std::vector<std::pair<std::uint8_t, std::int32_t>> want; // kind, player
    } const cases[] = {
        {"starters only", {{1, 0, 0}, {2, 3, 3}}, {{kRowStarters, 0}, {kRowPlayer, 1}, {kRowPlayer, 2}}},
        {"all three groups",
         {{1, 0, 0}, {2, 32, 10}, {3, 32, 12}, {4, 37, 28}},
         {{kRowStarters, 0}, {kRowPlayer, 1}, {kRowSubstitutes, 0}, {kRowPlayer, 2}, {kRowPlayer, 3}, {kRowTraining, 0},
          {kRowPlayer, 4}}},
        {"a trainee but no substitutes", {{1, 0, 0}, {4, 37, 28}},
         {{kRowStarters, 0}, {kRowPlayer, 1}, {kRowTraining, 0}, {kRowPlayer, 4}}},
    };
    for (Case const& c : cases) {
        ZRef<INSTANTTEAM> team = TmTestTeam(c.rows);
        std::vector<std::pair<std::uint8_t, std::int32_t>> got;
        for (SPlayerSimpleData const& r : PlayerListRecords(*team))
            got.push_back({r.kind, r.player});
        EXPECT_EQ(got, c.want) << c.name;
    }
    ZRef<INSTANTTEAM> team = TmTestTeam({{5, 32, 12}});
    // The starters' title is there even though the squad has no starter. With the substitutes'
    // title after it, the only player is record 2.
    EXPECT_EQ(PlayerListRecords(*team)[2].position, 12);
    EXPECT_EQ(PlayerListRecords(*team)[2].lineup, 32);
}

// DropExpiredAccessories looks up each worn code of the listed players in the given pool and sets
// the slot to 0 when the entry found there is no longer valid. A code without an entry is left
// alone, since nothing says that it has run out.
TEST(accmanage_AllPlayers, ExpiredAccessoriesNoLongerCount)
{
    // All three codes get a product first, so that in the first round the date alone decides.
    TestCatalogue items;
    for (std::uint32_t code : {500001u, 500002u, 500003u})
        items.Add(code, false);
    // A pool of the test's own, passed in by argument; the user's pool is not involved.
    CItemPool pool;
    pool.SetPlayerInventory(Entry(7, 1, 500001));       // valid
    pool.SetPlayerInventory(Entry(7, 2, 500002, 2001)); // run out
    ZRef<INSTANTTEAM> team = TmTestTeam({{7, 0, 0}});
    INSTANTPLAYER* p = team->GetPlayer(7);
    p->Accessories[0] = 500001;
    p->Accessories[1] = 500002;
    p->Accessories[2] = 500003; // not in the pool: kept
    EXPECT_TRUE(IsPlayerItemValid(*pool.FindPlayerInventory(7, 500001)));
    // The run-out guard is cleared in place. The slots behind it do not move up, so 500003 is
    // still in slot 2.
    DropExpiredAccessories(*team, {7}, pool);
    EXPECT_EQ(p->Accessories[0], 500001u);
    EXPECT_EQ(p->Accessories[1], 0u);
    EXPECT_EQ(p->Accessories[2], 500003u);
    // An item whose product the catalogue lacks is no longer valid.
    items.items.erase(500001);
    // The entry for 500001 still runs to 2030, but without a product in the catalogue it fails the
    // validity check, and the same call now clears slot 0.
    DropExpiredAccessories(*team, {7}, pool);
    EXPECT_EQ(p->Accessories[0], 0u);
}

TEST(accmanage_Constants, PlaceholdersPagesAndTheMenuPlace)
{
    const std::uint32_t placeholders[kAccessorySlots] = {310100, 340400, 340400, 350100, 350100, 360100, 360100,
                                                         330200, 330200, 320100, 380100, 370100, 300100, 390400};
    for (int p = 0; p < kAccessorySlots; ++p)
        EXPECT_EQ(AccessoryPlaceholderCode(p, false), placeholders[p]) << p;
    EXPECT_EQ(kPromotionCeremony, 10060400u);
    // The last page's index is the item count divided by 25, rounded down: 24 gives 0, 25 gives 1
    // and 50 gives 2. An exactly full page is therefore followed by an empty one.
    EXPECT_EQ(KindLastPage(24), 0);
    EXPECT_EQ(KindLastPage(25), 1);
    EXPECT_EQ(KindLastPage(50), 2);
    EXPECT_EQ(kEquipReplyTimeoutMs, 600000);
    EXPECT_EQ(kQuickMenuOffsetX, 733);
    EXPECT_EQ(kQuickMenuRowHeight, 33);
    EXPECT_EQ(kQuickMenuOffsetY, 60);
    for (std::uint32_t c : {380100u, 380200u, 380300u, 380400u, 380410u, 380500u, 380510u, 470500u, 470510u})
        EXPECT_TRUE(IsCeremonyItem(c)) << c;
    EXPECT_FALSE(IsCeremonyItem(380600));
    // 300100 is also the placeholder of position 12, which is why the try-on test has to look at
    // the state and not at the code alone.
    EXPECT_TRUE(IsUntriableItem(300100) && IsUntriableItem(300200) && !IsUntriableItem(300300));
}

// ------------------------------------------------------------- the popup

std::vector<std::string> const kAccLayouts = {
    "_accessorymanage.xml",     "_accessorymanageplayer.xml",   "_accessoryposlist.xml",    "_accessoryitem.xml",
    "_accessorymanageall.xml",  "_accessorymanagelist.xml",     "_accessorymanagerow.xml",  "_accessorymanagesubtitle.xml",
    "_accessorymanagedetail.xml", "_accessorysmalllist.xml",    "_accessorysmallitem.xml",  "_quickequipmenu.xml",
    "_accessorykindpane.xml",   "_accessorykindpaneright.xml",  "_accessorykindrow.xml",    "_accessorykindpager.xml",
    "_accessorykindinfo.xml"};

// Runs the real popup over sample layouts and replaces what lies around it. Packets go to sent,
// messages to told, purchases to bought and quick-equip requests to quick, so a test acts on panes
// and then reads these records. SetUp prepares the squad and the pool but opens nothing; each test
// calls Open once its own changes to the world are in place.
class accmanage_Popup : public TGrabSuite<kAccShotsVariable> {
protected:
    // The region with the layouts and pictures comes first, then the root pane, the recording
    // connection and the world. The squad and the pool entries follow, and all of it has to stand
    // before Open, because the popup reads its layout and squad while it is created.
    void SetUp() override
    {
        std::map<std::string, std::string> files;
        for (std::string const& name : kAccLayouts)
            files["xml/" + name] = ReadSampleLayout(name.c_str());
        for (char const* folder : {"sample", "item", "itemslot", "common", "teammanagement/new"})
            AddSamplePictures(files, folder);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&sent);
        // An entry whose product the catalogue lacks is not valid, so each code of the look table
        // needs a product or the entries put in below would not count as usable.
        for (auto const& [code, info] : Look()) {
            items.Add(code, false);
            (void)info;
        }
        SAccessoryWorld& w = AccessoryWorld();
        w.lookup = &LookUp;
        // Walks the look table at the time of the call, so records a test adds later are offered
        // too. The map is sorted, so the catalogue's order is ascending code here, and the kind
        // pane tests count on that.
        w.codesOfKind = [](int kind) {
            std::vector<std::uint32_t> out;
            for (auto const& [code, info] : Look())
                if (info.kind == kind)
                    out.push_back(code);
            return out;
        };
        w.tell = [this](std::u16string const& t) { told.push_back(t); };
        w.promotion = [] { return false; };
        w.managerLevel = [] { return 10; };
        w.buy = [this](std::uint32_t code) { bought.push_back(code); };
        // Reads the member when called, so it can be set further down. Each opening gets this same
        // squad instance.
        w.squad = [this] { return team; };
        // Stands in for the batch builder: it notes the request and writes eight zero bytes, which
        // are what follows sub-code 22 in the expected packet. The return value tells the popup
        // whether there is a batch to send.
        w.quickEquip = [this](int what, std::uint32_t player, int line, CSendPacket& out) {
            quick.push_back({what, player, line});
            out.WriteU32(0);
            out.WriteU32(0);
            return quickWrites;
        };
        // A keeper and a defender in the line-up, a midfielder on the bench.
        team = TmTestTeam({{1029, 0, 0}, {1030, 2, 2}, {1031, 32, 12}});
        team->TeamId = 20;
        // Player 1030 wears the cap (serial 71) and the plain guard (72). The once-only guard (73)
        // and the goggles (74) belong to nobody and can be put on.
        Put(Entry(1030, 71, 500001));
        Put(Entry(1030, 72, 500002));
        Put(Entry(0, 73, 500003));
        Put(Entry(0, 74, 520000));
    }
    // Goes from the inside out. The popup reference is dropped before the pane singletons are
    // deleted, and the region with its files goes last.
    void TearDown() override
    {
        popup = nullptr;
        // The functions set in SetUp capture this fixture, so they must be gone before it is
        // destroyed.
        ResetAccessoryWorld();
        EmptyPool();
        // The recorder is a member of the fixture; the connection must not keep pointing at it.
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        region.reset();
    }
    static void Put(OBUserPlayerInventory const& e) { CUserItemPool::GetInstance()->own.SetPlayerInventory(e); }
    void Open()
    {
        // Created directly and not through OpenAccessoryManage, so that the fixture holds a
        // reference to it.
        popup = new CAccessoryManage();
        ASSERT_TRUE(popup->Create());
    }
    PAccessoryManageItemList* Positions() { return popup->PlayerPane()->Positions(); }
    // An item-pool message as the server sends it: 16 clock bytes, then the
    // sub-code and its fields, through the client's handler first.
    void Receive(ob2test::OutMessage const& m)
    {
        std::vector<std::uint8_t> body(m.payload.begin() + 2, m.payload.end());
        // The payload starts with the message id, low byte first: 89 arrives as 0x59, 0x00. The
        // body is everything after these two bytes.
        const std::uint16_t id = static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8);
        // The handler has to run before the panes get the message: it brings the pool up to date,
        // and the popup then redraws from the pool.
        if (id == kItemPoolMessage) {
            CInPacket handled = CInPacket::FromPayload(body.data(), static_cast<std::uint32_t>(body.size()));
            OnItemUseResult(handled);
        }
        // A second packet over the same bytes, because the handler has already read from the first
        // one and the popup must start at the beginning.
        CInPacket in = CInPacket::FromPayload(body.data(), static_cast<std::uint32_t>(body.size()));
        pm->DispatchPacket(id, in, nullptr);
    }
    std::vector<WORD> SentIds() const { return sent.Ids(); }
    // Indexes list rows, titles included. With the squad of SetUp, row 0 is the starters' title, 1
    // and 2 are players 1029 and 1030, 3 is the substitutes' title and 4 is player 1031.
    PAccessoryManagePlayerListItem* Row(int i)
    {
        return popup->PlayerList()->GetChild<PAccessoryManagePlayerListItem>(i);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    TestCatalogue items;
    ZRef<INSTANTTEAM> team;
    ZRef<CAccessoryManage> popup;
    std::vector<std::u16string> told;
    std::vector<std::uint32_t> bought;
    // One tuple for each request: what (EQuickEquip), player and line.
    std::vector<std::tuple<int, std::uint32_t, int>> quick;
    int quickWrites = 1;
};

TEST_F(accmanage_Popup, OpensOnTheSquadAndSelectsPlayers)
{
    Open();
    // Starters' title, two starters, the substitutes' title, one substitute.
    PAccessoryManagePlayerList* list = popup->PlayerList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 5);
    EXPECT_EQ(Row(0)->Record().kind, kRowStarters);
    // Equip-all belongs to the title rows: it shows on row 0 and is hidden on the player's row
    // below it.
    EXPECT_TRUE(Row(0)->GetChildByIndex(PAccessoryManagePlayerListItem::kEquipAll)->IsVisible());
    EXPECT_FALSE(Row(1)->GetChildByIndex(PAccessoryManagePlayerListItem::kEquipAll)->IsVisible());
    EXPECT_EQ(Row(3)->Record().kind, kRowSubstitutes);
    EXPECT_EQ(static_cast<CTxtCtrl*>(Row(3)->GetChildByIndex(0)->GetChildByIndex(1))->GetText(), u"교체선수");
    CPane* position = Row(1)->GetChildByIndex(PAccessoryManagePlayerListItem::kDetail)
                          ->GetChildByIndex(PAccessoryManagePlayerListItemDetail::kPosition);
    EXPECT_EQ(position->GetTooltipText(), u"골키퍼 (Goal Keeper)");
    // Nobody selected: the frame image, every placeholder, no request on a
    // position click.
    PAccessoryManagePlayer* player = popup->PlayerPane();
    EXPECT_TRUE(player->GetChildByIndex(PAccessoryManagePlayer::kNobody)->IsVisible());
    EXPECT_EQ(Positions()->Positions().Get()[0].code, 310100u);
    popup->SelectPlayer(1030);
    EXPECT_EQ(popup->SelectedPlayer(), 1030u);
    EXPECT_EQ(Positions()->Positions().Get()[0], Worn(500001, 71, 1030));
    EXPECT_EQ(Positions()->Positions().Get()[1], Worn(500002, 72, 1030));
    EXPECT_EQ(list->Current().player, 1030);
    // His figure: the cap's and the guard's models, from the catalogue.
    EXPECT_EQ(player->Figure().models[0], 1);
    EXPECT_EQ(player->Figure().models[1], 2);
    // Selecting him again clears the selection.
    popup->SelectPlayer(1030);
    EXPECT_EQ(popup->SelectedPlayer(), 0u);
    EXPECT_EQ(list->Current().player, 0);
    // Selecting works from the local squad and pool alone, so nothing may have gone to the server
    // up to here.
    EXPECT_TRUE(sent.sent.empty());
    // Selected once more so that the picture shows a player and not the empty frame.
    popup->SelectPlayer(1030);
    GrabRoot("accessorymanage.png");
}

TEST_F(accmanage_Popup, EquipsTakesOffAndRefuses)
{
    Open();
    popup->SelectPlayer(1030);
    // The free guard goes on 1030: 89/5 awaiting its answer.
    popup->EquipItem({500003, 73, 0, kAccessoryPoolState, true});
    ASSERT_EQ(SentIds(), (std::vector<WORD> {89}));
    // Sub-code 5, then three 32-bit numbers, low byte first: the item code 0x0007A123 (500003),
    // the player 0x00000406 (1030) and the entry's serial 73.
    const std::vector<std::uint8_t> equip {5, 0x23, 0xA1, 0x07, 0x00, 0x06, 0x04, 0, 0, 73, 0, 0, 0};
    EXPECT_EQ(sent.sent[0].fields, equip);
    EXPECT_TRUE(popup->IsAwaiting(kItemPoolMessage));
    EXPECT_TRUE(told.empty());
    struct Case {
        char const* name;
        SAccessoryItem item;
        // There are two ways to refuse. A rule broken by an owned item is told to the user, while
        // a product that is not owned (state 0) or a code without a record is dropped without a
        // word. In none of the cases may a second packet go out.
        char16_t const* told; // nullptr: nothing said
    } const cases[] = {
        {"a second cap", {500004, 90, 0, kAccessoryPoolState, true},
         u"이미  <font color='blue'>모자</font> 를 장착 하고 있습니다.\n해제 후 장착 해주세요."},
        {"worn by another player", {500003, 73, 1031, kAccessoryPoolState, true},
         u"<font color = 'blue'>EN 다른 밴드</font> 아이템 장착 실패 하였습니다."},
        {"a catalogue product", {500003, 0, 0, 0, true}, nullptr},
        {"no catalogue record", {777, 5, 0, kAccessoryPoolState, true}, nullptr},
    };
    for (Case const& c : cases) {
        told.clear();
        popup->EquipItem(c.item);
        EXPECT_EQ(sent.sent.size(), 1u) << c.name;
        EXPECT_EQ(told.size(), c.told ? 1u : 0u) << c.name;
        if (c.told && !told.empty())
            EXPECT_EQ(told[0], c.told) << c.name;
    }
    // Taking off another player's item is refused; his own goes out.
    told.clear();
    // The owner inside the item passed in is compared with the selected player. The entry 71 in
    // the pool is really worn by 1030, but the item says 1029, and that decides.
    popup->UnequipItem(Worn(500001, 71, 1029));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], u"<font color = 'blue'>EN 모자</font> 아이템 해제 실패 하였습니다.");
    // The equip request above has had no answer yet, and this one goes out all the same: a pending
    // wait does not hold back a take-off.
    popup->UnequipItem(Worn(500001, 71, 1030));
    ASSERT_EQ(SentIds(), (std::vector<WORD> {89, 89}));
    EXPECT_EQ(sent.sent[1].fields[0], kItemPoolUnequip);
    EXPECT_EQ(popup->GetLastSentMessage(), kItemPoolMessage);
    // A click on a worn position takes it off as well.
    CPaneID* button = Positions()->GetChildByIndex(0)->GetChildByIndex(PAccessorlistItem::kButton)->GetPaneID();
    // The take-off just sent is still unanswered, so position 0 goes on showing the cap as worn
    // and the click has something to take off. The list changes with the server's records, not
    // with the request.
    pm->RouteNotify(button, NK_BTN_CLICKED, nullptr, 0);
    ASSERT_EQ(sent.sent.size(), 3u);
    EXPECT_EQ(sent.sent[2].fields[0], kItemPoolUnequip);
}

TEST_F(accmanage_Popup, TheServersTakeOffAnswerShowsTheItemFreeAgain)
{
    Open();
    popup->SelectPlayer(1030);
    popup->UnequipItem(Worn(500001, 71, 1030));
    ASSERT_EQ(sent.sent.size(), 1u);
    // The test server's answers to what went out, in order.
    ob2test::InMessage asked;
    asked.id = sent.sent[0].id;
    asked.fields = sent.sent[0].fields;
    std::vector<std::string> lines;
    ob2test::Responder server = ob2test::WithFormationMessages(nullptr);
    const auto answers = server(asked, [&](std::string const& l) { lines.push_back(l); });
    ASSERT_EQ(answers.size(), 2u);
    Receive(answers[0].message);
    // The records' message redraws the player: the cap is gone from him and
    // back with nobody, so the kind pane offers it.
    EXPECT_EQ(Positions()->Positions().Get()[0].code, 310100u);
    // What is left on him is the guard with serial 72.
    EXPECT_EQ(WornAccessories(1030).size(), 1u);
    ASSERT_EQ(FreeAccessories(500001).size(), 1u);
    EXPECT_EQ(FreeAccessories(500001)[0].serial, 71u);
    // The answer itself (89/6) redraws nothing: a try-on survives it.
    popup->PreviewItem({500004, 0, 0, 0, true});
    ASSERT_EQ(Positions()->Positions().Get()[0].code, 500004u);
    Receive(answers[1].message);
    EXPECT_EQ(Positions()->Positions().Get()[0].code, 500004u);
    // Putting it on again: it is worn once more and nobody holds it free.
    popup->EquipItem(FreeAccessories(500001)[0]);
    // The id in asked is still 89, so only the fields have to be taken from the newest packet.
    asked.fields = sent.sent.back().fields;
    for (auto const& a : server(asked, [&](std::string const& l) { lines.push_back(l); }))
        Receive(a.message);
    // The records' message rebuilt the positions from the pool, so the worn cap has taken the
    // place of the try-on.
    EXPECT_EQ(Positions()->Positions().Get()[0], Worn(500001, 71, 1030));
    EXPECT_TRUE(FreeAccessories(500001).empty());
    EXPECT_FALSE(popup->IsAwaiting(kItemPoolMessage)) << "the records' message ends the wait";
}

TEST_F(accmanage_Popup, TryOnsAndTheirCancelling)
{
    Open();
    // No selection: a try-on does nothing.
    popup->PreviewItem({500004, 0, 0, 0, true});
    EXPECT_EQ(Positions()->Positions().Get()[0].code, 310100u);
    popup->SelectPlayer(1029);
    popup->PreviewItem({300100, 0, 0, 0, true});
    EXPECT_EQ(Positions()->Positions().Get()[12].code, 300100u) << "the trainer is the placeholder, not a try-on";
    // Position 12 shows 300100 whether or not the try-on was accepted. Only a state other than the
    // pool state proves that it was turned down.
    EXPECT_NE(Positions()->Positions().Get()[12].state, kAccessoryPoolState);
    popup->PreviewItem({500004, 0, 0, 0, true});
    EXPECT_EQ(Positions()->Positions().Get()[0].code, 500004u);
    EXPECT_EQ(popup->PlayerPane()->Figure().models[0], 4);
    // A ceremony sets the figure's celebration and takes no model slot.
    popup->PreviewItem({380200, 0, 0, 0, true});
    // 380200 % 1000 is 200. The record's ceremonyCode of 77 is not what the figure receives.
    EXPECT_EQ(popup->PlayerPane()->Figure().ceremony, 200) << "the ceremony record's model number";
    EXPECT_EQ(popup->PlayerPane()->Figure().models[10], 0);
    popup->CancelPreview(0);
    EXPECT_EQ(Positions()->Positions().Get()[0].code, 310100u);
    // The placeholder's own record has model number 100 (310100 % 1000), yet the figure gets 0:
    // placeholders are shown in the list but not put on the player.
    EXPECT_EQ(popup->PlayerPane()->Figure().models[0], 0);
    // A once-only item the player wears already cannot be tried on.
    popup->SelectPlayer(1029);
    Put(Entry(1029, 80, 500003));
    popup->SelectPlayer(1029);
    told.clear();
    popup->PreviewItem({500003, 0, 0, 0, true});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(u"<font color='blue'>다른 밴드</font> 는 하나만", 0), 0u);
}

TEST_F(accmanage_Popup, QuickEquipAsksTheClockThenSendsOneBatch)
{
    Open();
    // The starters' title: equip all, twice before the clock comes.
    CPaneID* equipAll = Row(0)->GetChildByIndex(PAccessoryManagePlayerListItem::kEquipAll)->GetPaneID();
    // Equip-all sends nothing to equip yet. It remembers the wanted action in the row and asks the
    // server for its clock (283); the batch waits for the answer (338).
    pm->RouteNotify(equipAll, NK_BTN_CLICKED, nullptr, 0);
    pm->RouteNotify(equipAll, NK_BTN_CLICKED, nullptr, 0);
    EXPECT_EQ(SentIds(), (std::vector<WORD> {283, 283}));
    EXPECT_EQ(Row(0)->PendingMode(), 1);
    Receive(ob2test::ServerClockMessage({2026, 12, 4, 17, 12, 0, 0, 0}));
    // Two clicks asked for the clock twice, but there is one remembered action, so the first
    // answer gives exactly one batch.
    ASSERT_EQ(SentIds(), (std::vector<WORD> {283, 283, 89}));
    EXPECT_EQ(sent.sent[2].fields, (std::vector<std::uint8_t> {22, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(quick.size(), 1u);
    EXPECT_EQ(std::get<0>(quick[0]), kQuickSquadEquip);
    // Another clock without a click sends nothing.
    Receive(ob2test::ServerClockMessage({2026, 12, 4, 17, 12, 0, 0, 0}));
    // Sending the batch cleared the remembered action, which is why a later clock answer finds
    // nothing to do.
    EXPECT_EQ(sent.sent.size(), 3u);

    // A defender's quick-equip button: the menu beside his row, with his
    // line's button; its take-off-all and line buttons, the second wins.
    CPaneID* quickButton = Row(2)->GetChildByIndex(PAccessoryManagePlayerListItem::kDetail)
                               ->GetChildByIndex(PAccessoryManagePlayerListItemDetail::kQuick)
                               ->GetPaneID();
    pm->RouteNotify(quickButton, NK_BTN_CLICKED, nullptr, 0);
    PQuickEquipPopupMenu* menu = popup->QuickMenu();
    ASSERT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->Player(), 1030u);
    EXPECT_EQ(menu->Line(), 1);
    EXPECT_EQ(menu->GetChild<CBtnCtrl>(PQuickEquipPopupMenu::kEquipLine)->GetText(), u"수비수 아이템 착용");
    EXPECT_EQ(menu->GetRect().left, popup->PlayerList()->GetRect().left + kQuickMenuOffsetX);
    // Row 2 gives 2 * 33 + 60 = 126. The sideways place is counted from the list's left edge.
    EXPECT_EQ(menu->GetRect().top, 2 * kQuickMenuRowHeight + kQuickMenuOffsetY);
    pm->RouteNotify(menu->GetChildByIndex(PQuickEquipPopupMenu::kUnequipAll)->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    EXPECT_FALSE(menu->IsVisible()) << "every click inside the popup hides the menu";
    // The menu is hidden by now, but the notification still reaches it, and its choice replaces
    // the take-off-all chosen before.
    pm->RouteNotify(menu->GetChildByIndex(PQuickEquipPopupMenu::kEquipLine)->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    EXPECT_EQ(menu->PendingMode(), PQuickEquipPopupMenu::kEquipLine);
    // Cleared so that the count below covers the menu's request alone.
    quick.clear();
    quickWrites = 0;
    Receive(ob2test::ServerClockMessage({2026, 12, 4, 17, 12, 0, 0, 0}));
    ASSERT_EQ(quick.size(), 1u);
    EXPECT_EQ(quick[0], std::make_tuple(int(kQuickPlayerLine), 1030u, 1));
    // The builder was asked and returned 0. The eight bytes it had written are dropped, and the
    // last packet out is still the clock request.
    EXPECT_EQ(SentIds().back(), 283) << "nothing to put on: no batch";
}

TEST_F(accmanage_Popup, TheKindPaneOffersOwnedItemsThenProducts)
{
    Open();
    popup->SelectPlayer(1030);
    // Kind 2, code by code: the placeholder's product, the first guard's,
    // then the free once-only guard before its own product.
    const SKindItems guards = CollectKindItems(2);
    ASSERT_EQ(guards.owned, 1);
    ASSERT_EQ(guards.items.size(), 4u);
    const std::uint32_t codes[] = {340400, 500002, 500003, 500003};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(guards.items[i].code, codes[i]) << i;
        EXPECT_EQ(guards.items[i].state, i == 2 ? kAccessoryPoolState : 0) << i;
    }
    EXPECT_EQ(guards.items[2].serial, 73u);
    // Opened for position 1's placeholder, whose kind 2 decides what is offered.
    ZRef<PAccessoryKindPane> pane =
        new PAccessoryKindPane(popup.get(), {340400, 0, 0, 0, true}, nullptr, true);
    ASSERT_TRUE(pane->Create(1));
    ASSERT_NE(pane->ItemAt(PAccessoryKindPane::kFirstRow, 2), nullptr);
    EXPECT_EQ(pane->ItemAt(PAccessoryKindPane::kFirstRow, 2)->serial, 73u);
    EXPECT_FALSE(pane->GetChild<CBtnCtrl>(PAccessoryKindPane::kGrid)->IsEnabled()) << "five items or fewer";
    // A click on the owned guard puts it on the selected player.
    CPane* owned = pane->GetChildByIndex(PAccessoryKindPane::kFirstRow)->GetChildByIndex(2);
    pm->RouteNotify(owned->GetChildByIndex(PAccessorlistItem::kButton)->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    ASSERT_EQ(SentIds(), (std::vector<WORD> {89}));
    EXPECT_EQ(sent.sent[0].fields[0], kItemPoolEquip);
    // A click on a product tries it on.
    CPane* product = pane->GetChildByIndex(PAccessoryKindPane::kFirstRow)->GetChildByIndex(1);
    pm->RouteNotify(product->GetChildByIndex(PAccessorlistItem::kButton)->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    // He wears a guard of this same code at position 1, so the try-on takes position 2. The code
    // is not a once-only one, so a second copy is allowed.
    EXPECT_EQ(Positions()->Positions().Get()[2].code, 500002u);
    // Trying on stays in the client; the count is still that of the equip request.
    EXPECT_EQ(sent.sent.size(), 1u);
    // A right click on a product buys it.
    CPane* second = pane->GetChildByIndex(PAccessoryKindPane::kFirstRow)->GetChildByIndex(1);
    // The same product and button as before: the left button tries on, the right one goes to the
    // world's buy function.
    pm->RouteNotify(second->GetChildByIndex(PAccessorlistItem::kButton)->GetPaneID(), NK_RCLICKED, nullptr, 0);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0], pane->ItemAt(PAccessoryKindPane::kFirstRow, 1)->code);
    pane->Close();
}

// The kind pane's information tag: a product for PC rooms in a PC room, a
// recovery or main-bar item for a premium member, else the price; an owned
// entry of the same product never takes a tag.
TEST_F(accmanage_Popup, TheKindPanesTagForPCRoomsAndMembership)
{
    const std::uint32_t pcRoom = 500002, recovery = 500003;
    Look()[pcRoom].pcRoomAllowance = true;
    Look()[pcRoom].priceText = u"1,000 FP";
    Look()[recovery].membershipItem = true;
    Look()[recovery].priceText = u"2,000 FP";
    bool inRoom = false, member = false;
    // Both functions read the local flags when called, so each case below can change them without
    // opening the pane again.
    AccessoryWorld().inPCRoom = [&] { return inRoom; };
    AccessoryWorld().premiumMember = [&] { return member; };
    Open();
    popup->SelectPlayer(1030);
    ZRef<PAccessoryKindPane> pane = new PAccessoryKindPane(popup.get(), {340400, 0, 0, 0, true}, nullptr, true);
    ASSERT_TRUE(pane->Create(1));
    // Fills the pane anew, since the tags are worked out from the flags at that moment, and then
    // looks through the five columns of the first row.
    auto tagOf = [&](std::uint32_t code, bool owned) {
        pane->Fill({340400, 0, 0, 0, true}, 1);
        CPane* row = pane->GetChildByIndex(PAccessoryKindPane::kFirstRow);
        for (int c = 0; c < 5; ++c) {
            SAccessoryItem const* item = pane->ItemAt(PAccessoryKindPane::kFirstRow, c);
            // Code 500003 is in the row twice, as a free entry and as a product, so the code alone
            // would not tell which tag is meant.
            if (item && item->code == code && (item->state == kAccessoryPoolState) == owned)
                return dynamic_cast<PAccessorykindlistItem*>(row->GetChildByIndex(c))->tag;
        }
        // Cannot be mistaken for an item that was found with an empty tag.
        return std::u16string(u"<absent>");
    };
    // The two flags work on different products. Membership changes nothing for the PC room
    // product, and being in a PC room leaves the recovery product at its price.
    const struct {
        bool inRoom, member;
        std::uint32_t code;
        bool owned;
        std::u16string tag;
    } cases[] = {
        {false, false, pcRoom, false, u" (1,000 FP)"},
        {true, false, pcRoom, false, u" (전용PC방용)"},
        {true, true, pcRoom, false, u" (전용PC방용)"},
        {false, false, recovery, false, u" (2,000 FP)"},
        {false, true, recovery, false, u" (프리미엄 멤버쉽)"},
        {true, false, recovery, false, u" (2,000 FP)"},
    };
    for (auto const& c : cases) {
        inRoom = c.inRoom;
        member = c.member;
        EXPECT_EQ(tagOf(c.code, c.owned), c.tag) << c.code << " room " << c.inRoom << " member " << c.member;
    }
    // The owned once-only band (an entry of the recovery product here).
    inRoom = member = true;
    const std::u16string owned = tagOf(recovery, true);
    EXPECT_NE(owned, u"<absent>");
    EXPECT_EQ(owned.find(u"멤버쉽"), std::u16string::npos) << "an owned entry takes no tag";
    pane->Close();
}

// With feature switch 13 off the position list takes its older layout once:
// rows 10 and 13 exchange their vertical places, rows 0 to 11 off the left
// edge move 27 px down, row 13 is hidden; on, it keeps its layout.
TEST_F(accmanage_Popup, ThePositionListsOlderLayoutWithoutFeature13)
{
    // The lookup gives null when the switch has no entry, which is treated as off.
    const int* was = GetFeatureMap()->Lookup(static_cast<eFeatures>(13));
    const int saved = was ? *was : 0;
    auto tops = [&] {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < kAccessorySlots; ++i) {
            const PANERECT r = Positions()->GetChildByIndex(i)->GetRect();
            out.push_back({r.left, r.top});
        }
        return out;
    };
    // Switched before Open, because the list settles its layout while it is being set up.
    GetFeatureMap()->SetAt(static_cast<eFeatures>(13), 1);
    Open();
    // The untouched layout, from which the expected older one is worked out further down.
    const auto layout = tops();
    EXPECT_FALSE(Positions()->LayoutAdjusted());
    EXPECT_TRUE(Positions()->GetChildByIndex(13)->IsVisible());
    // The adjusted mark belongs to one list object, so the older layout needs a newly created
    // popup.
    popup->Close();

    GetFeatureMap()->SetAt(static_cast<eFeatures>(13), 0);
    Open();
    popup->SelectPlayer(1030);  // a refresh: adjusted once only
    auto expect = layout;
    // The exchange comes before the shift: row 10 first takes row 13's height and then moves down
    // 27 from there, unless it stands at the left edge. The rows 12 and 13 are not shifted.
    std::swap(expect[10].second, expect[13].second);
    for (int i = 0; i <= 11; ++i)
        if (expect[static_cast<std::size_t>(i)].first != 0)
            expect[static_cast<std::size_t>(i)].second += 27;
    EXPECT_EQ(tops(), expect);
    EXPECT_TRUE(Positions()->LayoutAdjusted());
    EXPECT_FALSE(Positions()->GetChildByIndex(13)->IsVisible());
    popup->Close();
    // The feature map is shared by the whole process, so the switch is put back for later tests.
    GetFeatureMap()->SetAt(static_cast<eFeatures>(13), saved);
}

// The position rows' tooltips by main screen: taking off is not offered on
// the three shop screens, ending a try-on not on the shop and my-item shop.
TEST_F(accmanage_Popup, ThePositionRowsTooltipsByMainScreen)
{
    int screen = kNoShopScreen;
    AccessoryWorld().shopScreen = [&] { return screen; };
    Open();
    popup->SelectPlayer(1030);
    auto* worn = Positions()->GetChild<PAccessorlistItem>(1);  // the band the defender wears
    ASSERT_NE(worn, nullptr);
    ASSERT_EQ(worn->Item().owner, 1030u);
    // Never created as a pane. ShowItem alone gives it what the tooltip needs, so no layout or
    // parent is involved.
    PAccessorlistItem tryOn;
    // A copy of the worn band with the owner taken away: still in the pool state, it now counts as
    // a try-on, and the two tooltips differ by the owner alone.
    SAccessoryItem preview = worn->Item();
    preview.owner = 0;
    tryOn.ShowItem(preview);
    const struct {
        int screen;
        std::u16string worn, tryOn;
    } cases[] = {
        {kNoShopScreen, u"클릭 : 장착 해제", u"클릭 : 미리보기 해제"},
        {kShopScreen, u"", u""},
        {kMyItemShopScreen, u"", u""},
        {kHonourShopScreen, u"", u"클릭 : 미리보기 해제"},
    };
    for (auto const& c : cases) {
        // The control asks the world at each call, so changing the variable is enough and nothing
        // has to be drawn again.
        screen = c.screen;
        EXPECT_EQ(worn->GetTooltipText(), c.worn) << c.screen;
        EXPECT_EQ(tryOn.GetTooltipText(), c.tryOn) << c.screen;
    }
    popup->Close();
}

TEST_F(accmanage_Popup, TheGridPagesByTwentyFive)
{
    // 24 goggles on sale and one owned: 25 items, page 1 the last and empty.
    for (std::uint32_t c = 3; c < 24; ++c) {
        SAccessoryInfo& i = Look()[520000 + c];
        i = Look()[520000];
    }
    Open();
    popup->SelectPlayer(1030);
    ZRef<PAccessoryKindPane> pane = new PAccessoryKindPane(popup.get(), {370100, 0, 0, 0, true}, nullptr, false);
    ASSERT_TRUE(pane->Create(1));
    // The placeholder's product, the free entry 74 and 24 products make 26, one more than a page
    // holds.
    EXPECT_EQ(CollectKindItems(12).items.size(), 26u) << "the placeholder's product is on sale too";
    EXPECT_TRUE(pane->GetChild<CBtnCtrl>(PAccessoryKindPane::kGrid)->IsEnabled());
    pane->Fill({370100, 0, 0, 0, true}, 0);
    EXPECT_EQ(pane->GridPage(), 0);
    // The last cell of the last row is filled, so page 0 is full with 25 items.
    EXPECT_NE(pane->ItemAt(PAccessoryKindPane::kLastRow, 4), nullptr);
    CPane* pager = pane->GetChildByIndex(PAccessoryKindPane::kPager);
    ASSERT_TRUE(pager->IsVisible());
    EXPECT_FALSE(pager->GetChild<CBtnCtrl>(0)->IsEnabled());
    pane->Page(1);
    EXPECT_EQ(pane->GridPage(), 1);
    // Counting from 0, the placeholder's product is item 0, the owned goggles item 1 and product
    // 520000 + n item n + 2. 520023 is therefore item 25, the first one of page 1.
    EXPECT_EQ(pane->ItemAt(PAccessoryKindPane::kFirstRow, 0)->code, 520023u);
    EXPECT_EQ(pane->ItemAt(PAccessoryKindPane::kFirstRow, 1), nullptr);
    EXPECT_EQ(pane->FrameImage(), pane->GetChildByIndex(PAccessoryKindPane::kFirstFrame + 4));
    // On the last page the forward button points to the shop by its tooltip.
    EXPECT_EQ(pager->GetChild<CBtnCtrl>(1)->GetTooltipText(), u"상점에서 더 많은 정보를 확인 할 수 있습니다.");
    pane->Page(1);
    EXPECT_EQ(pane->GridPage(), 1) << "clamped to the last page";
    pane->Close();
    // The look table outlives the test, so the added goggles are taken out again.
    for (std::uint32_t c = 3; c < 24; ++c)
        Look().erase(520000 + c);
}

} // namespace

// Left to itself the popup reads the shop screen from the main screen's
// class.
TEST_F(accmanage_Popup, TheShopScreenIsTheMainScreensClass)
{
    // An empty member takes the process's own function at the next AccessoryWorld call, so the
    // real screen check is what runs from here on.
    AccessoryWorld().shopScreen = nullptr;
    CPaneMan* pm = CPaneMan::GetInstance();
    EXPECT_EQ(AccessoryWorld().shopScreen(), kNoShopScreen);
    const std::pair<ZRef<CPane>, int> cases[] = {
        {ZRef<CPane>(new CShopPane()), kShopScreen},
        {ZRef<CPane>(new CShopMyItemPane()), kMyItemShopScreen},
        {ZRef<CPane>(new CHonorShopPane()), kHonourShopScreen},
    };
    for (auto const& c : cases) {
        // The qualified call runs the base class's Create and not an override of the shop classes,
        // so a bare pane of the right class appears without the shop's own layout, which SetUp
        // does not supply.
        ASSERT_TRUE(c.first->CPane::Create(pm->GetRoot(), PANERECT {0, 0, 16, 16}, -1000, -1, 0));
        EXPECT_EQ(AccessoryWorld().shopScreen(), c.second);
        // Closed before the next one is made, so one shop screen at a time is there to be found.
        c.first->Close();
    }
    // With the last shop closed the answer goes back to none; it is worked out afresh and not
    // remembered.
    EXPECT_EQ(AccessoryWorld().shopScreen(), kNoShopScreen);
}
