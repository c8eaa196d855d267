// The probability capsule screen on the sample layouts: the draw rules, the
// frame paths, the draw result's reader against bodies Python's struct
// wrote, the draw's timeline under a fake clock (Python computed it), the
// busy state's ends, the centre's prize order and the prize cells.
#include "client/screens/shop/capsule.h"
#include "client/screens/shop/cursorhost_test_support.h"
#include "client/screens/shop/rewardlistitem.h"
#include "client/ui/common/cardfaceicon.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/droplist.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "platform/testing/hexbytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Wraps the bytes after the packet id. The id itself is not part of them, so Deliver passes the
// message type separately to DispatchPacket.
CInPacket Body(std::vector<std::uint8_t> const& b) { return CInPacket::FromPayload(b.data(), b.size()); }

// Python: struct.pack('<IIBIII3I', 1, 3, 2, 7, 8, 1, 5, 1, 9) + u16 length
// and UTF-16LE of "축하".
constexpr char kReplyOk[] = "010000000300000002070000000800000001000000050000000100000009000000020095cd58d5";
// struct.pack('<I', 2) + the string "코인 부족" + an empty string.
constexpr char kReplyFailed[] = "02000000050054cf78c7200080bd71c80000";
// Four machines, each with prize 1 (LP 50,000), 2 (player 1001) and 3
// (product 50001 with 1,000 LP, grade 2):
// struct.pack('<I', 4) + per machine struct.pack('<I', 3) and
// struct.pack('<BBBIIBHH', 0, i, kind, value, lp, grade, 0, 0).
std::string Machines()
{
    // The first four bytes are the prize count, 3, and each row is one 16-byte prize. In the first
    // row the LP field 50c30000, read little-endian, is 0xC350 = 50,000; in the third 51c30000 is
    // product 50001 and e8030000 is 1,000 LP.
    std::string one = "03000000"
                      "0001000000000050c300000000000000"
                      "000201e9030000000000000000000000"
                      "00030251c30000e80300000200000000";
    // The machine count leads the body. With four copies of `one` the body is 4 + 4 * (4 + 3 * 16)
    // = 212 bytes, so each colour 0-3 has the same three prizes and the tests can look at any
    // machine.
    std::string all = "04000000";
    for (int c = 0; c < 4; ++c)
        all += one;
    return all;
}

// Calls the rule function alone, with no screen, hooks or coin pool. The rows sit on both sides of
// each limit: 10000 and 9999 LP for two paid draws, counts 0 and 11 around the range 1-10, and
// colours -1 and 4 around 0-3.
TEST(capsule_Rules, DrawChecksAsTheTableSays)
{
    // `coins` are the free coins and count only for the LP machines 2 and 3; `usable` is the coin
    // pool's answer and counts only for machines 0 and 1. That is why colour 1 is refused with
    // NoCoins in spite of its huge LP. The row with 7 coins for 5 draws matters because 5 - 7 in
    // unsigned arithmetic would wrap to a giant number of paid draws instead of none.
    struct Case {
        int colour, count;
        std::uint32_t coins;
        std::int64_t lp;
        bool usable;
        ECapsuleDraw want;
    } const cases[] = {
        {2, 5, 3, 10000, false, ECapsuleDraw::Allowed},  // 2 paid draws x 5,000
        {2, 5, 3, 9999, false, ECapsuleDraw::NoLp},
        {2, 5, 5, 0, false, ECapsuleDraw::Allowed},  // count equal to the coins
        {2, 5, 7, 0, false, ECapsuleDraw::Allowed},
        {3, 1, 0, 9999, false, ECapsuleDraw::NoLp},
        {3, 1, 0, 10000, false, ECapsuleDraw::Allowed},
        {0, 1, 0, 0, true, ECapsuleDraw::Allowed},
        {1, 10, 0, 1 << 30, false, ECapsuleDraw::NoCoins},
        {2, 0, 0, 1 << 30, false, ECapsuleDraw::BadCount},
        {2, 11, 20, 1 << 30, false, ECapsuleDraw::BadCount},
        {4, 1, 0, 1 << 30, true, ECapsuleDraw::BadColour},
        {-1, 1, 0, 1 << 30, true, ECapsuleDraw::BadColour},
    };
    for (Case const& c : cases)
        EXPECT_EQ(CheckCapsuleDraw(c.colour, c.count, c.coins, c.lp, c.usable), c.want) << c.colour << " x" << c.count << " coins " << c.coins;
    EXPECT_EQ(GetCapsulePrice(2), 5000);
    EXPECT_EQ(GetCapsulePrice(3), 10000);
    // A price of 0 comes back for the coin machines as well as for colours that do not exist, so a
    // caller cannot take 0 as proof of a valid machine. The colour has to be checked on its own,
    // as the BadColour rows above do.
    for (int c : {-1, 0, 1, 4})
        EXPECT_EQ(GetCapsulePrice(c), 0) << c;
}

TEST(capsule_Rules, FramePaths)
{
    // Size and frame are both zero-based while the file names count from one: size 3 gives "s4"
    // and frame 0 gives "_1". Frames 8 and 9 leave the numbering: 8 has no suffix and 9 has "_a".
    EXPECT_EQ(GetPotFramePath(0, 3, 0), u"shop\\capsule\\orange_s4_1.tga");
    EXPECT_EQ(GetPotFramePath(0, 3, 7), u"shop\\capsule\\orange_s4_8.tga");
    EXPECT_EQ(GetPotFramePath(2, 3, 8), u"shop\\capsule\\green_s4.tga");
    EXPECT_EQ(GetPotFramePath(3, 3, 9), u"shop\\capsule\\blue_s4_a.tga");
    EXPECT_EQ(GetPotFramePath(4, 3, 0), u"");
    // Ball frames have no special cases: frame 22, the last of the 23, becomes "purple23". A
    // negative frame has to give an empty path, or frame -1 would name a picture 0.
    EXPECT_EQ(GetBallFramePath(2, 0), u"shop\\capsule\\green1.tga");
    EXPECT_EQ(GetBallFramePath(1, 22), u"shop\\capsule\\purple23.tga");
    EXPECT_EQ(GetBallFramePath(0, -1), u"");
    EXPECT_EQ(CCapsuleBallCtrl::RectOf(2).left, 724);
    EXPECT_EQ(CCapsuleBallCtrl::RectOf(3).left, 833);
    EXPECT_EQ(CCapsuleBallCtrl::RectOf(0).top, 481);
}

// Python: frames = 6 + 2 * (s // 200) + 6 + 1 + 4; total = 12 * 100 + 200 *
// (s // 200) + 400 + 400; mbrg = s + 600. 2400: 41 frames, 4400 ms, 3000;
// 100: 17 frames, 2000 ms, 700.
TEST(capsule_Rules, PotTimelineAsPythonCountsIt)
{
    // 2400 is the strength of a full charge, the gauge range 400 times 6 per unit. 100 and 199
    // both divide to 0 shakes, so their timelines are equally long at 2000 ms, yet the shake ends
    // at 700 and 799 ms: the end follows the exact strength, while the length grows in whole steps
    // of 200.
    for (auto [strength, frames, total, shakeEnd] : {std::tuple {2400, 41, 4400, 3000}, {100, 17, 2000, 700}, {199, 17, 2000, 799}}) {
        std::vector<SCapsuleFrame> f = CapsulePotFrames(strength);
        int ms = 0, shakes = 0;
        for (SCapsuleFrame const& x : f) {
            // Each shake is a pair of frames and just one of the two is frame 6, so counting that
            // frame counts the shakes. At strength 100 the sum must be 0, which also shows that
            // the opening, the closing and the blinks do not use frame 6.
            ms += x.ms;
            shakes += x.frame == 6;
        }
        EXPECT_EQ(static_cast<int>(f.size()), frames) << strength;
        EXPECT_EQ(ms, total) << strength;
        EXPECT_EQ(shakes, strength / 200) << strength;
        EXPECT_EQ(CapsuleShakeEndMs(strength), shakeEnd) << strength;
    }
}

// Follows one good reply through the reader. The body is 39 bytes: 4 for the result code, 4 for
// the count, 1 for the colour, 12 for the three values, 12 for the prizes, then a 2-byte length
// and two UTF-16 characters.
TEST(capsule_Result, ReadsAndSortsTheReply)
{
    std::vector<std::uint8_t> ok = HexBytes(kReplyOk);
    CInPacket in = Body(ok);
    // The result code has to be taken off first, because Read starts at the count. Without this
    // call the code 1 would be read as the count and the fields after it would be shifted by four
    // bytes.
    ASSERT_EQ(in.ReadU32(), 1u);
    SCapsuleDrawResult r;
    r.Read(in);
    EXPECT_EQ(r.count, 3u);
    EXPECT_EQ(r.colour, 2);
    EXPECT_EQ(r.value1, 7u);
    EXPECT_EQ(r.value2, 8u);
    EXPECT_EQ(r.value3, 1u);
    // The wire carries 5, 1, 9. The reward panel takes prizes from the high end and keeps the
    // lowest for the best cell, so it depends on this ascending order.
    EXPECT_EQ(r.prizeIndexes, (std::vector<std::uint32_t> {1, 5, 9}));
    EXPECT_EQ(r.text, u"축하");
    // Nothing may be left over: a reader that stopped early or skipped the text would still pass
    // the checks on the numbers.
    EXPECT_EQ(in.GetRemaining(), 0u);
}

// Read must be all or nothing. A result that was filled earlier has to survive a bad body
// unchanged, since the screen holds on to one result object across draws.
TEST(capsule_Result, ShortOrOverlongBodiesThrowAndKeepTheResult)
{
    // Offsets used by the cuts: the prizes start at byte 21, so the first 30 bytes end one byte
    // into the third prize. Dropping the last byte leaves half a character of the text.
    std::vector<std::uint8_t> ok = HexBytes(kReplyOk);
    SCapsuleDrawResult kept;
    CInPacket first = Body(ok);
    first.ReadU32();
    kept.Read(first);
    // Cut inside the prizes, inside the text, and a count of 11.
    std::vector<std::vector<std::uint8_t>> bad {std::vector<std::uint8_t>(ok.begin(), ok.begin() + 30),
                                                std::vector<std::uint8_t>(ok.begin(), ok.end() - 1), ok};
    // Byte 4 is the low byte of the count, right after the result code. 11 is one above the
    // largest draw, and the body has no room for 11 prizes either.
    bad[2][4] = 11;
    for (auto const& b : bad) {
        CInPacket in = Body(b);
        in.ReadU32();
        // A fresh copy for each body, so that a half-finished read of one cannot hide behind the
        // next. Prizes and colour are compared because they come from different places in the
        // body.
        SCapsuleDrawResult r = kept;
        EXPECT_THROW(r.Read(in), ZException);
        EXPECT_EQ(r.prizeIndexes, kept.prizeIndexes);
        EXPECT_EQ(r.colour, 2);
    }
    // A count as large as a u32 is refused before anything is sized.
    std::vector<std::uint8_t> huge = ok;
    // Makes the count 0xffffffff. Multiplied by 4 bytes in 32 bits it would wrap to a smaller
    // number, so the count has to be checked before it is used to size or measure anything.
    huge[4] = huge[5] = huge[6] = huge[7] = 0xff;
    CInPacket in = Body(huge);
    in.ReadU32();
    EXPECT_THROW(kept.Read(in), ZException);
}

// The only time the pane timers see in these tests, in milliseconds. It moves when RunTo moves it,
// so a long wait such as the ten-minute reply time-out costs no real time.
int g_nowMs = 0;
int FakeClock() { return g_nowMs; }

// A named array, because a string literal cannot be a template argument. The same name is read
// with getenv in SetUp.
constexpr char kCapsuleShots[] = "OB2_CAPSULE_SHOTS";

// Holds what the screen needs from outside: a text region with the layouts, a pane root, a
// recording connection, the fake clock, the hooks and a responder for message boxes. The hooks and
// the responder read and write the members below, so a test steers the screen by setting `lp` or
// `greenUsed` and sees its effects in `frameEnabled`, `barRefills`, `boxes` and `sent`.
class capsule_Screen : public TGrabSuite<kCapsuleShots> {
protected:
    void SetUp() override
    {
        // Pictures are wanted only when the variable is set. Otherwise the layouts get small test
        // images and the checks run without the sample art.
        shots = std::getenv(kCapsuleShots) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml")) {
            // rfind with position 0 can match only at the start, so this is a prefix test. It
            // takes in the screen's own layout and both dialogs; the reward row's layout has
            // another prefix and is named separately.
            const std::string name = e.path().filename().string();
            if (name.rfind("_probabilitycapsule", 0) == 0 || name == "_RewardListItem.xml")
                files["xml/" + name] = shots ? ReadSampleLayout(name.c_str()) : SampleLayoutWithTestImages(name.c_str());
        }
        if (shots) {
            AddSamplePictures(files, "sample");
            const std::filesystem::path img = TestSourceDir() / "data/sample/img";
            // The still pictures only: the packs of a test region are small.
            for (auto const& e : std::filesystem::recursive_directory_iterator(img / "shop"))
                if (e.is_regular_file() && e.path().filename().string().find_first_of("0123456789") == std::string::npos) {
                    // Opened in binary so that the picture bytes arrive unchanged. The key is
                    // built with generic_string, which gives forward slashes on each platform,
                    // like the other keys of the map.
                    std::ifstream in(e.path(), std::ios::binary);
                    files["img/" + std::filesystem::relative(e.path(), img).generic_string()] =
                        std::string(std::istreambuf_iterator<char>(in), {});
                }
        }
        // The green ball's frames but its 12th, and no pot frames.
        for (int i = 0; i < kCapsuleBallFrames; ++i)
            if (i != 11)
                files["img/shop/capsule/green" + std::to_string(i + 1) + ".tga"] = Image(106, 82, 0xff30a040);
        // The file map must be complete by now, as the region is built from it, and the region has
        // to stand before the root and the screen that load their layouts and texts.
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&sent);
        // Time starts at 1000, which is why the opening test counts from 1000. The clock is
        // installed before any screen opens, so that the screen's timers are set and fired on the
        // same clock.
        g_nowMs = 1000;
        CTimerMan::SetClock(&FakeClock);
        // invitesPass, setItemRefresh and backToCards stay empty, so the screen must also cope
        // with hooks that are not installed; an invitation check without its hook passes.
        SCapsuleHooks hooks;
        hooks.lp = [this] { return lp; };
        hooks.enableFrameButtons = [this](bool on) { frameEnabled = on; };
        hooks.startBarRefill = [this] { ++barRefills; };
        // The two codes are the free coin items of machines 2 and 3. Any other code answers 99,
        // more than the tests hold, so asking for the wrong item would show up as no free coins
        // left.
        hooks.freeCoinsUsed = [this](std::uint32_t code) { return code == 700100 ? greenUsed : code == 700200 ? blueUsed : 99u; };
        SetCapsuleHooks(hooks);
        SetHeadlessBoxAnswering(true);
        // Answers each box with OK, so that no test waits for a user, and keeps its text so that a
        // test can compare exactly which boxes came up.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        // Product 50001 is the one the prize tables refer to. iconName ends up in the picture
        // paths, item\muffler.tga for the large and item\muffler_s.tga for the small one, and
        // iconName2 is the amount after the "x" in the tooltip.
        OBItemInfo item;
        item.key = 50001;
        item.itemCode = 50001;
        item.name = ZXStringW(u"명예 머플러");
        item.iconName = ZXStringW(u"muffler");
        item.iconName2 = ZXStringW(u"1개");
        shop.AddItemInfo(item);
    }
    // Undoes SetUp, since all of this is global state. The responder and the hooks go first
    // because their lambdas hold this fixture's `this`; the region goes last, after the panes that
    // used it. Deleting the machine manager keeps one test's prize tables out of the next, and is
    // harmless when none was published.
    void TearDown() override
    {
        SetMessageBoxResponder(nullptr);
        SetCapsuleHooks({});
        CTimerMan::SetClock(nullptr);
        SetClientConnectionForTesting(nullptr);
        delete CCapsuleMachineMan::Published();
        DeletePaneSingletons();
        region.reset();
    }
    // The pointer returned is borrowed: the local reference ends with this function and the
    // created pane lives on until it is left or torn down. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    CProbabilityCapsulePane* Open()
    {
        ZRef<CProbabilityCapsulePane> pane = new CProbabilityCapsulePane();
        EXPECT_TRUE(pane->Create(1));
        screen = pane.get();
        return screen;
    }
    // Sends the body in at the top through the pane manager, so a reply takes the same way through
    // the screen's handlers as a real one, including the bookkeeping of awaited replies.
    void Deliver(int type, std::vector<std::uint8_t> const& body)
    {
        CInPacket in = Body(body);
        pm->DispatchPacket(type, in, nullptr);
    }
    // Advances the fake clock to `ms` after `from`, ticking every 100 ms
    // and at the end.
    void RunTo(int from, int ms)
    {
        // The target is measured from `from`, not from the present, so calls with the same start
        // do not add up: RunTo(released, 2999) and then RunTo(released, 3000) moves by 1 ms. The
        // last step is clipped, for example 1000 to 1250 ticks at 1100, 1200 and 1250. When the
        // target is already reached nothing ticks, so a timer due at 0 ms needs a Tick of its own.
        while (g_nowMs < from + ms) {
            g_nowMs = std::min(g_nowMs + 100, from + ms);
            CTimerMan::GetInstance()->Tick();
        }
    }
    // Takes the recorder's size from an earlier moment and returns the ids added since, in sending
    // order; with nothing new the list is empty.
    std::vector<WORD> SentSince(std::size_t n) const
    {
        std::vector<WORD> ids;
        for (std::size_t i = n; i < sent.sent.size(); ++i)
            ids.push_back(sent.sent[i].id);
        return ids;
    }
    // The sub-code is the 17th byte, after a 16-byte head. Tests vary just this byte, because it
    // decides whether the update counts as the delivery of a draw's prizes.
    static std::vector<std::uint8_t> ItemUpdate(std::uint8_t sub)
    {
        std::vector<std::uint8_t> b(16, 0);
        b[0] = 0xea, b[1] = 0x07;
        b.push_back(sub);
        return b;
    }
    // Presses and releases the green machine with count 1; the time of the
    // release.
    int PressAndRelease(CProbabilityCapsuleView* v)
    {
        EXPECT_TRUE(v->Press(2));
        EXPECT_TRUE(v->Busy());
        EXPECT_FALSE(frameEnabled);
        // Holding for 2400 ms fills the gauge, so the strength is 2400. That fixes the times the
        // tests count from the release: shaking ends at 2400 + 600 = 3000, the pot ends at 4400,
        // and the ball's 23 frames of 100 ms bring the request at 6700.
        RunTo(g_nowMs, kCapsuleChargeMs);
        const int released = g_nowMs;
        v->Release(2);
        return released;
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    // The path leads nowhere on purpose: the catalogue holds just the items that the tests add
    // with AddItemInfo.
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    // Only the screen's own requests: the full screen's base sends its own.
    struct CCapsuleSent : CSentRecorder {
        // Keeps the indexes into `sent` meaningful: with other ids dropped, entry 0 is the opening
        // request and a size of 1 means that no draw was sent.
        bool Ignores(WORD id) const override { return id != kCapsuleMachinesRequest && id != kCapsuleDrawRequest; }
    } sent;
    CProbabilityCapsulePane* screen = nullptr;
    bool shots = false;
    // Read by the hook at the moment of the call, so a test can change it between two presses. The
    // default pays for many draws.
    std::int64_t lp = 1000000;
    // Starts as true, so the check after a press proves that the screen switched the frame's
    // buttons off, and the one after the draw that it switched them on again.
    bool frameEnabled = true;
    int barRefills = 0;
    std::uint32_t greenUsed = 0, blueUsed = 0;
    std::vector<std::u16string> boxes;
};

TEST_F(capsule_Screen, OpensAsksForTheMachinesAndRefreshesEveryTenSeconds)
{
    CProbabilityCapsulePane* s = Open();
    ASSERT_NE(s->View(), nullptr);
    ASSERT_NE(s->Center(), nullptr);
    ASSERT_EQ(sent.sent.size(), 1u) << ::testing::PrintToString(sent.Ids());
    // The wire starts with the id in little-endian order: 9100 is 145. The last byte is the flag,
    // 1 for the opening and, in the later requests, 0 for a refresh.
    EXPECT_EQ(sent.Wire(0), HexBytes("910001"));
    // 9900 ms after opening there must still be a single request; the next 100 ms bring the
    // second. The third at 20000 ms shows that the timer repeats.
    RunTo(1000, kCapsuleRefreshMs - 100);
    EXPECT_EQ(sent.sent.size(), 1u);
    RunTo(1000, kCapsuleRefreshMs);
    ASSERT_EQ(sent.sent.size(), 2u);
    EXPECT_EQ(sent.Wire(1), HexBytes("910000"));
    RunTo(1000, 2 * kCapsuleRefreshMs);
    EXPECT_EQ(sent.sent.size(), 3u);
    // The counts and the coin texts.
    auto* combo = dynamic_cast<CComboCtrl*>(s->View()->GetChildByIndex(kCapsuleFirstCount + 2));
    ASSERT_NE(combo, nullptr);
    // The list offers three counts and ends at 10, the most a draw may ask for. The first entry is
    // preselected, so a press without touching the list draws once.
    ASSERT_EQ(combo->Items().size(), 3u);
    EXPECT_EQ(combo->Items()[2].text, u"10회");
    EXPECT_EQ(s->View()->SelectedCount(2), 1);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(s->View()->GetChildByIndex(kCapsuleCoinText))->GetText(), u"남은 코인 개수 0개");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(s->View()->GetChildByIndex(kCapsuleLpTitle))->GetText(), u"LP 캡슐머신으로\n행운을 잡으세요!!");
}

TEST_F(capsule_Screen, MachinesFillTheTopPrizesAndHoverShowsTheRows)
{
    CProbabilityCapsulePane* s = Open();
    Deliver(kCapsuleMachinesMessage, HexBytes(Machines()));
    EXPECT_EQ(CCapsuleMachineMan::GetInstance()->MachineCount(), 4);
    // The top prizes are face icons at 0.8: the item's picture with its
    // grade and the LP given with it, the player's face, the LP picture.
    auto top = [&](int colour, int index) {
        // Three top prizes per machine lie one after another, and prize numbers start at 1. For
        // machine 2, prize 3 this is 10 + 6 + 2 = child 18.
        return dynamic_cast<CPlayerCardFaceIconPane*>(s->View()->GetChildByIndex(kCapsuleFirstTopPrize + 3 * colour + index - 1));
    };
    ASSERT_NE(top(2, 3), nullptr);
    EXPECT_EQ(top(2, 3)->ZoomFactor(), 0.8f);
    EXPECT_EQ(top(2, 3)->GetChildByIndex(kFaceIconPicture)->GetLastImagePath(), u"item\\muffler.tga");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(top(2, 3)->GetChildByIndex(kFaceIconPlus))->GetText(), u"+2");
    EXPECT_TRUE(top(2, 3)->GetChildByIndex(kFaceIconLP)->IsVisible());
    EXPECT_TRUE(top(0, 2)->GetChildByIndex(kFaceIconFace)->IsVisible());
    EXPECT_FALSE(top(0, 2)->GetChildByIndex(kFaceIconPicture)->IsVisible());
    EXPECT_FALSE(top(0, 2)->GetChildByIndex(kFaceIconLP)->IsVisible());
    // For an LP prize the picture is given its path but stays hidden, and the separate LP part is
    // shown instead. Path and visibility therefore have to be checked apart.
    EXPECT_EQ(top(1, 1)->GetChildByIndex(kFaceIconPicture)->GetLastImagePath(), u"shop\\_lp.tga");
    EXPECT_FALSE(top(1, 1)->GetChildByIndex(kFaceIconPicture)->IsVisible());
    EXPECT_TRUE(top(1, 1)->GetChildByIndex(kFaceIconLP)->IsVisible());
    // A second table keeps the scale.
    Deliver(kCapsuleMachinesMessage, HexBytes(Machines()));
    EXPECT_EQ(top(2, 3)->ZoomFactor(), 0.8f);
    // Body children start at 6, so child 7 is machine 1. The handler is called directly with the
    // id, as if the pointer had entered, and the centre must switch to that machine's rows.
    ZRef<CPaneID> body = CPaneID::Make({kCapsuleFirstBody + 1});
    s->View()->OnChildMouseEnter(body.get(), 0);
    PProbabilityCapsuleCenter* c = s->Center();
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(c->GetChildByIndex(13))->GetText(), u"보라색 캡슐\n보상");
    // Row k shows prize k - 1 as an icon with its tooltip: the LP prize, the
    // player, then the item with its LP; index 4 is not in the table.
    auto row = [&](int k) { return dynamic_cast<PRewardListItem*>(c->GetChildByIndex(k)); };
    ASSERT_NE(row(2), nullptr);
    EXPECT_EQ(row(2)->GetTooltipText(), u"50,000 LP 지급");
    EXPECT_EQ(row(2)->GetChildByIndex(PRewardListItem::kFace)->GetLastImagePath(), u"shop\\_lp.tga");
    EXPECT_EQ(row(4)->GetTooltipText(), u"명예 머플러 x 1개\n1,000 LP 추가 지급");
    EXPECT_EQ(row(4)->GetChildByIndex(PRewardListItem::kItemIcon)->GetLastImagePath(), u"item\\muffler_s.tga");
    EXPECT_TRUE(row(4)->GetChildByIndex(PRewardListItem::kItemIcon)->IsVisible());
    EXPECT_FALSE(row(5)->GetChildByIndex(PRewardListItem::kItemIcon)->IsVisible());
    EXPECT_EQ(row(5)->GetTooltipText(), u"");
}

// One row given prize after prize: what each kind shows and hides, and the
// tooltip an LP prize of 0 leaves as it was.
TEST_F(capsule_Screen, ARewardRowShowsEachKindOfPrize)
{
    // The player's name comes from the permanent data, so a table with player 1001 is set up here
    // before the screen opens.
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    data.m_players.GetOrAdd(1001).displayName = ZXStringW(u"H. Bennett");
    OBItemInfo scarf;
    scarf.key = scarf.itemCode = 50002;
    scarf.name = ZXStringW(u"명예 스카프");
    scarf.iconName = ZXStringW(u"scarf");
    scarf.iconName2 = ZXStringW(u"3개");
    shop.AddItemInfo(scarf);
    CProbabilityCapsulePane* s = Open();
    // Python: struct.pack('<I', 1), struct.pack('<I', 4), then per prize
    // struct.pack('<BBBIIBHH', 0, slot, kind, value, lp, grade, 0, 0): a
    // player with 1,500 LP and grade 3, LP 0, the scarf, and a kind 7.
    Deliver(kCapsuleMachinesMessage, HexBytes("0100000004000000"
                                         "000101e9030000dc0500000300000000"
                                         "00020000000000000000000000000000"
                                         "00030252c30000000000000000000000"
                                         "00040700000000000000000000000000"));
    auto* item = dynamic_cast<PRewardListItem*>(s->Center()->GetChildByIndex(2));
    ASSERT_NE(item, nullptr);
    auto shown = [&](int child) { return item->GetChildByIndex(child)->IsVisible(); };
    // The same row is given all the prizes in turn. Whatever one kind shows, the next has to hide
    // or move back, so a part left over from the prize before would be caught.
    item->SetCapsulePrize(0, 1);
    EXPECT_EQ(item->GetTooltipText(), u"H. Bennett\n1,500 LP 추가 지급");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(item->GetChildByIndex(PRewardListItem::kGrade))->GetText(), u"+3");
    for (int child : {PRewardListItem::kCrest, PRewardListItem::kFace, PRewardListItem::kGradeBack, PRewardListItem::kGrade})
        EXPECT_TRUE(shown(child)) << child;
    EXPECT_FALSE(shown(PRewardListItem::kItemIcon));
    // A player's face sits at an offset of its own, 5 and -3, while the LP icon uses the layout's
    // place at left 2. The checks after prize 2 make sure that the row returns there.
    EXPECT_EQ(item->GetChildByIndex(PRewardListItem::kFace)->GetRect().left, 5);
    EXPECT_EQ(item->GetChildByIndex(PRewardListItem::kFace)->GetRect().top, -3);
    EXPECT_EQ(item->GetChildByIndex(PRewardListItem::kCrest)->GetRect().left, 12);
    EXPECT_EQ(item->GetChildByIndex(PRewardListItem::kCrest)->GetRect().top, 25);
    // LP 0: the LP icon back at its layout place, the tooltip unchanged.
    item->SetCapsulePrize(0, 2);
    EXPECT_EQ(item->GetTooltipText(), u"H. Bennett\n1,500 LP 추가 지급");
    EXPECT_TRUE(shown(PRewardListItem::kFace));
    for (int child : {PRewardListItem::kCrest, PRewardListItem::kGradeBack, PRewardListItem::kGrade, PRewardListItem::kItemIcon})
        EXPECT_FALSE(shown(child)) << child;
    EXPECT_EQ(item->GetChildByIndex(PRewardListItem::kFace)->GetRect().left, 2);
    EXPECT_EQ(item->GetChildByIndex(PRewardListItem::kFace)->GetLastImagePath(), u"shop\\_lp.tga");
    item->SetCapsulePrize(0, 3);
    EXPECT_EQ(item->GetTooltipText(), u"명예 스카프 x 3개");
    EXPECT_TRUE(shown(PRewardListItem::kItemIcon));
    EXPECT_FALSE(shown(PRewardListItem::kFace));
    // An unknown kind hides the crest and leaves the tooltip; a missing
    // rank hides the item icon alone.
    item->SetCapsulePrize(0, 4);
    EXPECT_EQ(item->GetTooltipText(), u"명예 스카프 x 3개");
    item->SetCapsulePrize(0, 9);
    EXPECT_FALSE(shown(PRewardListItem::kItemIcon));
    EXPECT_EQ(item->GetTooltipText(), u"명예 스카프 x 3개");
}

// A shop item: the name in blue brackets, the display name (the second
// name, else the name) and the amount; item 0 and an unknown item hide it.
TEST_F(capsule_Screen, ARewardRowShowsAShopItem)
{
    CProbabilityCapsulePane* s = Open();
    auto* item = dynamic_cast<PRewardListItem*>(s->Center()->GetChildByIndex(3));
    ASSERT_NE(item, nullptr);
    OBItemInfo named;
    named.key = named.itemCode = 50003;
    named.name = ZXStringW(u"응원 & 머플러");
    named.iconName = ZXStringW(u"cheer");
    named.iconName2 = ZXStringW(u"7일");
    // With a second name present, the amount line uses it while the bracketed line keeps the plain
    // name. The "&" has to come through as it is, although the tooltip carries font markup.
    named.texts[1] = ZXStringW(u"응원 머플러 (7일)");
    shop.AddItemInfo(named);
    item->SetItem(50001);
    EXPECT_TRUE(item->IsVisible());
    EXPECT_EQ(item->GetTooltipText(), u"<font color='blue'>[명예 머플러]</font>\n명예 머플러 x 1개");
    EXPECT_EQ(item->GetChildByIndex(PRewardListItem::kItemIcon)->GetLastImagePath(), u"item\\muffler_s.tga");
    item->SetItem(50003);
    EXPECT_EQ(item->GetTooltipText(), u"<font color='blue'>[응원 & 머플러]</font>\n응원 머플러 (7일) x 7일");
    for (std::int32_t hidden : {0, 59999}) {
        // Shows a good item first, so the row is visible again and the hiding seen below comes
        // from the second call. 59999 is a product the catalogue does not have.
        item->SetItem(50001);
        item->SetItem(hidden);
        EXPECT_FALSE(item->IsVisible()) << hidden;
    }
}

// Follows one draw of the green machine from the press to the delivery. Each event is checked just
// before and at its due time, so a timer that is early or late by a single tick fails.
TEST_F(capsule_Screen, ADrawRunsItsTimelineAndShowsThePrizes)
{
    CProbabilityCapsulePane* s = Open();
    Deliver(kCapsuleMachinesMessage, HexBytes(Machines()));
    CProbabilityCapsuleView* v = s->View();
    const int released = PressAndRelease(v);
    EXPECT_FALSE(v->GetChildByIndex(kCapsuleFirstPot + 2)->IsVisible()) << "the pot hides while it shakes";
    // OnLeave returns 1 even when it refuses, so the return value does not tell whether the screen
    // was left; the main screen has to be compared.
    EXPECT_EQ(s->OnLeave(), 1);
    EXPECT_EQ(GetMainScreen(), s) << "no leaving while busy";
    const std::size_t before = sent.sent.size();
    RunTo(released, 2999);
    EXPECT_FALSE(v->GetChildByIndex(kCapsuleFirstOpenEffect + 2)->IsVisible());
    RunTo(released, 3000);
    EXPECT_TRUE(v->GetChildByIndex(kCapsuleFirstOpenEffect + 2)->IsVisible()) << "'mbrg' at 3000 ms";
    RunTo(released, 4399);
    EXPECT_FALSE(v->GetChildByIndex(kCapsuleFirstPot + 2)->IsVisible());
    RunTo(released, 4400);
    EXPECT_TRUE(v->GetChildByIndex(kCapsuleFirstPot + 2)->IsVisible()) << "'cpcd' at 4400 ms";
    CCapsuleBallCtrl* ball = v->GetNthDescendant<CCapsuleBallCtrl>(0, false);
    ASSERT_NE(ball, nullptr);
    // Read at the ball's very start, so this counts the frames it has put on its layer, not those
    // already played. One missing picture leaves 22 of 23, yet the request still comes 2300 ms
    // later: the gap keeps its 100 ms.
    EXPECT_EQ(ball->FramesShown(), kCapsuleBallFrames - 1) << "the missing frame is skipped";
    RunTo(released, 6699);
    EXPECT_TRUE(SentSince(before).empty());
    RunTo(released, 6700);
    ASSERT_EQ(SentSince(before), std::vector<WORD> {kCapsuleDrawRequest}) << "146 at 6700 ms";
    // 9200 is the id 146, 02 the colour and 01000000 the count as four bytes.
    EXPECT_EQ(sent.Wire(before), HexBytes("92000201000000"));
    EXPECT_EQ(v->GetNthDescendant<CCapsuleBallCtrl>(0, false), nullptr) << "the ball closed itself";
    EXPECT_TRUE(v->Busy());

    // Success: three prizes 1, 5 and 9; cells 2 and 1 first, the best one
    // last in the best cell, each 400 ms apart.
    Deliver(kCapsuleDrawReply, HexBytes(kReplyOk));
    EXPECT_TRUE(v->Busy()) << "the item update ends the draw";
    EXPECT_TRUE(v->AwaitingItemUpdate());
    PProbabilityCapsuleCenterReward* r = s->Center()->Reward();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsVisible());
    EXPECT_FALSE(s->Center()->GetChildByIndex(0)->IsVisible());
    const int reply = g_nowMs;
    // The first prize is due at 0 ms, and RunTo does not tick without moving the clock.
    CTimerMan::GetInstance()->Tick();
    EXPECT_TRUE(r->GetChildByIndex(2)->IsVisible()) << "prize 9 at 0 ms";
    EXPECT_FALSE(r->GetChildByIndex(1)->IsVisible());
    RunTo(reply, 399);
    EXPECT_FALSE(r->GetChildByIndex(1)->IsVisible());
    RunTo(reply, 400);
    EXPECT_TRUE(r->GetChildByIndex(1)->IsVisible()) << "prize 5 at 400 ms";
    // The table has prizes 1 to 3 only, so prize 5 is unknown. Its cell still appears in its turn,
    // with an empty text, and the sequence goes on.
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(r->GetChildByIndex(1)->GetChildByIndex(2))->GetText(), u"");
    EXPECT_FALSE(r->GetChildByIndex(10)->IsVisible());
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CProbabilityCapsuleRewardbestDlg>(0, true), nullptr);
    RunTo(reply, 800);
    EXPECT_TRUE(r->GetChildByIndex(10)->IsVisible()) << "the best prize at 800 ms";
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(r->GetChildByIndex(10)->GetChildByIndex(8))->GetText(), u"+50,000LP");
    EXPECT_NE(pm->GetRoot()->GetNthDescendant<CProbabilityCapsuleRewardbestDlg>(0, true), nullptr) << "index 1 congratulates";
    GrabRoot("capsule_prizes.png");

    Deliver(kCapsuleItemUpdate, ItemUpdate(3));
    EXPECT_EQ(barRefills, 1) << "the main bar refills its items once, after the reply";
    EXPECT_TRUE(v->Busy()) << "only sub-code 10 delivers the prizes";
    Deliver(kCapsuleItemUpdate, ItemUpdate(kCapsuleItemsDelivered));
    EXPECT_FALSE(v->Busy());
    EXPECT_TRUE(frameEnabled);
}

// The free coins shown are those held less today's counted uses, never
// fewer than none; the title still tells of free coins held.
TEST_F(capsule_Screen, TheFreeCoinsShownLeaveOutTodaysCountedUses)
{
    CProbabilityCapsuleView* v = Open()->View();
    auto text = [v](int child) { return dynamic_cast<CTxtCtrl*>(v->GetChildByIndex(child))->GetText(); };
    auto caption = [v](int child) { return dynamic_cast<CBtnCtrl*>(v->GetChildByIndex(child))->GetText(); };
    // Green: 3 held less 1 used leaves 2. Blue: 2 held less 0 used leaves 2. Both captions then
    // agree although their inputs differ.
    greenUsed = 1;
    blueUsed = 0;
    v->SetFreeCoins(3, 2);
    EXPECT_EQ(caption(kCapsuleGreenButton), u"무료 2회   ");
    EXPECT_EQ(caption(kCapsuleBlueButton), u"무료 2회   ");
    // Green is now 3 held against 5 used, which would wrap around in unsigned arithmetic if it
    // were simply subtracted; blue is exactly used up, 2 of 2. Both have to fall back to the
    // price.
    greenUsed = 5;
    blueUsed = 2;
    v->SetFreeCoins(3, 2);
    EXPECT_EQ(caption(kCapsuleGreenButton), u"5,000 LP  ") << "more used than held: none left, the price";
    EXPECT_EQ(caption(kCapsuleBlueButton), u"10,000 LP  ");
    EXPECT_EQ(text(kCapsuleLpTitle), u"무료 LP캡슐코인으로\n행운을 잡으세요!!");
}

// Every way a draw can end leaves the machines free: a refusal with the
// byte 76, any other failure, a short success, the reply's time-out.
TEST_F(capsule_Screen, EveryFailureEndsTheBusyState)
{
    // Only the first byte of the result code changes; the failure text behind it stays, so this
    // reply must show the same box as the ordinary failure.
    std::vector<std::uint8_t> refused = HexBytes(kReplyFailed);
    refused[0] = kCapsuleRefusedByte;
    std::vector<std::uint8_t> ok = HexBytes(kReplyOk);
    // The last body says success but ends at 20 bytes, inside the third value and before any
    // prize. Its reading throws, and the draw has to end all the same.
    const std::vector<std::vector<std::uint8_t>> replies {refused, HexBytes(kReplyFailed), std::vector<std::uint8_t>(ok.begin(), ok.begin() + 20)};
    CProbabilityCapsulePane* s = Open();
    CProbabilityCapsuleView* v = s->View();
    // The time-out first: the pane's reply timer runs from its first
    // request.
    for (std::size_t i = 0; i <= replies.size(); ++i) {
        // Round 0 has no reply and runs into the time-out; rounds 1 to 3 take the three bodies in
        // order. Each round starts with a new press, which succeeds only if the round before
        // really freed the machines.
        const int released = PressAndRelease(v);
        RunTo(released, 6700);
        ASSERT_TRUE(v->IsAwaiting(kCapsuleDrawReply)) << i;
        if (i > 0) {
            boxes.clear();
            Deliver(kCapsuleDrawReply, replies[i - 1]);
            if (i < 3)
                EXPECT_EQ(boxes, std::vector<std::u16string> {u"코인 부족"}) << i;
        } else {
            const int sentAt = g_nowMs;
            RunTo(sentAt, kCapsuleReplyTimeoutMs - 100);
            EXPECT_TRUE(v->Busy());
            RunTo(sentAt, kCapsuleReplyTimeoutMs);
        }
        EXPECT_FALSE(v->Busy()) << i;
        EXPECT_TRUE(frameEnabled) << i;
    }
    // -1 is the colour of a result that was never filled. The short success must not have left its
    // colour 2 behind.
    EXPECT_EQ(s->Result().colour, -1) << "no success was stored";
}

TEST_F(capsule_Screen, PressesThatMayNotDraw)
{
    CProbabilityCapsulePane* s = Open();
    CProbabilityCapsuleView* v = s->View();
    // One LP below the price of a single green draw, with no free coins held.
    lp = 4999;
    EXPECT_FALSE(v->Press(2));
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"LP가 부족합니다."});
    EXPECT_FALSE(v->Busy());
    boxes.clear();
    EXPECT_FALSE(v->Press(0)) << "no capsule coins";
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"사용 할 코인이 부족 합니다. 구매 하시겠습니까?"});
    lp = 1000000;
    auto* combo = dynamic_cast<CComboCtrl*>(v->GetChildByIndex(kCapsuleFirstCount + 3));
    // Replaces the list's entries by a count the layout never offers, so that the rule itself must
    // refuse it. SendDrawRequest is then called without a press, and has to check the count too.
    combo->ResetContent();
    combo->AddItem(u"11회", 11, 0, 0, {});
    combo->SetCurSel(0, 0);
    EXPECT_FALSE(v->Press(3)) << "a count outside 1-10";
    EXPECT_FALSE(v->SendDrawRequest(3));
    EXPECT_EQ(sent.sent.size(), 1u) << "only the opening's 145";
    EXPECT_TRUE(v->Press(2));
    EXPECT_FALSE(v->Press(3)) << "one draw at a time";
}

// Pressing on the machines, as the pointer gives it, takes the pointer's
// tooltip away while no draw runs: on a machine's body (which starts the
// draw), on a body whose draw is refused, and beside the bodies; once a
// draw runs a press leaves it.
TEST_F(capsule_Screen, APressWhileIdleTakesThePointersTooltipAway)
{
    ShopCursorHost host(true);
    std::unique_ptr<CCursor> cursor(new CCursor(&host));
    CProbabilityCapsulePane* s = Open();
    CProbabilityCapsuleView* v = s->View();
    // Aims at the middle of the pane in root coordinates and dispatches from the top. The press
    // therefore finds its target by position and passes through the same handlers as a real click,
    // the body's and the view's.
    auto press = [&](CPane* at) {
        int x = 0, y = 0;
        at->GetPosOnRoot(x, y);
        const PANERECT r = at->GetRect();
        SInputEvent down;
        down.type = IE_LBUTTONDOWN;
        down.x = x + (r.right - r.left) / 2;
        down.y = y + (r.bottom - r.top) / 2;
        pm->DispatchMouse(down, nullptr);
    };
    CPane* green = v->GetChildByIndex(kCapsuleFirstBody + 2);
    CPane* orange = v->GetChildByIndex(kCapsuleFirstBody);
    ASSERT_NE(green, nullptr);
    ASSERT_NE(orange, nullptr);
    cursor->SetTooltip(u"top prize", nullptr);
    ASSERT_NE(cursor->GetTooltipBox(), nullptr);
    press(orange);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"사용 할 코인이 부족 합니다. 구매 하시겠습니까?"});
    EXPECT_EQ(cursor->GetTooltipBox(), nullptr) << "a refused draw still takes it away";
    EXPECT_FALSE(v->Busy());
    cursor->SetTooltip(u"top prize", nullptr);
    // Calls the view's handler directly, with an event that hit no body. The temporary event lives
    // until the call has returned.
    v->OnLButtonDown(*std::make_unique<SInputEvent>());
    EXPECT_EQ(cursor->GetTooltipBox(), nullptr) << "beside the bodies";
    cursor->SetTooltip(u"top prize", nullptr);
    press(green);
    EXPECT_TRUE(v->Busy()) << "the press reached the green body";
    EXPECT_EQ(cursor->GetTooltipBox(), nullptr);
    cursor->SetTooltip(u"top prize", nullptr);
    // The draw is running now, so both ways, the click on the body and the view's own handler,
    // have to leave the tooltip alone.
    press(green);
    v->OnLButtonDown(*std::make_unique<SInputEvent>());
    EXPECT_NE(cursor->GetTooltipBox(), nullptr) << "a running draw keeps it";
}

TEST_F(capsule_Screen, PrizeOrderForTenAndACellLessPrize)
{
    CProbabilityCapsulePane* s = Open();
    Deliver(kCapsuleMachinesMessage, HexBytes(Machines()));
    PProbabilityCapsuleCenterReward* r = s->Center()->Reward();
    SCapsuleDrawResult result;
    result.colour = 0;
    // Fills in the indexes 4 to 14, already ascending as Read would leave them. The panel does not
    // go through the reader here, so its limit of 10 does not apply.
    for (std::uint32_t i = 1; i <= 11; ++i)
        result.prizeIndexes.push_back(i + 3);
    s->Center()->ShowRewardPanel();
    // The panel keeps the pointer and takes prizes out of this object as the timer runs, so
    // `result` has to stay alive until the last one is shown; it is empty at the end.
    s->Center()->ShowDrawResult(&result);
    // Eleven prizes (more than a reply may carry): the largest has no cell
    // and is left out; then cells 9 .. 1 at 0, 400, .. 3200 ms and the best
    // cell at 3600 ms.
    const int start = g_nowMs;
    // Index 14 is dropped at once and 13 takes cell 9 in the same tick. After that, 12 goes to
    // cell 8 at 400 ms and so on, until 5 reaches cell 1 at 8 * 400 = 3200 ms and 4 the best cell
    // at 3600.
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(r->Skipped(), 1);
    for (int step = 0; step < 9; ++step) {
        RunTo(start, step * kCapsulePrizeStepMs);
        EXPECT_TRUE(r->GetChildByIndex(9 - step)->IsVisible()) << step;
        // The next lower cell must still be hidden, which shows that the cells come singly. Step 8
        // has no lower numbered cell, so the best cell is checked after the loop.
        if (step < 8)
            EXPECT_FALSE(r->GetChildByIndex(8 - step)->IsVisible()) << step;
    }
    EXPECT_FALSE(r->GetChildByIndex(10)->IsVisible());
    RunTo(start, 3600);
    EXPECT_TRUE(r->GetChildByIndex(10)->IsVisible());
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CProbabilityCapsuleRewardbestDlg>(0, true), nullptr) << "index 4 does not congratulate";
    EXPECT_TRUE(result.prizeIndexes.empty());
}

// Prize n stands at child n + 1 of the dialog, which gives children 2 to 12 for eleven prizes. The
// table holds three, so the remaining rows must exist but stay without text.
TEST_F(capsule_Screen, ThePrizeTableShowsElevenPrizes)
{
    CProbabilityCapsulePane* s = Open();
    Deliver(kCapsuleMachinesMessage, HexBytes(Machines()));
    // Table buttons start at child 42, so 45 opens the dialog for machine 3.
    ZRef<CPaneID> button = CPaneID::Make({kCapsuleFirstTableButton + 3});
    s->View()->OnChildBtnClicked(button.get(), 0);
    auto* d = pm->GetRoot()->GetNthDescendant<CProbabilityCapsuleRewardListDlg>(0, true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Colour(), 3);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(d->GetChildByIndex(2)->GetChildByIndex(7))->GetText(), u"\n+50,000LP");
    EXPECT_TRUE(d->GetChildByIndex(3)->GetChildByIndex(6)->IsVisible()) << "the player card's grade";
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(d->GetChildByIndex(3)->GetChildByIndex(6))->GetText(), u"+0");
    // The player's top prize shows his club's crest, as the draw's best
    // cell does; the item's name line is its tooltip too.
    CPane* crest = d->GetChildByIndex(3)->GetChildByIndex(1);
    EXPECT_TRUE(crest->IsVisible());
    // The expected path is worked out from the same player lookup, so the check holds for whatever
    // team the data gives player 1001.
    EXPECT_EQ(crest->GetLastImagePath(), ToU16String(GetTeamCrestImagePath(COBPermanentData::GetInstance()->FindTeamOfPlayer(1001, 1), 0)));
    EXPECT_FALSE(d->GetChildByIndex(2)->GetChildByIndex(1)->IsVisible()) << "no crest for LP";
    EXPECT_EQ(d->GetChildByIndex(4)->GetChildByIndex(7)->GetTooltipText(), u"명예 머플러 x 1개");
    EXPECT_EQ(d->GetChildByIndex(3)->GetChildByIndex(7)->GetTooltipText(), u"");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(d->GetChildByIndex(4)->GetChildByIndex(7))->GetText(), u"명예 머플러 x 1개\n+1,000LP");
    for (int k = 5; k <= 12; ++k)
        EXPECT_EQ(dynamic_cast<CTxtCtrl*>(d->GetChildByIndex(k)->GetChildByIndex(4))->GetText(), u"") << k;
    GrabRoot("capsule_table.png");
}

} // namespace

TEST_F(capsule_Screen, LeavingClosesAnOpenCountList)
{
    CProbabilityCapsulePane* s = Open();
    CProbabilityCapsuleView* v = s->View();
    auto* combo = dynamic_cast<CComboCtrl*>(v->GetChildByIndex(kCapsuleFirstCount + 1));
    ASSERT_NE(combo, nullptr);
    // The list opens outside the combo's own pane, and FindMainList has to find it first;
    // otherwise its absence after leaving would prove nothing.
    combo->ToggleDropList();
    ASSERT_NE(FindMainList(combo, false), nullptr);
    EXPECT_EQ(s->OnLeave(), 1);
    EXPECT_EQ(FindMainList(combo, false), nullptr) << "the list would stay over the next screen";
}

TEST_F(capsule_Screen, ThePrizeTablesRowsDrawAFaceOrTheLpCoinSmallAtTheirCorner)
{
    // Machine 0 with its three top prizes, an LP prize 4, a card 5 and an
    // item 6 (the muffler, product 2).
    std::string machines = "01000000"
                           "06000000"
                           "0001000000000050c300000000000000"
                           "000201e9030000000000000000000000"
                           "00030251c30000e80300000200000000"
                           "00040000000000102700000000000000"
                           "000501e9030000000000000000000000"
                           "00060251c30000000000000000000000";
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    data.m_players.GetOrAdd(1001).displayName = ZXStringW(u"H. Bennett");
    CProbabilityCapsulePane* s = Open();
    Deliver(kCapsuleMachinesMessage, HexBytes(machines));
    ZRef<CPaneID> button = CPaneID::Make({kCapsuleFirstTableButton});
    s->View()->OnChildBtnClicked(button.get(), 0);
    auto* d = pm->GetRoot()->GetNthDescendant<CProbabilityCapsuleRewardListDlg>(0, true);
    ASSERT_NE(d, nullptr);
    // One prize of each kind: 4 is LP, 5 a card and 6 an item. The picture is child 1 of the row,
    // and the row is again at the index plus one.
    for (int index : {4, 5, 6}) {
        CPane* picture = d->GetChildByIndex(index + 1)->GetChildByIndex(1);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->GetLayer(), nullptr);
        // The placed rectangle is the layout's size, while the layer's vectors hold what is drawn.
        // Comparing the two shows the scaling without depending on the layout's numbers.
        const PANERECT r = picture->PlacedRect();
        COBGraphVector* pos = picture->GetLayer()->GetPosVec();
        COBGraphVector* size = picture->GetLayer()->GetSizeVec();
        if (index == 6) {
            EXPECT_EQ(size->GetLocalX(), r.right - r.left) << "an item's picture keeps its size";
            continue;
        }
        EXPECT_EQ(pos->GetLocalX(), 11) << index;
        EXPECT_EQ(pos->GetLocalY(), 1) << index;
        EXPECT_EQ(size->GetLocalX(), static_cast<int>((r.right - r.left) * 0.6f)) << index;
        EXPECT_EQ(size->GetLocalY(), static_cast<int>((r.bottom - r.top) * 0.6f)) << index;
    }
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(d->GetChildByIndex(5)->GetChildByIndex(5))->GetText(), u"+10,000LP");
    // Shown again, a row keeps the same size.
    auto* row = dynamic_cast<CProbabilityCapsuleRewardinven*>(d->GetChildByIndex(6));
    ASSERT_NE(row, nullptr);
    // The scale has to start from the placed size each time. Taken from the size already drawn, a
    // second call would shrink 18 to 10 instead of giving 30 * 0.6 = 18 again.
    row->ShowPrize(0, 5);
    EXPECT_EQ(row->GetChildByIndex(1)->GetLayer()->GetSizeVec()->GetLocalX(), 18) << "60% of its 30 pixels";
    // The short cell of the card (prize 2) names the player in its tooltip
    // by his display name, without the card-kind icon.
    CPane* card = d->GetChildByIndex(3);
    EXPECT_EQ(card->GetTooltipText(), u"H. Bennett");
}
