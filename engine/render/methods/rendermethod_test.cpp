// The render method factory: sharing by name, the known names, the hash
// and name both deciding, programs found and their pixel sides held.
#include "engine/render/methods/rendermethod.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/geometry/testdevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace GWLAB;

// Counts constructions, so a test can tell a shared object from a second one.
int g_made = 0;

struct CountingMethod final : RenderMethod {
    explicit CountingMethod(char const* name) : RenderMethod(name) { ++g_made; }
    void Setup(RenderStates& block) override { block.cullEnable = 0; }
    bool Apply(GeoPrim&) override { return false; }
};
RenderMethod* MakeCounting(char const* name)
{
    return new CountingMethod(name);
}

class Factory : public DeviceTest {
protected:
    // Gives every catalogued name the same counting class, so the tests exercise the factory and
    // not real drawing.
    void SetUp() override
    {
        DeviceTest::SetUp();
        GWGL::RegisterBuiltInShaderPrograms();
        for (char const* name : kRenderMethodNames)
            ASSERT_TRUE(RegisterRenderMethodClass(name, MakeCounting)) << name;
        g_made = 0;
    }
    void TearDown() override
    {
        // Methods go first, while the base fixture is still up, because their destructors release
        // pixel sides. The class table is static and outlives the test, so the makers are then
        // withdrawn by hand.
        DestroyRenderMethods();
        for (char const* name : kRenderMethodNames)
            RegisterRenderMethodClass(name, nullptr);
        DeviceTest::TearDown();
    }
    static RenderMethod* Get(char const* name) { return GetRenderMethod(name, RenderMethodHash(name)); }
};

TEST_F(Factory, OneObjectPerNameAndOnlyKnownNames)
{
    RenderMethod* a = Get("Gouraud");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Get("Gouraud"), a);
    EXPECT_EQ(g_made, 1);
    EXPECT_STREQ(a->Name(), "Gouraud");
    EXPECT_EQ(a->NameHash(), RenderMethodHash("Gouraud"));
    RenderMethod* b = Get("DAGouraud");
    EXPECT_NE(b, a);
    EXPECT_EQ(g_made, 2);
    RenderStates block;
    InitRenderStates(block);
    // InitRenderStates leaves cullEnable at 1, so a 0 here shows that the override ran through the
    // base pointer.
    b->Setup(block);
    EXPECT_EQ(block.cullEnable, 0);

    struct Case {
        char const* why;
        char const* name;
    } const refused[] = {
        {"a program without a method class", "LitGouraud"},
        {"case differs", "gouraud"},
        {"a prefix", "Gourau"},
        {"longer", "GouraudX"},
        {"empty", ""},
    };
    // Lookup compares whole names and minds case, so near misses of a known name fail as well.
    for (Case const& c : refused)
        EXPECT_EQ(Get(c.name), nullptr) << c.why;
    EXPECT_EQ(GetRenderMethod(nullptr, 0), nullptr);
    EXPECT_FALSE(RegisterRenderMethodClass("LitGouraud", MakeCounting));
}

TEST_F(Factory, TheHashAloneNeverDecides)
{
    RenderMethod* a = Get("Gouraud");
    ASSERT_NE(a, nullptr);
    // Another name under the hash of a made method, and a known name under
    // a wrong hash, both give nothing.
    EXPECT_EQ(GetRenderMethod("Texture2x", RenderMethodHash("Gouraud")), nullptr);
    // The hash is one off, so neither the made method nor the class row matches, although the name
    // is right. The count of 1 below shows that no second object was made.
    EXPECT_EQ(GetRenderMethod("Gouraud", RenderMethodHash("Gouraud") + 1), nullptr);
    EXPECT_EQ(g_made, 1);
}

TEST_F(Factory, AMethodHoldsItsProgramsPixelSide)
{
    GWGL::ShaderProgram* program = GWGL::FindShaderProgram("Gouraud");
    ASSERT_NE(program, nullptr);
    // Compared as a difference, since the program is shared and its count need not start at zero.
    int const before = program->pixelCount;
    RenderMethod* m = Get("Gouraud");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Program(), program);
    EXPECT_EQ(program->pixelCount, before + 1);
    // Every catalogued method finds the program of its name.
    RenderMethod* pitch = Get("PitchLitMow");
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->Program(), GWGL::FindShaderProgram("PitchLitMow"));
    DestroyRenderMethods();
    EXPECT_EQ(program->pixelCount, before);
    // Destroyed methods are made again on the next request.
    EXPECT_NE(Get("Gouraud"), nullptr);
    // Three constructions: Gouraud, PitchLitMow, then Gouraud again after the destroy.
    EXPECT_EQ(g_made, 3);
}

TEST_F(Factory, NamesAreCutToTheirBuffer)
{
    std::string longName(200, 'm');
    // Built directly on the stack, so the factory neither lists nor deletes it. Of the 200
    // characters 127 remain, the last byte of the buffer being the terminator.
    CountingMethod m(longName.c_str());
    EXPECT_EQ(std::string(m.Name()), longName.substr(0, kRenderMethodNameSize - 1));
    EXPECT_EQ(m.NameHash(), RenderMethodHash(m.Name()));
}

}  // namespace
