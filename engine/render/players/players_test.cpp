// Player dirt and the dynamic player textures: the dirt chances and the
// synchronised draws, AddDirt's levels, the dirt textures' choice; jersey
// number layouts on a real number sheet, the face's recompose rules, the
// hair tint, and the board with only its second custom strip (and a strip
// name with path parts refused).
#include "engine/render/players/playerdirt.h"
#include "engine/render/players/playertextures.h"

#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/xml/config.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/assetpath.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/match/eventbus.h"
#include "engine/platform/util/rand.h"
#include "engine/hud/font/fonthost.h"
#include "platform/testing/ftreference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace RenderManager;

// --- Dirt ------------------------------------------------------------------

TEST(PlayerDirt, ChancesDoubleInTheRain)
{
    // Event 121 appears with both flag values because a set flag removes its chance, and doubling
    // 0 for rain still gives 0. Event 65 stands for the events the switch does not name.
    struct Case {
        std::int32_t event, flag;
        float dry, rain;  // the threshold r mod 100 must be under: c × 50
    } cases[] = {{75, 0, 25, 50}, {81, 0, 25, 50}, {22, 0, 40, 80}, {126, 0, 40, 80}, {121, 0, 50, 100},
                 {121, 1, 0, 0},  {136, 0, 50, 100}, {65, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DirtChance(c.event, c.flag, false) * 50.0f, c.dry) << c.event;
        EXPECT_FLOAT_EQ(DirtChance(c.event, c.flag, true) * 50.0f, c.rain) << c.event;
    }
}

TEST(PlayerDirt, AddDirtRaisesTheLevelToTwoAndKeepsTheVariant)
{
    // The fixed seed makes the 200 calls below repeatable. Each of the eight words needs at least
    // two hits to reach level 2, so the count is far above the minimum of 16.
    PRES_seed(1234);
    DIRT_STATE_DESC d{};
    for (int i = 0; i < 200; ++i) d.AddDirt();
    for (std::int32_t w : d.words) {
        EXPECT_EQ((w >> 2) & 3, 2);
        EXPECT_LE(w & 3, 2);
    }
    // With every word at level 2, one more call must change nothing, whichever word it draws.
    // Comparing the whole struct also catches a variant chosen anew.
    const DIRT_STATE_DESC before = d;
    d.AddDirt();
    EXPECT_EQ(std::memcmp(&before, &d, sizeof d), 0);
}

struct DirtEvents : ::testing::Test {
    TestSettingsStore settings;
    // The payload's player pointer leads to an integer that is the entry itself, so these tests
    // need no real Player and can also supply entries that are out of range.
    static std::int32_t Entry(const void* p) { return *static_cast<const std::int32_t*>(p); }
    void SetUp() override
    {
        // Listeners and the world are global. Clearing both here lets the listener counts start
        // from zero and the dirt words start clean.
        EVENTBUS_clear();
        WV_world() = WV_WORLD_DEF{};
        SetDirtPlayerEntry(&Entry);
    }
    void TearDown() override
    {
        // Null restores the default lookup; otherwise the test's lookup, which reads any player
        // pointer as an integer, would stay installed for later tests.
        SetDirtPlayerEntry(nullptr);
        EVENTBUS_clear();
    }
};

TEST_F(DirtEvents, TheListenerFollowsThePresentationsFrameStream)
{
    InitPlayerDirt();
    for (std::int32_t id : {81, 22, 136, 75, 121, 126}) EXPECT_EQ(EVENTBUS_listenerCount(id), 1) << id;
    EXPECT_EQ(EVENTBUS_payloadSize(121), 68);
    EXPECT_EQ(EVENTBUS_payloadSize(22), 76);
    Settings::Instance().SetInt("OPTIONS/WEATHER", 1);  // rain
    for (std::int32_t seed : {7, 99, 4242, 31337}) {
        for (std::int32_t event : {75, 22, 136}) {
            // The draws the listener will make, read ahead from the same seed.
            PRES_seed(seed);
            // The order must match the handler's: first the value tested against the chance, then
            // AddDirt's region and variant. AddDirt draws only when the kit gets dirty, so a and b
            // are meaningful only in that case.
            const std::uint32_t r = PRES_next(PRES_FRAME);
            const std::uint32_t a = PRES_next(PRES_FRAME), b = PRES_next(PRES_FRAME);
            const float threshold = DirtChance(event, 0, true) * 50.0f;
            const bool dirty = float(r % 100u) < threshold;
            PRES_seed(seed);
            // Earlier rounds may have dirtied this same word. Setting it to 0 puts it back at
            // level 0, so that a hit gives level 1 with a fresh variant.
            WV_world().player[13].dirt[a & 7] = 0;
            // 76 bytes is the size registered for these three events. The handler reads only the
            // start of it, where the player pointer lies.
            std::uint8_t payload[76] = {};
            std::int32_t entry = 13;
            const void* who = &entry;
            std::memcpy(payload, &who, sizeof who);
            EVENTBUS_send(event, payload, sizeof payload);
            const std::int32_t w = WV_world().player[13].dirt[a & 7];
            if (dirty) {
                // Level 1 in bits 2-3 is the value 4, and the variant fills bits 0-1: b % 3 = 2
                // gives 6.
                EXPECT_EQ(w, std::int32_t(4 | (b % 3))) << seed << " " << event;
            } else {
                EXPECT_EQ(w, 0) << seed << " " << event;
            }
            // Two draws when clean, four with dirt: the next value tells.
            const std::uint32_t next = PRES_next(PRES_FRAME);
            PRES_seed(seed);
            // The stream is replayed from the seed for the expected number of draws. If the
            // handler drew one more or one fewer, the two streams would be out of step at the
            // comparison.
            for (int i = 0; i < (dirty ? 4 : 2); ++i) PRES_next(PRES_FRAME);
            EXPECT_EQ(next, PRES_next(PRES_FRAME)) << seed << " " << event;
        }
    }
}

TEST_F(DirtEvents, NoPlayerOrABadEntryAddsNoDirtButDrawsBoth)
{
    // -1 and 22 lie just outside the valid range of 0 to 21, one on each side, and 40 lies well
    // beyond it. The handler must skip AddDirt for them and still reach its closing draw.
    for (std::int32_t entry : {-1, 22, 40}) {
        PRES_seed(5);
        std::uint8_t payload[76] = {};
        const void* who = &entry;
        std::memcpy(payload, &who, sizeof who);
        rmplayerdirt_EventHandler(136, payload);
        const std::uint32_t next = PRES_next(PRES_FRAME);
        PRES_seed(5);
        PRES_next(PRES_FRAME), PRES_next(PRES_FRAME);
        EXPECT_EQ(next, PRES_next(PRES_FRAME)) << entry;
    }
    // Event 121 with its flag set: no chance, both draws.
    PRES_seed(5);
    // The player is null as well, so the lookup is not called here.
    DirtEventPayload p{nullptr, 1};
    rmplayerdirt_EventHandler(121, &p);
    const std::uint32_t next = PRES_next(PRES_FRAME);
    PRES_seed(5);
    PRES_next(PRES_FRAME), PRES_next(PRES_FRAME);
    EXPECT_EQ(next, PRES_next(PRES_FRAME));
    // The whole world is searched, not just one entry, so dirt written to a wrong player would
    // show too.
    for (const WV_PLAYER_DEF& d : WV_world().player)
        for (std::int32_t w : d.dirt) ASSERT_EQ(w, 0);
}

// The kit's dirt textures hear of new dirt unless a user-defined scene is
// in use and no player node registered a render item for the entry: the
// player nodes' own table decides, not a stand-in.
TEST_F(DirtEvents, AUserDefinedSceneDirtiesOnlyTheKitsOfRegisteredPlayers)
{
    GWLAB::TextureManager manager;
    GWLAB::SetTextureManager(&manager);
    GWLAB::InstallPlayerTextures();
    GWLAB::TextureDesc desc;
    desc.SetType("JerseyDirtFront");
    // The texture is asked for by its type through the manager, which makes it one of those the
    // dirt update can reach. The cast relies on JerseyDirtFront giving a player dirt texture.
    auto* texture = static_cast<GWLAB::GeoPrimPlayerDirtTexture*>(manager.GetDynamicTexture(desc));
    ASSERT_NE(texture, nullptr);
    // The index differs from the entry number 13 on purpose: the texture must take the player's
    // index, so a playerId of 2 shows which of the two was passed on.
    WV_world().player[13].index = 2;
    Settings::Instance().SetInt("OPTIONS/WEATHER", 1);
    std::int32_t entry = 13;
    const void* who = &entry;
    std::uint8_t payload[76] = {};
    std::memcpy(payload, &who, sizeof who);
    struct Case {
        bool userScene;
        bool registered;
        bool told;
    };
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        // -1 marks a texture that has not been told anything in this round; a value left from the
        // round before would hide a missing update.
        texture->playerId = -1;
        if (c.userScene)  // the cases without it come first
            Settings::Instance().SetInt("USER_DEFINED_SCENE", 0);  // present, whatever its value
        int item = 0;
        // Null means that no render item is registered for entry 13. The item's address serves
        // only as a non-null mark here.
        GWLAB::SetPlayerRenderItem(13, c.registered ? &item : nullptr);
        // The update is called after each hit even when AddDirt finds its word already at level 2,
        // so the repeated rounds do not depend on which word is drawn.
        rmplayerdirt_EventHandler(136, payload);  // in rain always dirty
        EXPECT_EQ(texture->playerId, c.told ? 2 : -1) << c.userScene << c.registered;
    }
    // The last round registered the address of a variable that is gone by now, and the manager is
    // local to this test. The global pointers to both are cleared before the test ends.
    GWLAB::SetPlayerRenderItem(13, nullptr);
    manager.DestroyAll();
    GWLAB::SetTextureManager(nullptr);
    GWLAB::SetDynamicTextureFactory(nullptr);
}

TEST_F(DirtEvents, SwitchedOffNoListenerIsRegistered)
{
    Settings::Instance().SetInt("USER_DEFINED_PLAYERS_OFF", 1);
    InitPlayerDirt();
    EXPECT_EQ(EVENTBUS_listenerCount(22), 0);
    // Only the value 1 switches dirt off. With 2 the listener is registered, and the count of 1
    // also shows that the first call added none.
    Settings::Instance().SetInt("USER_DEFINED_PLAYERS_OFF", 2);
    InitPlayerDirt();
    EXPECT_EQ(EVENTBUS_listenerCount(22), 1);
}

// --- Dynamic textures on the stand-in device --------------------------------

// A 32-bit uncompressed Targa file (bottom-up rows), width × height BGRA.
std::string Targa(int w, int h, const std::vector<std::uint32_t>& argb)
{
    std::string s(18, '\0');
    // The header is 18 bytes long: type 2 is uncompressed true colour, then come width and height
    // with the low byte first, 32 bits a pixel and 8 bits of alpha.
    s[2] = 2;
    s[12] = char(w & 0xff), s[13] = char(w >> 8), s[14] = char(h & 0xff), s[15] = char(h >> 8);
    s[16] = 32, s[17] = 8;
    // Rows are written from the last to the first because the header leaves the origin at the
    // bottom. The caller's argb[0] is therefore the top left pixel.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            // The low byte goes first, so 0xff204060 is stored as 60 40 20 ff.
            const std::uint32_t c = argb[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            s += char(c & 0xff), s += char((c >> 8) & 0xff), s += char((c >> 16) & 0xff), s += char(c >> 24);
        }
    return s;
}

struct Composed : ::testing::Test {
    EngineDataFolder data;
    void SetUp() override
    {
        ASSERT_TRUE(data.Open("ob2_playertex_"));
        ASSERT_EQ(CreateWindowedTestDevice(32, 32), D3D_OK);
        WV_world() = WV_WORLD_DEF{};
    }
    void TearDown() override
    {
        // The device goes before the Direct3D object that created it.
        GWGL::GetDeviceHolder().ReleaseDevice();
        GWGL::GetDeviceHolder().ReleaseDirect3D();
        // A test may have installed a services object that lives on its own stack; the pointer
        // must not outlive it.
        GWLAB::SetPlayerTextureServices(nullptr);
    }
    // The shirt font (DejaVu Sans) in the font host, the name on the upper
    // placement of kit 0; the font's bytes live as long as the test.
    std::vector<std::uint8_t> shirtFont;
    bool StartShirtFont()
    {
        shirtFont = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        // Without the font file the tests cannot draw a name, so callers assert on this result
        // before they compose.
        if (shirtFont.empty()) return false;
        // The table points into shirtFont instead of holding a copy, which is why the bytes are a
        // member of the fixture and not a local.
        const FontTableEntry table[2] = {{shirtFont.data(), shirtFont.size()}, {nullptr, 0}};
        FontHostStart(table, 2);
        WV_world().kit[0].namePlacement = 1;
        return true;
    }
    static GWLAB::TextureDesc Desc(const char* type, const char* file)
    {
        GWLAB::TextureDesc d;
        d.SetType(type);
        d.SetFile(file);
        d.kind = GWLAB::kTextureDynamic;
        d.mipLevels = 1;
        return d;
    }
};

TEST_F(Composed, JerseyNumberLayouts)
{
    // The sheet: each digit's cell a flat colour of its own (digit d: d+1 in
    // every channel nibble).
    std::vector<std::uint32_t> sheet(512 * 64);
    for (int d = 0; d < 10; ++d) {
        int x0 = 0, w = 0;
        // The cell positions come from the same function the layout code offers, so the sheet
        // follows any change of the digit widths.
        GWLAB::JerseyDigitCell(d, &x0, &w);
        // The bound of 512 keeps a cell that reaches past the right edge from spilling into the
        // next row. The factor 0x11 repeats the digit's value in both halves of the red byte:
        // digit 9 gives 0xaa, which is still 0xa when cut to four bits.
        for (int y = 0; y < 64; ++y)
            for (int x = x0; x < x0 + w && x < 512; ++x) sheet[std::size_t(y) * 512 + std::size_t(x)] = 0xff000000u | std::uint32_t(0x11 * (d + 1)) << 16;
    }
    data.Put("data2/misc/numbers_3.tga", Targa(512, 64, sheet));
    GWLAB::Config::Instance().GetGlobal()->Add("jerseynumber", "data2/misc/numbers_%d.tga");
    // The colour id fills the %d of the path above, giving numbers_3.tga. The "3" in the
    // description below is something else: it selects player entry 3.
    WV_world().kit[0].jerseyNumberColorID = 3;
    struct Case {
        std::int32_t number;
        // Each pair is a digit and its left edge. One digit stands at 16, two stand at 4 and 28;
        // 123 loses its hundreds and shows 2 and 3, and -1 draws nothing.
        std::vector<std::pair<int, int>> drawn;
    } cases[] = {{7, {{7, 16}}}, {10, {{1, 4}, {0, 28}}}, {-1, {}}, {99, {{9, 4}, {9, 28}}}, {123, {{2, 4}, {3, 28}}}};
    for (const Case& c : cases) {
        WV_world().player[3].jerseyNumber = c.number;
        GWLAB::GeoPrimPlayerJerseyNumberTexture t(Desc("bnmb", "3"));
        t.Compose();
        EXPECT_EQ(t.drawn, c.drawn) << c.number;
        if (c.number < 0) {
            for (std::uint8_t b : t.pixels) ASSERT_EQ(b, 0);
            continue;
        }
        // The red nibble at the middle row of each destination: the digit's.
        const auto* px = reinterpret_cast<const std::uint16_t*>(t.pixels.data());
        // The sample is taken 16 columns right of the digit's left edge in row 32 of a texture 64
        // pixels wide, so the 7 at 16 is read in column 32.
        for (const auto& [digit, x] : c.drawn)
            EXPECT_EQ((px[32 * 64 + std::size_t(x) + 16] >> 8) & 0xf, (digit + 1) & 0xf) << c.number << " " << digit;
        if (c.number == 7) {
            EXPECT_EQ(px[32 * 64 + 8], 0) << "left of the single digit stays empty";
        }
    }
}

TEST_F(Composed, TheFaceRecomposesOnlyWhenAValidParameterChanges)
{
    // The texture is given pointers to these values, not copies. Writing to the array later is
    // enough to change its parameters, and the array must outlive the texture.
    std::int32_t values[6] = {1, 2, 3, 0, 0, 1};  // skin tone 0: out of range
    GWLAB::TextureDesc d = Desc("gface", "");
    for (std::int32_t& v : values) d.params.push_back(&v);
    GWLAB::GeoPrimGenericFaceTexture face(d);
    face.Compose();
    // Compose leaves the count alone while a parameter is out of range; once the skin tone is 4,
    // the same call composes.
    EXPECT_EQ(face.composes, 0);
    values[4] = 4;
    face.Compose();
    EXPECT_EQ(face.composes, 1);
    // The order matters because each layer is drawn over the ones before it: skin first, then
    // sideburns, facial hair and eyebrows.
    EXPECT_EQ(face.layers, (std::vector<std::string>{
                               "data2/players/heads/textures/skintone_4/variation_0.dds",
                               "data2/players/heads/textures/shared/darkbrown_sideburns_med.dds",
                               "data2/players/heads/textures/shared/darkbrown_goatee.dds",
                               "data2/players/heads/textures/shared/darkbrown_brows_1.dds"}));
    face.Compose();
    EXPECT_EQ(face.composes, 1) << "unchanged parameters";
    values[5] = 2;  // only the eyebrows: every layer again
    face.Compose();
    EXPECT_EQ(face.composes, 2);
    EXPECT_EQ(face.layers.size(), 4u);
    EXPECT_EQ(face.layers.back(), "data2/players/heads/textures/shared/darkbrown_brows_2.dds");
    // A value of 0 in these two places means no layer at all, which leaves only the skin and the
    // eyebrows.
    values[0] = 0, values[2] = 0;
    face.Compose();
    EXPECT_EQ(face.layers.size(), 2u) << "no sideburns, no facial hair";
}

TEST_F(Composed, OverlaysBlendByTheirAlpha)
{
    std::vector<std::uint32_t> base(256 * 256, 0xff204060u);
    std::vector<std::uint32_t> brows(256 * 256, 0x00000000u);
    brows[0] = 0xffff0000u;  // opaque: replaces
    brows[1] = 0x80ffffffu;  // half: blends
    // The image layer reads the file by its contents, whatever its name.
    data.Put("data2/players/heads/textures/skintone_1/variation_0.dds", Targa(256, 256, base));
    data.Put("data2/players/heads/textures/shared/black_brows_0.dds", Targa(256, 256, brows));
    // Skin tone 1 with both hair layers at 0 leaves just two images, the base and the eyebrows, so
    // the texels below come from a single blend.
    std::int32_t values[6] = {0, 0, 0, 0, 1, 0};
    GWLAB::TextureDesc d = Desc("gface", "");
    for (std::int32_t& v : values) d.params.push_back(&v);
    GWLAB::GeoPrimGenericFaceTexture face(d);
    face.Compose();
    ASSERT_EQ(face.composes, 1);
    const auto* px = reinterpret_cast<const std::uint32_t*>(face.pixels.data());
    EXPECT_EQ(px[0] & 0xffffff, 0xff0000u);
    const std::uint32_t blended = px[1];
    // Worked through for red: (255 × 128 + 32 × 127) / 255 = 36704 / 255, which is 143 after the
    // integer division. Blue starts from 96 and gives 175.
    EXPECT_EQ((blended >> 16) & 0xff, (0xff * 0x80 + 0x20 * 0x7f) / 255u);
    EXPECT_EQ(blended & 0xff, (0xff * 0x80 + 0x60 * 0x7f) / 255u);
    // The alpha is not blended: the texel takes the overlay's own 0x80, although the base was
    // opaque.
    EXPECT_EQ(blended >> 24, 0x80u);
    EXPECT_EQ(px[2] & 0xffffff, 0x204060u) << "alpha 0 leaves the texel";
}

TEST_F(Composed, HairIsTintedByItsColourId)
{
    data.Put("data2/hair.tga", Targa(256, 256, std::vector<std::uint32_t>(256 * 256, 0xff808080u)));
    struct Case {
        // Ids 1 and 8 darken the grey 0x80 to 0x12 and 0x7f. Ids 12 and -1 have no tint, so the
        // image must come through unchanged.
        std::int32_t id;
        std::uint32_t want;
    } cases[] = {{1, 0xff121212u}, {8, 0xff7f7f7fu}, {12, 0xff808080u}, {-1, 0xff808080u}};
    for (const Case& c : cases) {
        std::int32_t kept = 0, colour = c.id;
        GWLAB::TextureDesc d = Desc("hair", "data2/hair.tga");
        d.params = {&kept, &colour};
        GWLAB::GeoPrimGenericHairTexture hair(d);
        hair.Compose();
        const auto* px = reinterpret_cast<const std::uint32_t*>(hair.pixels.data());
        // The image is one flat colour, so any texel would do; index 1000 is simply away from the
        // edges, in row 3.
        EXPECT_EQ(px[1000], c.want) << c.id;
    }
}

struct Boards : GWLAB::PlayerTextureServices {
    // Names are indexed by board, then strip. Those left empty are refused as file names, so their
    // strips keep the board's own picture.
    std::string names[3][3];
    std::string CustomBoardName(int board, int strip) override { return names[board][strip]; }
};

TEST_F(Composed, TheSecondCustomStripReplacesRows21To42)
{
    data.Put("data2/adboard/adbb.dds", Targa(256, 64, std::vector<std::uint32_t>(256 * 64, 0xff0000ffu)));
    // The strip is 22 rows high, exactly the height of rows 21 to 42.
    data.Put("CustomAdboards/sponsor.tga", Targa(256, 22, std::vector<std::uint32_t>(256 * 22, 0xff00ff00u)));
    // This red picture really exists where the third strip's path would lead. If that name were
    // accepted, the rows below 42 would turn red and the loop would fail.
    data.Put("elsewhere.tga", Targa(256, 22, std::vector<std::uint32_t>(256 * 22, 0xffff0000u)));
    Boards boards;
    boards.names[1][1] = "sponsor.tga";
    boards.names[1][2] = "../elsewhere.tga";  // path parts: refused
    GWLAB::SetPlayerTextureServices(&boards);
    GWLAB::GeoPrimAdboardTexture t(Desc("adbb", "adbb01"));
    // The fourth letter of the file name chooses the board: the b in "adbb01" gives 1.
    EXPECT_EQ(t.board, 1);
    t.Compose();
    const auto* px = reinterpret_cast<const std::uint32_t*>(t.pixels.data());
    for (int y = 0; y < 64; ++y) {
        const std::uint32_t want = y >= 21 && y <= 42 ? 0xff00ff00u : 0xff0000ffu;
        // The alpha bits are forced on before comparing, so only the colour is tested.
        ASSERT_EQ(px[std::size_t(y) * 256 + 100] | 0xff000000u, want) << y;
    }
    GWLAB::GeoPrimAdboardTexture other(Desc("adba", "adbz"));
    EXPECT_EQ(other.board, 0) << "a fourth letter other than a, b or c";
    // Each name breaks one rule: empty, a slash, a backslash, a colon, or two dots in a row, even
    // in the middle of a name.
    for (const char* bad : {"", "a/b.tga", "a\\b.tga", "c:x.tga", "..", "x..y"})
        EXPECT_FALSE(GWLAB::IsPlainBoardName(bad)) << bad;
    EXPECT_FALSE(GWLAB::IsPlainBoardName(std::string(104, 'a')));
    // The extension is not part of the rule, and neither are double underscores.
    EXPECT_TRUE(GWLAB::IsPlainBoardName("t223__40.fsh"));
}

TEST_F(Composed, NamesAreFittedAndCentredByTheFontManager)
{
    ASSERT_TRUE(StartShirtFont());
    WV_WORLD_DEF& w = WV_world();
    // The kit holds an index into the colour table, not a colour. The device texture must later
    // show entry 5.
    w.kit[0].nameColour = 5;
    g_wvColourTable[5] = 0xff123456u;
    struct Case {
        const char* name;
        const char* type;
        bool ink;
        // Long names are fitted by lowering the point size, so the long one must end at 12 or less
        // while "Kim" stays at 20 or more. The name that is not drawn keeps 25.
        int maxSize, minSize;
    } cases[] = {
        {"Kim", "Tnme", true, 25, 20},
        {"Wolfeschlegelsteinhausenbergerdorff", "Tnme", true, 12, 2},
        {"Kim", "Lnme", false, 25, 25},  // the kit places no lower name
    };
    for (const Case& c : cases) {
        std::snprintf(w.player[2].shortName, sizeof w.player[2].shortName, "%s", c.name);
        GWLAB::GeoPrimPlayerNameTexture t(Desc(c.type, "2"));
        t.Compose();
        EXPECT_LE(t.pointSize, c.maxSize) << c.name;
        EXPECT_GE(t.pointSize, c.minSize) << c.name;
        // The limits start outside the 128 columns, on the wrong sides, so the first inked column
        // replaces both.
        int left = 128, right = -1, ink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x)
                if (t.pixels[std::size_t(y) * 128 + std::size_t(x)]) {
                    ++ink;
                    left = std::min(left, x), right = std::max(right, x);
                }
        EXPECT_EQ(ink > 0, c.ink) << c.name;
        // With OB2_NAME_SHOT set, each name's coverage is written there as a
        // PGM picture (one per case, the case's type and size appended).
        if (const char* shot = std::getenv("OB2_NAME_SHOT")) {
            const std::string file = std::string(shot) + "_" + c.type + std::to_string(t.pointSize) + ".pgm";
            std::FILE* f = std::fopen(file.c_str(), "wb");
            if (f) {
                std::fprintf(f, "P5 128 32 255\n");
                // Coverage is doubled as in the device texture, but held at 255 so that the
                // picture does not wrap.
                for (std::uint8_t v : t.pixels) std::fputc(std::min(255, 2 * v), f);
                std::fclose(f);
            }
        }
        // Without ink, left and right still hold their starting values and there is nothing to
        // measure or to look up in the device texture.
        if (!c.ink) continue;
        EXPECT_LT(t.textWidth, 120) << c.name;
        // Centred: the empty columns either side differ by a few at most.
        EXPECT_LE(std::abs(left - (127 - right)), 4) << c.name << " " << left << ".." << right;
        // The device texture: coverage doubled into alpha, the name colour below.
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t.texture2D->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        bool coloured = false;
        for (int y = 0; y < 32 && !coloured; ++y) {
            // Rows are found through Pitch, since a locked texture may have padding after each
            // row.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(lr.pBits) + y * lr.Pitch);
            for (int x = 0; x < 128; ++x)
                if (row[x]) {
                    // One texel is enough: the search stops at the first non-empty one, checks its
                    // colour and alpha, and leaves both loops.
                    EXPECT_EQ(row[x] & 0xffffff, 0x123456u);
                    EXPECT_EQ(row[x] >> 24, std::uint32_t(std::uint8_t(2 * t.pixels[std::size_t(y) * 128 + std::size_t(x)])));
                    coloured = true;
                    break;
                }
        }
        t.texture2D->UnlockRect(0);
        // Without this check a fully empty device texture would pass, because the comparisons
        // above run only when a texel is found.
        EXPECT_TRUE(coloured) << c.name;
    }
    FontHostStop();
}
// The shirt shows the name upper-cased through the engine's case table:
// the small letters the table maps (ß to §, the Polish and Czech ones) look
// exactly like their capitals, and a letter outside it (ž) stays small.
TEST_F(Composed, NamesAreUpperCasedThroughTheEnginesCaseTable)
{
    ASSERT_TRUE(StartShirtFont());
    WV_WORLD_DEF& w = WV_world();
    // Each call composes a new texture and returns a copy of its coverage, so two results can be
    // compared after their textures are gone.
    auto coverage = [&](const char* name) {
        std::snprintf(w.player[2].shortName, sizeof w.player[2].shortName, "%s", name);
        GWLAB::GeoPrimPlayerNameTexture t(Desc("Tnme", "2"));
        t.Compose();
        return t.pixels;
    };
    struct Case {
        // The names are UTF-8 bytes: c3 9f is one letter, ß, not two.
        const char* name;
        const char* shown;
        bool same;
    } cases[] = {
        {"\xc3\x9f\xc4\x85\xc5\x82\xc3\xa9", "\xc2\xa7\xc4\x84\xc5\x81\xc3\x89", true},  // ßąłé as §ĄŁÉ
        {"kim", "KIM", true},
        {"\xc5\x9b\xc5\xbc", "\xc5\x9a\xc5\xbb", true},  // śż as ŚŻ
        {"\xc5\xbe", "\xc5\xbd", false},                   // ž is not in the table
    };
    for (const Case& c : cases) {
        const auto got = coverage(c.name), want = coverage(c.shown);
        // Both spellings go through the same case table, so a capital has to map to itself for the
        // pictures to match. Equality covers every pixel.
        EXPECT_EQ(got == want, c.same) << c.name;
    }
    FontHostStop();
}


TEST(DirtTexture, ShowsTheOverlayOfItsRegion)
{
    GWLAB::TextureDesc d;
    d.SetType("JerseyDirtFront");
    GWLAB::GeoPrimPlayerDirtTexture t(d);  // no manager: null textures, compared by slot
    // Seven distinct addresses stand for the blank, three jersey and three shorts textures. They
    // are only compared, not used as textures.
    int marks[7];
    t.blank = reinterpret_cast<GWLAB::TextureBase*>(&marks[0]);
    for (int k = 0; k < 3; ++k) {
        t.jerseyDirt[k] = reinterpret_cast<GWLAB::TextureBase*>(&marks[1 + k]);
        t.shortsDirt[k] = reinterpret_cast<GWLAB::TextureBase*>(&marks[4 + k]);
    }
    EXPECT_EQ(t.region, 1);
    std::int32_t words[8] = {};
    t.ApplyDirt(12, words);
    EXPECT_EQ(t.selected, t.blank);
    // 6 is level 1 (4) plus variant 2, in the word of region 1, the one this texture shows.
    words[1] = 6;  // level 1, variant 2
    t.ApplyDirt(12, words);
    EXPECT_EQ(t.selected, t.jerseyDirt[2]);
    // With the word back at 0, accepting the call for player 13 would select the blank. Keeping
    // the old overlay shows that the texture stays with player 12.
    words[1] = 0;
    t.ApplyDirt(13, words);  // another player: ignored
    EXPECT_EQ(t.selected, t.jerseyDirt[2]);
    words[1] = 7;  // variant 3 names no overlay: the last
    t.ApplyDirt(12, words);
    EXPECT_EQ(t.selected, t.jerseyDirt[2]);
    // The false pointers are removed before t is destroyed, so that its destructor does not find
    // them.
    t.blank = t.selected = nullptr;
    for (auto*& p : t.jerseyDirt) p = nullptr;
    for (auto*& p : t.shortsDirt) p = nullptr;
    GWLAB::TextureDesc s;
    s.SetType("ShortDirtBack");
    GWLAB::GeoPrimPlayerDirtTexture shorts(s);
    // The type name decides both fields: this one reads word 0 and takes its overlays from the
    // shorts set.
    EXPECT_EQ(shorts.region, 0);
    EXPECT_EQ(shorts.onJersey, 0);
}

}  // namespace
