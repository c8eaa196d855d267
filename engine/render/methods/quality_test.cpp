// Render quality selection over injected adapter profiles (description,
// video memory, modes), the card table's order and matching, and the
// display settings pushed into a screen context.
#include "engine/render/methods/quality.h"
#include "engine/render/methods/shaderprograms.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicesettings.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/shapetex/texturepages.h"

#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GWLAB;

// Offers every size in the shell's table as a 32-bit mode, so a row found unavailable in these
// tests was switched off by the selection and not missing from the adapter.
D3D9TestAdapter Profile(char const* description, std::uint64_t videoMiB)
{
    D3D9TestAdapter a;
    a.description = description;
    a.videoMemory = videoMiB << 20;
    std::vector<D3DDISPLAYMODE> modes;
    for (int i = 0; i < SHELL_MODE_COUNT; ++i)
        modes.push_back({static_cast<UINT>(g_shellModes[i].width), static_cast<UINT>(g_shellModes[i].height), 60,
                         D3DFMT_X8R8G8B8});
    a.modes = modes;
    return a;
}

// The switches, the shader variant, the shell's mode table and the test adapter are shared by the
// whole process, so the fixture puts them back around each test.
class QualitySelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        store_ = std::make_unique<TestSettingsStore>();
        Quality() = QualitySwitches {};
        SetShaderVariantName("default");
        for (SHELL_DisplayMode& m : g_shellModes)
            m.available = 0;
    }
    void TearDown() override
    {
        // The adapter goes back to its default and the records are dropped, so that the next test
        // does not read this one's profile. The store goes last.
        D3D9TestSetAdapter({});
        GWGL::ForgetCapsRecords();
        store_.reset();
    }
    // Records made for the previous adapter must be dropped after the change, or the selection
    // could still see the old description and capabilities.
    void Use(char const* description, std::uint64_t videoMiB)
    {
        D3D9TestSetAdapter(Profile(description, videoMiB));
        GWGL::ForgetCapsRecords();
    }
    static int Int(char const* key) { return ::Settings::Instance().GetInt(key); }
    // Returns the flags in table order, so a test can compare the whole table at once and also
    // catches modes that should be off.
    static std::vector<int> Available()
    {
        std::vector<int> out;
        for (SHELL_DisplayMode const& m : g_shellModes)
            out.push_back(m.available);
        return out;
    }
    std::unique_ptr<TestSettingsStore> store_;
};

// Positions matter because the last matching row wins: "geforce,7300,gt" at 70 comes before the
// more general "geforce,7300" at 103, which therefore overrides it.
TEST(CardTable, HoldsItsRowsInOrder)
{
    // Asserted first, as the cases index the table up to 257.
    ASSERT_EQ(kCardTableRows, 258);
    struct Case {
        int index;
        char const* names;
        int shaderQuality, renderQuality, defaultMode, highestMode, fineGrass, lowRes;
    } const cases[] = {
        {0, "all-in-wonder,X1800", 0, 2, 2, 20, 1, 0},
        {44, "geforce,go,7900", 0, 2, 2, 10, 1, 0},
        {45, "radeon,X800", 0, 0, 2, 10, 0, 0},
        {48, "radeon,X1650", 0, 1, 2, 10, 0, 0},
        {70, "geforce,7300,gt", 0, 1, 2, 10, 0, 0},
        {83, "radeon,3200", 0, 0, 1, 6, 0, 0},
        {103, "geforce,7300", 1, 2, 1, 7, 1, 0},
        {141, "radeon,xpress,1200", 2, 1, 0, 5, 0, 0},
        {142, "radeon,xpress,1250", 2, 1, 1, 5, 0, 0},
        {199, "intel,950", 2, 0, 0, 2, 0, 0},
        {256, "vmware", 2, 0, 0, 0, 0, 1},
        {257, "parallels", 0, 2, 2, 10, 1, 0},
    };
    for (auto const& c : cases) {
        CardRow const& row = kCardTable[c.index];
        EXPECT_STREQ(row.names, c.names) << c.index;
        EXPECT_EQ(row.shaderQuality, c.shaderQuality) << c.names;
        EXPECT_EQ(row.renderQuality, c.renderQuality) << c.names;
        EXPECT_EQ(row.defaultDisplayMode, c.defaultMode) << c.names;
        EXPECT_EQ(row.highestDisplayMode, c.highestMode) << c.names;
        EXPECT_EQ(row.fineGrassAllowed, c.fineGrass) << c.names;
        EXPECT_EQ(row.forceLowResolution, c.lowRes) << c.names;
        // None of the sampled rows asks for software vertex processing.
        EXPECT_EQ(row.softwareVertexProcessing, 0) << c.names;
    }
}

// The description is lower case in every case, as the matcher expects. "radeon,X1800" fails on its
// capital letter alone, and "sis" is found inside "oasis", since fragments need not be whole
// words.
TEST(CardTable, FragmentsMatchAsWritten)
{
    struct Case {
        char const* names;
        char const* description;
        bool match;
    } const cases[] = {
        {"radeon,X1800", "ati radeon x1800 series", false},
        {"radeon,x700", "ati radeon x700 pro", true},
        {"geforce,7300,gt", "nvidia geforce 7300 gt", true},
        {"geforce,7300,gt", "nvidia geforce 7300 le", false},
        {"radeon ve", "radeon ve", true},
        {"sis", "oasis 3d", true},
        {"intel,hd", "intel(r) hd graphics 4000", true},
        {"intel,hd", "intel(r) graphics", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(CardRowMatches(c.names, c.description), c.match) << c.names << " / " << c.description;
}

// With no row matched, shader quality stays 0 and the option becomes 2. The 200 MiB then fall into
// the medium tier, which replaces both the quality and the variant.
TEST_F(QualitySelection, ARowWithCapitalsNeverMatchesAndTheMemoryRuleDecides)
{
    Use("ATI Radeon X1800 Series", 200);
    ASSERT_TRUE(SelectQualityFromDevice());
    EXPECT_FALSE(Quality().cardMatched);
    EXPECT_EQ(Int("POSTFX_IN_GAMEPLAY"), 1) << "no row set a shader quality";
    EXPECT_EQ(Int("OPTIONS/SHADER_QUALITY"), 2);
    SelectQualityFromVideoMemory();
    EXPECT_EQ(Int("PCSHADERQUALITY"), 1);
    EXPECT_STREQ(ShaderVariantName(), "medium");
}

// The device check offers every program's "medium" and "low" variants
// again, whatever an earlier choice switched off.
TEST_F(QualitySelection, TheDeviceCheckEnablesTheMediumAndLowVariants)
{
    // These are static because the registered program outlives the test body and may still refer
    // to them; a static program also registers only once if the test is repeated.
    static D3DVERTEXELEMENT9 const declaration[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    static char const* const names[] = {"default", "medium", "low"};
    static GWGL::ShaderVariantSource const sources[] = {{"", ""}, {"", ""}, {"", ""}};
    static GWGL::ShaderProgram* const program =
        GWGL::ShaderProgram::Register("quality_variants", declaration, names, 3, sources);
    ASSERT_NE(program, nullptr);
    // Both variants are switched off first, so the checks below can pass only if the selection
    // switched them on.
    GWGL::EnableShaderVariant("medium", false);
    GWGL::EnableShaderVariant("low", false);
    Use("NVIDIA GeForce 7300 GT", 512);
    ASSERT_TRUE(SelectQualityFromDevice());
    // The enabled flags follow the order of names: index 1 is "medium" and index 2 is "low".
    EXPECT_TRUE(program->enabled[1]);
    EXPECT_TRUE(program->enabled[2]);
    program->SelectVariant("medium");
    EXPECT_EQ(program->currentVariant, 1);
}

// Texture pages decode each DXT type the device does not list, and only
// those.
TEST_F(QualitySelection, PagesDecodeTheDxtTypesTheDeviceLacks)
{
    // Lists DXT3 alone among the compressed types, so the test can tell the three decode switches
    // apart.
    D3D9TestAdapter a = Profile("NVIDIA GeForce 7300 GT", 512);
    a.textureFormats = std::vector<D3DFORMAT> {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_DXT3};
    D3D9TestSetAdapter(a);
    GWGL::ForgetCapsRecords();
    ASSERT_TRUE(SelectQualityFromDevice());
    EXPECT_TRUE(GWGL::PageDxtDecompression(SHAPE_DXT1));
    EXPECT_FALSE(GWGL::PageDxtDecompression(SHAPE_DXT3));
    EXPECT_TRUE(GWGL::PageDxtDecompression(SHAPE_DXT5));
    // The first round left decoding on for DXT1 and DXT5, so this round shows that the selection
    // also turns it off again.
    a.textureFormats = std::vector<D3DFORMAT> {D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5};
    D3D9TestSetAdapter(a);
    GWGL::ForgetCapsRecords();
    ASSERT_TRUE(SelectQualityFromDevice());
    for (int type : {SHAPE_DXT1, SHAPE_DXT3, SHAPE_DXT5})
        EXPECT_FALSE(GWGL::PageDxtDecompression(type)) << type;
}

// Rows 70 and 103 both match this description. The test separates the values that the later row
// replaces from the switches that the earlier one leaves behind.
TEST_F(QualitySelection, TheLaterMatchingRowWins)
{
    Use("NVIDIA GeForce 7300 GT", 512);
    ASSERT_TRUE(SelectQualityFromDevice());
    EXPECT_TRUE(Quality().cardMatched);
    EXPECT_EQ(Int("PCSHADERQUALITY"), 1) << "class F, after class D's 0";
    EXPECT_STREQ(ShaderVariantName(), "medium");
    EXPECT_EQ(Int("RENDER_QUALITY"), 2);
    EXPECT_EQ(Int("OPTIONS/QUALITY"), 2);
    EXPECT_EQ(Quality().defaultDisplayMode, 1);
    EXPECT_EQ(Int("OPTIONS/SHADER_QUALITY"), 1);
    // Switches are only ever set by a row: class D's stay.
    EXPECT_FALSE(Quality().thirdBackBufferAllowed);
    EXPECT_TRUE(Quality().postEffectsDisabled);
    // The earlier row turns fine grass off. The later one allows it, but allowing writes nothing,
    // so the 0 remains.
    EXPECT_EQ(Int("OPTIONS/FINGRASS"), 0);
    std::vector<int> want(SHELL_MODE_COUNT, 0);
    // Row 70 permits modes up to 10 and row 103 up to 7; the disabled slots add up, which leaves 0
    // to 7.
    for (int i = 0; i <= 7; ++i)
        want[i] = 1;
    EXPECT_EQ(Available(), want) << "modes after class F's highest (7) are off";
}

TEST_F(QualitySelection, IgnoreSettingsKeepPostEffectsAndDepthOfField)
{
    ::Settings::Instance().SetInt("IGNORE_POSTFX_DISABLE", 1);
    ::Settings::Instance().SetInt("IGNORE_DOF_DISABLE", 1);
    // The two settings above must be in the store before the selection runs, since the rows read
    // them as they are applied.
    Use("Intel(R) 965 Express", 512);
    ASSERT_TRUE(SelectQualityFromDevice());
    EXPECT_TRUE(Quality().cardMatched);
    EXPECT_FALSE(Quality().postEffectsDisabled);
    // This also needs the profile's capabilities to support depth of field, because the ignore
    // setting only holds back the card row and not the later device checks.
    EXPECT_FALSE(Quality().depthOfFieldDisabled);
    EXPECT_EQ(Int("PCSHADERQUALITY"), 2);
    EXPECT_STREQ(ShaderVariantName(), "low");
}

// The "vmware" row has 0 as its highest mode, so only the first entry of the table stays
// available.
TEST_F(QualitySelection, LowEndRowsForceLowResolutionAndNoShadows)
{
    Use("VMware SVGA 3D", 512);
    ASSERT_TRUE(SelectQualityFromDevice());
    EXPECT_TRUE(Quality().lowResolutionForced);
    EXPECT_FALSE(Quality().playerShadowsAllowed);
    EXPECT_EQ(Available(), std::vector<int>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// No card row matches this name, so the switches checked here come from the capabilities alone and
// every display mode stays on.
TEST_F(QualitySelection, DeviceFactsBecomeSwitches)
{
    Use("llvmpipe (LLVM 15.0.6, 256 bits)", 512);
    ASSERT_TRUE(SelectQualityFromDevice());
    EXPECT_TRUE(Quality().shaderModel2);
    EXPECT_TRUE(Quality().shadersPresent);
    EXPECT_TRUE(Quality().stencilAvailable);
    EXPECT_TRUE(Quality().a8r8g8b8);
    EXPECT_FALSE(Quality().depthOfFieldDisabled);
    // 206 / 3 is cut down to 68 whole matrices.
    EXPECT_EQ(Quality().boneMatrices, (256 - 50) / 3);
    EXPECT_GE(SimultaneousRenderTargets(), 1);
    EXPECT_FALSE(SoftwareVertexProcessingSetting());
    EXPECT_EQ(Available(), std::vector<int>(SHELL_MODE_COUNT, 1));
}

// The cases sit on both sides of each step: 52 is too few, 53 to 55 make one matrix, and 56 is the
// first count that makes two.
TEST_F(QualitySelection, BoneMatricesFollowTheVertexShaderConstants)
{
    struct Case {
        DWORD constants;
        int bones;
    } const cases[] = {{0, 0}, {52, 0}, {53, 1}, {55, 1}, {56, 2}, {256, 68}};
    D3DCAPS9 caps {};
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // Starting from the adapter's own capabilities keeps everything but the constant count as
    // usual, so the selection still succeeds.
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    d3d->Release();
    for (auto const& c : cases) {
        D3D9TestAdapter profile = Profile("llvmpipe", 512);
        caps.MaxVertexShaderConst = c.constants;
        profile.caps = caps;
        D3D9TestSetAdapter(profile);
        GWGL::ForgetCapsRecords();
        ASSERT_TRUE(SelectQualityFromDevice());
        EXPECT_EQ(Quality().boneMatrices, c.bones) << c.constants;
    }
}

// The padding moves the card's name across the end of the copied description, to show where the
// cut falls.
TEST_F(QualitySelection, OnlyTheFirst511CharactersOfTheDescriptionAreMatched)
{
    struct Case {
        std::size_t padding;
        bool matched;
    } const cases[] = {{0, true}, {497, true}, {498, false}, {600, false}};
    for (auto const& c : cases) {
        // The selection never clears cardMatched, so without this reset the first match would
        // carry over into the cases that expect none.
        Quality() = QualitySwitches {};
        // "geforce 9800" is 12 characters: it ends at character 509 + 2
        // with 497 characters before it.
        std::string const description = std::string(c.padding, ' ') + "  geforce 9800";
        // With 497 spaces the text is 497 + 2 + 12 = 511 characters and just fits. One more space
        // cuts off the final 0, which leaves "geforce 980" and no match.
        Use(description.c_str(), 512);
        ASSERT_TRUE(SelectQualityFromDevice());
        EXPECT_EQ(Quality().cardMatched, c.matched) << c.padding;
    }
}

// Values on both sides of 128 and 256 MiB pin the tier limits, and 0 shows that an adapter without
// video memory gets the low tier.
TEST_F(QualitySelection, VideoMemoryTiers)
{
    struct Case {
        std::uint64_t mib;
        int shaderQuality;
        char const* variant;
        int defaultMode;
        int firstOff;  // the first display mode switched off (15: none)
        int postEffects;
        bool lowResolution;
    } const cases[] = {
        {0, 2, "low", 1, 3, 0, true},
        {127, 2, "low", 1, 3, 0, true},
        {128, 1, "medium", 1, 12, 0, false},
        {200, 1, "medium", 1, 12, 0, false},
        {255, 1, "medium", 1, 12, 0, false},
        {256, 0, "default", 2, 15, 1, false},
        {512, 0, "default", 2, 15, 1, false},
    };
    for (auto const& c : cases) {
        // Runs the fixture's steps by hand, so that each size starts with a new store, fresh
        // switches and no remembered records. The framework's own TearDown still follows the last
        // case.
        TearDown();
        SetUp();
        Use("llvmpipe", c.mib);
        // The graphics system measures the memory once, as it starts.
        ASSERT_TRUE(SelectQualityFromDevice());
        SelectQualityFromVideoMemory();
        EXPECT_EQ(Int("PCSHADERQUALITY"), c.shaderQuality) << c.mib;
        EXPECT_EQ(Int("OPTIONS/SHADER_QUALITY"), 2 - c.shaderQuality) << c.mib;
        EXPECT_STREQ(ShaderVariantName(), c.variant) << c.mib;
        EXPECT_EQ(Quality().defaultDisplayMode, c.defaultMode) << c.mib;
        EXPECT_EQ(Int("OPTIONS/POSTFX_IN_GAMEPLAY"), c.postEffects) << c.mib;
        // Checks the bound variable as well as the setting, since the selection binds it only at
        // its end.
        EXPECT_EQ(g_postEffectsInGameplay, c.postEffects) << c.mib;
        EXPECT_EQ(Quality().lowResolutionForced, c.lowResolution) << c.mib;
        std::vector<int> want(SHELL_MODE_COUNT, 0);
        // firstOff is the first unavailable index, so 12 expects modes 0 to 11 to be on; 15
        // expects the whole table.
        for (int i = 0; i < c.firstOff; ++i)
            want[i] = 1;
        EXPECT_EQ(Available(), want) << c.mib;
    }
}

TEST_F(QualitySelection, AMatchedCardWithMemoryToSpareKeepsItsValues)
{
    Use("NVIDIA GeForce 9800 GTX", 512);
    ASSERT_TRUE(SelectQualityFromDevice());
    // These two values are conditions for the memory rule to leave a matched card alone at 384 MiB
    // or more; fine grass at 0 or another shader quality would bring in the tier.
    ASSERT_EQ(Int("OPTIONS/FINGRASS"), 1);
    ASSERT_EQ(Int("PCSHADERQUALITY"), 0);
    ::Settings::Instance().SetInt("OPTIONS/DEPTH_OF_FIELD", 7);
    // Like the 7 stored above, 9 is a value that no memory tier writes, so its survival shows that
    // the tier was not applied.
    Quality().defaultDisplayMode = 9;
    SelectQualityFromVideoMemory();
    EXPECT_EQ(Int("OPTIONS/DEPTH_OF_FIELD"), 7) << "the memory rule changed nothing";
    EXPECT_EQ(Quality().defaultDisplayMode, 9);
    // The post-effects setting is written before the tier is decided, so it changes even for a
    // card that keeps its other values.
    EXPECT_EQ(Int("OPTIONS/POSTFX_IN_GAMEPLAY"), 1);

    // A matched card with a lower shader quality and 384 MiB or more takes
    // the memory rule's values after all.
    TearDown();
    SetUp();
    // Exactly 384 MiB is the smallest size at which the rule applies to a matched card. The row's
    // shader quality of 1 triggers it, and the high tier brings quality 0 and default mode 2.
    Use("NVIDIA GeForce 7300 GT", 384);
    ASSERT_TRUE(SelectQualityFromDevice());
    SelectQualityFromVideoMemory();
    EXPECT_EQ(Int("PCSHADERQUALITY"), 0);
    EXPECT_EQ(Quality().defaultDisplayMode, 2);
}

// Besides the three regular options, 5 and -1 show that any other number selects the highest
// quality.
TEST_F(QualitySelection, ShaderQualityOptionMapsToTheRenderScale)
{
    struct Case {
        int option;
        int quality;
        char const* variant;
    } const cases[] = {{0, 2, "low"}, {1, 1, "medium"}, {2, 0, "default"}, {5, 0, "default"}, {-1, 0, "default"}};
    for (auto const& c : cases) {
        ::Settings::Instance().SetInt("OPTIONS/SHADER_QUALITY", c.option);
        ApplyShaderQualityOption();
        EXPECT_EQ(Int("PCSHADERQUALITY"), c.quality) << c.option;
        EXPECT_STREQ(ShaderVariantName(), c.variant) << c.option;
    }
}

TEST_F(QualitySelection, WithoutTheOptionNothingChanges)
{
    ::Settings::Instance().SetInt("PCSHADERQUALITY", 2);
    // The variant is set to match the stored quality of 2; since the new store holds no shader
    // option, the call must return before touching either.
    SetShaderVariantName("low");
    ApplyShaderQualityOption();
    EXPECT_EQ(Int("PCSHADERQUALITY"), 2);
    EXPECT_STREQ(ShaderVariantName(), "low");
}

// A global, because displayChanged is a plain function pointer and a lambda with captures could
// not be assigned to it.
int g_changedWidth = 0;

// Covers all four window kinds. The windowed cases also allow a stencil and the full-screen ones
// do not, so both ways of choosing the depth format are exercised.
TEST_F(QualitySelection, DisplaySettingsReachTheScreenContext)
{
    Use("llvmpipe", 512);
    InitWindowing();
    HWND window = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, DefWindowProcW, nullptr);
    GWGL::RenderSystem system;
    ASSERT_TRUE(system.Init());
    GWGL::RenderContext* screen = system.CreateScreenContext();
    screen->SetSize(64, 48);
    struct Case {
        char const* name;
        bool windowed, host, stencil;
        int kind, stencilBits, depthBits;
        DWORD clearFlags;
    } const cases[] = {
        {"windowed in the host", true, true, true, 3, 8, 24, 7},
        {"windowed, own window", true, false, true, 1, 8, 24, 7},
        {"full screen in the host", false, true, false, 2, 0, 16, 3},
        {"full screen, own window", false, false, false, 0, 0, 16, 3},
    };
    for (auto const& c : cases) {
        screen->SetColourBits(32);
        // Depth is cleared for each case, so the value checked later was chosen by this call and
        // not left by the one before.
        screen->SetDepthBits(0);
        Quality().stencilAvailable = c.stencil;
        Display() = StoredDisplay {};
        std::snprintf(Display().name, sizeof Display().name, "%s", c.name);
        Display().windowed = c.windowed;
        Display().hostWindow = c.host ? window : nullptr;
        // Differs from the default of 0, so the check shows that the value was really passed on.
        Display().swapEffect = 1;
        g_changedWidth = 0;
        Display().displayChanged = [](int w, int, bool) { g_changedWidth = w; };
        ApplyDisplaySettings();
        EXPECT_EQ(screen->Display().windowKind, c.kind) << c.name;
        EXPECT_EQ(screen->Extension()->GetStencilBits(), c.stencilBits) << c.name;
        // Without a stencil the expected depth is 16: the 32-bit depth format is tried first, and
        // this result is the fallback after it was refused.
        EXPECT_EQ(screen->GetDepthBits(), c.depthBits) << c.name;
        // 7 is target, depth and stencil together (1 + 2 + 4); without stencil bits it is 3.
        EXPECT_EQ(Display().clearFlags, c.clearFlags) << c.name;
        EXPECT_STREQ(screen->Display().name, c.name);
        EXPECT_EQ(screen->Display().swapEffect, 1) << c.name;
        // 64 is the width given to SetSize, so the callback receives the context's size and was
        // called in this round.
        EXPECT_EQ(g_changedWidth, 64) << c.name;
        EXPECT_EQ(Display().glyphMode, 'm');
    }
    // Sets a known depth and stencil pair, since SetMultiSample asks about the context's present
    // formats and the last case left 16 and 0.
    screen->SetDepthBits(24);
    screen->Extension()->SetStencilBits(8);
    EXPECT_TRUE(SetMultiSample(0));
    EXPECT_FALSE(SetMultiSample(4));
    // The refused 4 must not have replaced the accepted 0.
    EXPECT_EQ(screen->Extension()->GetMultiSampleType(), 0u);
    // The graphics system stops before its host window is destroyed, and the stored settings are
    // reset so that they do not keep the dead handle.
    system.Shutdown();
    Display() = StoredDisplay {};
    DestroyWindow(window);
}

}  // namespace
