// The scene graph: node classes by prefix, object lists, sort words and
// pass order, level-of-detail acceptance, the scene file's bad input, the
// model file reader at each version with its failures and its cache,
// players beyond the 25th, and name patterns.
#include "engine/render/device/devicesettings.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/modelstates.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenegraph.h"

#include "engine/platform/data/datafile.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/xml/config.h"
#include "engine/platform/xml/scenexml.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldvars.h"
#include "tools/modelwriter/modelwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace GWLAB;

// Lines caught by Capture while a scene test runs. SetUp empties it, so a test sees only messages
// logged after its own start.
std::vector<std::string> g_log;
void Capture(int, char const* text)
{
    g_log.emplace_back(text);
}
// Looks for a part of a line, so a test need not repeat a message's full wording.
bool Logged(char const* part)
{
    for (std::string const& l : g_log)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

// A scene held in memory, torn down after each test.
class SceneTest : public ::testing::Test {
protected:
    // The render objects are deleted here as well as at the end, so a test starts with an empty
    // item table even if something ran before this fixture.
    void SetUp() override
    {
        ASSERT_TRUE(data_.Open("ob2_scene_"));
        PRINT_initFrom("graphics", nullptr);
        PRINT_setDevice(6, "scene test", Capture, true);
        g_log.clear();
        SGR_deleteObjects();
    }
    void TearDown() override
    {
        // The nodes go before the scene's lists and the render objects, so that a node can still
        // reach both while it is released. The data folder is closed last.
        DestroyAllNodes();
        ClearSceneGraph(&scene_);
        SGR_deleteObjects();
        PRINT_setDevice(6, "scene test", nullptr, false);
        data_.Close();
    }
    void Load(std::string const& xml)
    {
        // An assertion in a helper returns from the helper alone. After a parse error the test
        // body goes on with an empty scene and fails at its own checks.
        ASSERT_TRUE(doc_.Parse(xml.data(), xml.size())) << doc_.Error();
        LoadSceneDocument(doc_.Root(), &scene_);
    }
    EngineDataFolder data_;
    // The document is a member, so its elements live as long as the scene that was built from
    // them.
    SceneXml doc_;
    SceneGraph scene_;
};

// A class is found by the start of the type text, with case respected. "Stadium(anything)" matches
// through its bracket while bare "Stadium" falls back to SceneObjectNode, and "StadiumTunnel()" is
// not mistaken for a stadium. "3D Grass" needs no bracket.
TEST(NodeFactory, ClassesByPrefix)
{
    struct Case {
        char const* type;
        char const* cls;
    } const cases[] = {
        {"3D Grass", "GrassNode"},
        {"3D Grass(north)", "GrassNode"},
        {"Player(", "PlayerNode"},
        {"PlayerFE(", "PlayerFENode"},
        {"PlayerShadowPreRender()", "PlayerShadowPreRenderNode"},
        {"PlayerShadowAftRender()", "PlayerShadowAftRenderNode"},
        {"Stadium(anything)", "StadiumNode"},
        {"Stadium", "SceneObjectNode"},
        {"StadiumTunnel()", "StadiumTunnelNode"},
        {"StadiumShadow_RenderGEO()", "StadiumShadow_RenderGEONode"},
        {"Pitch()", "PitchNode"},
        {"PitchSetPreRender()", "PitchSetPreRenderNode"},
        {"PitchSetAftRender()", "PitchSetAftRenderNode"},
        {"Ball()", "BallNode"},
        {"Net_Left()", "Net_LeftNode"},
        {"Net_Right()", "Net_RightNode"},
        {"Net_Backing()", "Net_BackingNode"},
        {"CornerFlags()", "CornerFlagsNode"},
        {"Indicators()", "IndicatorsNode"},
        {"OnfieldIndicators()", "OnfieldIndicatorsNode"},
        {"FontBuffer()", "FontBufferNode"},
        {"DrawOnField()", "DrawOnFieldNode"},
        {"Clock()", "ClockNode"},
        {"Rain()", "RainNode"},
        {"SkyFog()", "SkyFogNode"},
        {"SoftShadows()", "SoftShadowsNode"},
        {"Screenfx()", "ScreenfxNode"},
        {"Effects0()", "Effects0Node"},
        {"Effects1()", "Effects1Node"},
        {"player(", "SceneObjectNode"},
        {"", "SceneObjectNode"},
    };
    for (Case const& c : cases)
        EXPECT_STREQ(NodeClassOf(c.type), c.cls) << c.type;
    SceneObjectNode* player = CreateNode("Player(");
    EXPECT_NE(dynamic_cast<PlayerNode*>(player), nullptr);
    // Creating a node does not number it; the index stays -1 until Load.
    EXPECT_EQ(dynamic_cast<PlayerNode*>(player)->playerIndex, -1);
    delete player;
    SceneObjectNode* pitch = CreateNode("Pitch()");
    EXPECT_EQ(pitch->matrix, WV_world().pitchTransform);
    // PlayerNode has members aligned to 16 bytes, so storage that comes from the factory must
    // start on such a boundary.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pitch) % 16, 0u);
    delete pitch;
}

TEST(NodeFactory, LayerTablesAndHash)
{
    // The position of a name in this array is its layer number, and scene files rely on it through
    // the sort word; moving a name changes the order of drawing.
    char const* const draw[] = {"initforshadow", "shadow", "cornerflags", "sky", "pitch", "stadium", "stadiumshadow",
                                "effect", "ball", "characters", "stadium_tunnel", "hair", "net", "onfieldindicator",
                                "3dgrass", "rain", "screenfx", "hud", "clockupdater"};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(DrawLayerOf(draw[i]), i) << draw[i];
    char const* const sort[] = {"begin", "startobject", "opaque", "transparent", "end"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SortLayerOf(sort[i]), i) << sort[i];
    // A misspelt name and one in another case both give -1. The scene loader turns that into layer
    // 0, as the pass test shows.
    EXPECT_EQ(DrawLayerOf("charactres"), -1);
    EXPECT_EQ(SortLayerOf("Opaque"), -1);
    // h = h * 65599 + c, folded h ^ (h >> 16).
    std::uint32_t h = 0;
    // The hash is worked out by hand in 32 bits, where overflow wraps. After "p" h is 112, and
    // after "pi" it is 112 * 65599 + 105 = 7347193.
    for (char c : std::string("pitch"))
        h = h * 65599u + std::uint32_t(c);
    EXPECT_EQ(SceneNameHash("pitch"), h ^ (h >> 16));
    // The draw layer goes above bit 16, the sort layer into bits 8 to 15 and the key into the low
    // byte, so comparing two words compares the layers before the key.
    EXPECT_EQ(MakeSortWord(9, 3, 5), 0x00090305u);
}

// Covers what an object list repeats: a count of 3 makes three players, 0 and -2 make none, and a
// list without an object makes none.
TEST_F(SceneTest, ObjectListsAndNamelessObjects)
{
    Load(R"X(<scene>
  <objects>
    <object_list to="3"><object name="Player(" drawlayer="characters" sortlayer="opaque"/></object_list>
    <object_list to="0"><object name="Player(" drawlayer="characters"/></object_list>
    <object_list to="-2"><object name="Player(" drawlayer="characters"/></object_list>
    <object_list to="4"></object_list>
    <object drawlayer="stadium"/>
    <object name="Stadium()" drawlayer="stadium"/>
  </objects>
  <other><object name="Hidden()"/></other>
</scene>)X");
    // Three players and the named stadium. The nameless object is dropped with a log line, and the
    // object outside the objects element is not read.
    ASSERT_EQ(scene_.nodes.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // The player list comes first in the file, so nodes 0 to 2 are players 0 to 2 and each
        // points at the world record of its own number.
        auto* p = dynamic_cast<PlayerNode*>(scene_.nodes[std::size_t(i)]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->playerIndex, i);
        EXPECT_EQ(p->record, &WV_world().player[i]);
    }
    EXPECT_TRUE(Logged("has no name"));
    EXPECT_EQ(PlayerIndexCounter(), 3);
    // Release sets the counter back: the next scene numbers from 0.
    DestroyAllNodes();
    ClearSceneGraph(&scene_);
    EXPECT_EQ(PlayerIndexCounter(), 0);
}

// The sort layer outranks the key. F has the word 0x00090000, C 0x000902C8, B and D 0x00090303 and
// A 0x00090305. C therefore comes before B although its key is 200, and B and D keep their file
// order.
TEST_F(SceneTest, PassesSortBySortWordThenFileOrder)
{
    Load(R"X(<scene><objects>
  <object name="A" drawlayer="characters" sortlayer="transparent" sortkey="5"/>
  <object name="B" drawlayer="characters" sortlayer="transparent" sortkey="3"/>
  <object name="C" drawlayer="characters" sortlayer="opaque" sortkey="200"/>
  <object name="D" drawlayer="characters" sortlayer="transparent" sortkey="3"/>
  <object name="E" drawlayer="charactres" sortlayer="opaqe" sortkey="261"/>
  <object name="F" drawlayer="characters" sortlayer="begin"/>
</objects></scene>)X");
    BuildPasses(&scene_);
    std::string order;
    for (SceneNode* n : scene_.passes[9]->nodes)
        order += n->name;
    EXPECT_EQ(order, "FCBDA");
    ASSERT_EQ(scene_.passes[0]->nodes.size(), 1u) << "an unknown layer lands in pass 0";
    EXPECT_STREQ(scene_.passes[0]->nodes.front()->name, "E");
    // Both layer names are misspelt and count as 0, and 261 is 0x105, of which the low byte 5
    // remains. A larger key must not spill into the sort layer's bits.
    EXPECT_EQ(scene_.passes[0]->nodes.front()->sortWord, 0x00000005u) << "sort key 261 keeps its low byte";
    // There is one pass for each of the 19 draw layers, so 18 is the last index.
    EXPECT_STREQ(scene_.passes[18]->name, "P18");
    // Disable by prefix keeps the node in its pass but hides it.
    NodeFactory::Disable("C");
    EXPECT_FALSE(scene_.nodes[2]->IsVisible());
    // Disabling changes visibility and not membership, which is why enabling the node again needs
    // no new BuildPasses.
    EXPECT_EQ(scene_.passes[9]->nodes.size(), 5u);
    NodeFactory::Enable("C");
    EXPECT_TRUE(scene_.nodes[2]->IsVisible());
    // The find functor returns the last registered node containing the text.
    EXPECT_STREQ(NodeFactory::FindSceneNodeByName("P0")->name, "P09");
    // A text that no node's name contains gives null, so callers have to test the result.
    EXPECT_EQ(NodeFactory::FindSceneNodeByName("nowhere"), nullptr);
}

// Sizes shrink with distance, so nearSize is the upper limit and farSize the lower. With 1.2 and
// 0.5 the size 0.5 is accepted, while 1.2 and 0.49 are not: the lower limit is included and the
// upper one is not. A near value of -1 lifts the upper limit, so -1 and 1.0 accept 1.0 but refuse
// 0.99.
TEST(LodRange, Acceptance)
{
    struct Case {
        float nearSize, farSize, size;
        bool accepted;
    } const cases[] = {
        {-1, -1, -1, true}, {-1, -1, 0.0f, true}, {-1, -1, 100, true}, {-1, 1.0f, 1.0f, true},
        {-1, 1.0f, 0.99f, false}, {1.2f, 0.5f, -1, false}, {1.2f, 0.5f, 0.5f, true}, {1.2f, 0.5f, 1.2f, false},
        {1.2f, 0.5f, 0.49f, false}, {0.3f, 0.0f, 0.0f, true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(LodAccepts(LodRange {c.nearSize, c.farSize}, c.size), c.accepted)
            << c.nearSize << " " << c.farSize << " " << c.size;
}

// Attribute values outside their range must be cut or replaced, and the object must still load
// with its remaining children.
TEST_F(SceneTest, BadAttributesAreBoundedAndLogged)
{
    Load(R"X(<scene><objects>
  <object name="Long()" memclass="Mabcdefghijklmnopqrstuvwxyz" drawlayer="stadium">
    <models>
      <model name="none.o" lodset="12"/>
      <model name="none.o" lodset="-1">
        <texture_animation variable="ball.nWhichBall"><frame link_to="a" frameid="b"/></texture_animation>
        <texture_animation shape="ad"><frame link_to="a" frameid="b"/></texture_animation>
      </model>
    </models>
  </object>
</objects></scene>)X");
    ASSERT_EQ(scene_.nodes.size(), 1u);
    SceneObjectNode* o = scene_.nodes[0];
    // The tag drops the leading M of memclass and puts "SGSM::" in front. Six characters of prefix
    // and nine letters make 15, so with the terminator it takes 16 bytes.
    EXPECT_STREQ(o->allocTag, "SGSM::abcdefghi");
    EXPECT_EQ(std::strlen(o->allocTag), 15u);
    ASSERT_EQ(o->children.size(), 2u);
    // Both 12 and -1 fall back to set 0; either one used as an index would reach outside the sets.
    EXPECT_EQ(o->children[0]->lodset, 0);
    EXPECT_EQ(o->children[1]->lodset, 0);
    EXPECT_TRUE(Logged("lodset 12"));
    ASSERT_EQ(o->children[1]->animations.size(), 1u) << "the animation without a shape is skipped";
    EXPECT_EQ(o->children[1]->animations[0]->shape, "ad");
    // The model file does not exist, so the child stays in the list without an instance. Code that
    // walks the children has to test for that.
    EXPECT_EQ(o->children[0]->instance, nullptr);
    EXPECT_EQ(o->renderItem->boundKind, 0);
}

// Patterns come from data files, so just integer conversions may reach the formatter. One
// conversion of another kind, or more conversions than parameters, makes the whole result empty
// and not partly filled.
TEST(NamePatterns, OnlyIntConversionsAreFormatted)
{
    std::int32_t a = 3, b = 14;
    SceneParameter pa, pb;
    pa.variable = &a;
    pb.variable = &b;
    std::vector<SceneParameter*> two {&pa, &pb};
    char out[64];
    struct Case {
        // With 3 and 14, "%x%X" gives "3E" since 14 is E in hexadecimal. "%%" prints a percent
        // sign and uses up no parameter, so the "%d" after it still gets 3.
        char const* pattern;
        char const* result;
    } const cases[] = {
        {"m%d_%02d.o", "m3_14.o"}, {"%x%X", "3E"}, {"100%%_%d", "100%_3"}, {"%s.o", ""}, {"%n", ""},
        {"%f", ""}, {"%d_%d_%d", ""}, {"%ld", ""}, {"%*d", ""}, {"plain.o", "plain.o"},
    };
    for (Case const& c : cases) {
        FormatPattern(two, c.pattern, sizeof out, out);
        EXPECT_STREQ(out, c.result) << c.pattern;
    }
    // The pattern needs one value only, so it is the number of parameters that makes this fail.
    std::vector<SceneParameter*> seven(7, &pa);
    FormatPattern(seven, "%d", sizeof out, out);
    EXPECT_STREQ(out, "") << "seven parameters print nothing";
    std::vector<SceneParameter*> none;
    FormatPattern(none, "%s%n", sizeof out, out);
    EXPECT_STREQ(out, "%s%n") << "without parameters the pattern is copied, not formatted";
    // The key is the hash of the values joined by an underscore, so 3 and 14 do not share a key
    // with 31 and 4.
    EXPECT_EQ(ParameterKey(two), ConfigHash("3_14"));
}

// Scene files name these variables as text, so a name lost from the table would leave a model with
// a value it cannot find. The count catches an entry added or dropped by accident.
TEST(WorldVariables, TheTablesHoldTheirNames)
{
    EXPECT_EQ(WV_worldVariableCount(), 103);
    WV_WORLD_DEF& w = WV_world();
    // Two names lead to the same kit entry, so files that use either one read the same number.
    EXPECT_EQ(WV_findWorldVariable("kit[WV_KIT_REF].kitID").address, &w.kit[WV_KIT_LINESMEN].kitID);
    EXPECT_EQ(WV_findWorldVariable("kit[WV_KIT_LINESMEN].kitID").address, &w.kit[WV_KIT_LINESMEN].kitID);
    EXPECT_EQ(WV_findWorldVariable("allplayers.low.fNear").kind, WV_VarKind::Float);
    // An unknown name is reported by a null address and not by a default variable.
    EXPECT_EQ(WV_findWorldVariable("Stadium.nStadiumID").address, nullptr);
    // The crowd's light type is derived: 4 in the world record becomes 1 for the crowd, while the
    // pitch still reads 4. The derived value is right only after the refresh call.
    w.crowdLightType = 4;
    WV_refreshDerivedVariables();
    EXPECT_EQ(*static_cast<std::int32_t*>(WV_findWorldVariable("crowd.nLightType").address), 1);
    EXPECT_EQ(*static_cast<std::int32_t*>(WV_findWorldVariable("pitch.nLightType").address), 4);
    EXPECT_EQ(WV_findObjectLocalVariable("zero"), &w.zero);
    EXPECT_EQ(WV_findObjectLocalVariable("one"), nullptr);
}

// ------------------------------------------------------------ model files

modelfile::Model Fixture(int version, int type = 4, int indexBytes = 6, int methodNames = 1)
{
    // Builds a model with one mesh and one primitive. The fields that depend on the version get
    // values other than 0, such as radius 4, 7.5 and 42, so a reader that skips a field shows up
    // as a 0.
    modelfile::Model m;
    m.version = version;
    m.name = "fixture";
    m.sphere[0] = 1, m.sphere[1] = 2, m.sphere[2] = 3, m.sphere[3] = 4;
    for (int i = 0; i < 6; ++i)
        m.box[i] = float(i);
    modelfile::Primitive p;
    p.name = "prim";
    // The first name is the render method and the further ones are texture names, so a count of 2
    // gives "Gouraud" and "kit".
    for (int i = 0; i < methodNames; ++i)
        p.methodNames.push_back(i == 0 ? "Gouraud" : "kit");
    p.type = type;
    p.stream0.stride = 16;
    // Four vertices of 16 bytes each, and by default 6 index bytes of 2 bytes each, which is 3
    // indices and so one triangle of a list.
    p.stream0.bytes.assign(16 * 4, 0);
    p.indices.assign(std::size_t(indexBytes), 0);
    p.indexSize = 2;
    p.extra[9] = 7.5f;
    modelfile::Mesh mesh;
    mesh.name = "mesh";
    mesh.extra[0] = 42;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    return m;
}

class ModelFiles : public DeviceTest {
protected:
    // The device must exist before buffers can be made on it, so the base class is set up first
    // and TearDown takes the reverse way.
    void SetUp() override
    {
        DeviceTest::SetUp();
        SetBufferManager(&buffers_);
    }
    void TearDown() override
    {
        // The cached definitions use the buffers, the buffers use the device, and they are let go
        // in that order.
        loader_.FreeModelCache();
        buffers_.DestroyAll();
        SetBufferManager(nullptr);
        DeviceTest::TearDown();
    }
    // The caller owns the instance returned and wraps it in a unique_ptr. The definition behind it
    // stays with the loader under the key, so different files in one test need different keys.
    ModelInstance* Parse(std::vector<std::uint8_t> const& bytes, std::uint32_t key = 1)
    {
        return loader_.ParseModelFile(bytes.data(), bytes.size(), key, false, nullptr, nullptr, "fixture.o");
    }
    BufferManager buffers_;
    ModelLoader loader_;
};

// Each version adds to what the one before it holds: a method name from 3, the sphere from 5, a
// list of names from 6, the box from 7 and the extra fields by 10. The writer is given two names
// each time, so versions 3 to 5 must come back with one.
TEST_F(ModelFiles, EachVersionReadsItsFields)
{
    struct Case {
        int version;
        std::size_t methodNames;
        bool sphere, box, extra;
    } const cases[] = {
        {2, 0, false, false, false}, {3, 1, false, false, false}, {4, 1, false, false, false},
        {5, 1, true, false, false},  {6, 2, true, false, false},  {7, 2, true, true, false},
        {10, 2, true, true, true},
    };
    for (Case const& c : cases) {
        std::unique_ptr<ModelInstance> inst(Parse(modelfile::Write(Fixture(c.version, 4, 6, 2)), std::uint32_t(c.version)));
        ASSERT_NE(inst, nullptr) << c.version;
        ModelDefinition const& d = *inst->model;
        EXPECT_EQ(d.version, c.version);
        // A field the file's version does not hold must read as 0 and not as leftover memory.
        EXPECT_EQ(d.sphere[3], c.sphere ? 4.0f : 0.0f) << c.version;
        EXPECT_EQ(d.hasBox, c.box) << c.version;
        EXPECT_EQ(d.box[5], c.box ? 5.0f : 0.0f) << c.version;
        ModelPrimitive const& p = *d.meshes[0]->primitives[0];
        EXPECT_EQ(p.methodNames.size(), c.methodNames) << c.version;
        EXPECT_EQ(p.type, 4);
        EXPECT_EQ(p.extra[9], c.extra ? 7.5f : 0.0f) << c.version;
        EXPECT_EQ(d.meshes[0]->extra[0], c.extra ? 42u : 0u) << c.version;
        // 64 vertex bytes at a stride of 16 are 4 vertices, 6 index bytes at 2 each are 3 indices,
        // and type 4 divides these by 3.
        EXPECT_EQ(p.vertexCount, 4);
        EXPECT_EQ(p.indexCount, 3);
        EXPECT_EQ(p.primitiveCount, 1);
        EXPECT_EQ(inst->groups.size(), 1u);
    }
    // Version 3 keeps one method name, version 6 a count of 0 gives none.
    std::unique_ptr<ModelInstance> v6(Parse(modelfile::Write(Fixture(6, 4, 6, 0)), 60));
    ASSERT_NE(v6, nullptr);
    EXPECT_TRUE(v6->model->meshes[0]->primitives[0]->methodNames.empty());
    // 36 index bytes of a strip: 18 indices, 16 primitives; other types 0.
    std::unique_ptr<ModelInstance> strip(Parse(modelfile::Write(Fixture(4, 5, 36)), 61));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->model->meshes[0]->primitives[0]->indexCount, 18);
    EXPECT_EQ(strip->model->meshes[0]->primitives[0]->primitiveCount, 16);
    std::unique_ptr<ModelInstance> fan(Parse(modelfile::Write(Fixture(4, 6, 36)), 62));
    // Type 6, a fan, is given the same 36 bytes as the strip above and yet counts no primitives.
    EXPECT_EQ(fan->model->meshes[0]->primitives[0]->primitiveCount, 0);
}

// A file with one bad field has to fail as a whole: no instance, no cached definition, and no
// buffer left from the parts read before the error.
TEST_F(ModelFiles, ABrokenFileFailsWholeAndLeavesNothing)
{
    // Twelve index bytes divide evenly by 1, 2, 3 and 4, so a failure can come only from the index
    // size and not from a remainder.
    auto withIndexSize = [](int size) {
        modelfile::Model m = Fixture(10);
        m.meshes[0].primitives[0].indexSize = size;
        m.meshes[0].primitives[0].indices.assign(12, 0);
        return modelfile::Write(m);
    };
    // Stride and byte count are set apart from each other, to allow pairs that do not fit: 40
    // bytes at a stride of 16 are two and a half vertices.
    auto withStride = [](int stride, int bytes) {
        modelfile::Model m = Fixture(10);
        m.meshes[0].primitives[0].stream0.stride = stride;
        m.meshes[0].primitives[0].stream0.bytes.assign(std::size_t(bytes), 0);
        return modelfile::Write(m);
    };
    // One helper for two limits: the format name of the vertex stream, or else the name of the
    // mesh.
    auto longName = [](std::size_t n, bool format) {
        modelfile::Model m = Fixture(10);
        if (format)
            m.meshes[0].primitives[0].stream0.formatName.assign(n, 'f');
        else
            m.meshes[0].name.assign(n, 'n');
        return modelfile::Write(m);
    };
    std::vector<std::uint8_t> good = modelfile::Write(Fixture(10));
    // Three bytes are cut from the end, so everything before the last field is valid and the
    // reader has already made progress when it runs out.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<std::uint8_t> manyMeshes = good;
    // The mesh count follows the version and the name (2 + 7 bytes).
    manyMeshes[4 + 2 + 7] = 0xFF, manyMeshes[4 + 2 + 7 + 1] = 0xFF;
    std::vector<std::uint8_t> negative = good;
    // The count is four bytes long with the lowest first, so the fourth holds the sign bit and
    // 0x80 there makes the number negative. The case above fills the two low bytes instead and
    // asks for 65535 meshes.
    negative[4 + 2 + 7 + 3] = 0x80;
    struct Case {
        char const* name;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {"empty", {}},
        {"truncated", truncated},
        {"mesh count beyond the bytes", manyMeshes},
        {"negative mesh count", negative},
        {"index size 3", withIndexSize(3)},
        {"index size 1", withIndexSize(1)},
        {"stride 0", withStride(0, 16)},
        {"size not a multiple of the stride", withStride(16, 40)},
        {"mesh name of 256 bytes", longName(256, false)},
        {"format name of 37 bytes", longName(37, true)},
    };
    for (Case const& c : cases) {
        // The buffer counts are taken before each case, so a leak is blamed on the case that
        // caused it.
        std::size_t const vb = buffers_.VertexBuffers().size(), ib = buffers_.IndexBuffers().size();
        EXPECT_EQ(Parse(c.bytes, 77), nullptr) << c.name;
        EXPECT_EQ(loader_.Find(77), nullptr) << c.name;
        EXPECT_EQ(buffers_.VertexBuffers().size(), vb) << c.name;
        EXPECT_EQ(buffers_.IndexBuffers().size(), ib) << c.name;
    }
    // The limits themselves read.
    EXPECT_NE(std::unique_ptr<ModelInstance>(Parse(longName(255, false), 78)), nullptr);
    EXPECT_NE(std::unique_ptr<ModelInstance>(Parse(longName(36, true), 79)), nullptr);
    EXPECT_NE(std::unique_ptr<ModelInstance>(Parse(withIndexSize(4), 80)), nullptr);
}

// The second load has to come from the cache. Both instances share one definition, and the read
// counter shows that the file was opened once.
TEST_F(ModelFiles, TheSecondLoadOfAPathReadsNoFile)
{
    EngineDataFolder data;
    ASSERT_TRUE(data.Open("ob2_models_"));
    std::vector<std::uint8_t> const bytes = modelfile::Write(Fixture(10));
    data.Put("data2/m.o", std::string(bytes.begin(), bytes.end()));
    std::unique_ptr<ModelInstance> a(loader_.LoadModelFile("data2/m.o", nullptr, nullptr));
    std::unique_ptr<ModelInstance> b(loader_.LoadModelFile("data2/m.o", nullptr, nullptr));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->model, b->model);
    EXPECT_EQ(loader_.FilesRead(), 1);
    EXPECT_EQ(loader_.DefinitionCount(), 1u);
    // The name comes back without its folder, which is the form the model state tables match
    // against.
    EXPECT_STREQ(a->GetModelFileName(), "m.o");
    EXPECT_EQ(loader_.LoadModelFile("data2/missing.o", nullptr, nullptr), nullptr);
    // The instances point at the cached definition, so they are destroyed before the cache is
    // freed.
    a.reset();
    b.reset();
    loader_.FreeModelCache();
    EXPECT_EQ(buffers_.VertexBuffers().size(), 0u) << "the cache's buffers go with it";
    data.Close();
}

// Bone registers: bone i at 50 + 3i, nothing above bone 50.
TEST_F(ModelFiles, BoneMaskLoadsItsRegisters)
{
    std::unique_ptr<ModelInstance> inst(Parse(modelfile::Write(Fixture(10)), 90));
    ASSERT_NE(inst, nullptr);
    // All 16 values of bone i are i, so the number found in a register tells which bone was loaded
    // there.
    static float bones[64][16];
    for (int i = 0; i < 64; ++i)
        for (int k = 0; k < 16; ++k)
            bones[i][k] = float(i);
    // The registers are cleared first, so a value still 0 afterwards means that nothing was
    // written there.
    float zero[4 * 210] = {};
    GWGL::SetVertexShaderConstants(0, zero, 210);
    // The upper mask word covers bones 32 to 63, so bits 18 and 19 ask for bones 50 and 51.
    inst->SetBonePalette(&bones[0][0], 0, (1u << (50 - 32)) | (1u << (51 - 32)));
    inst->PrepareConstants();
    float c[4];
    // Bone 50 starts at register 50 + 3 * 50 = 200. Register 203 would be bone 51, and 197 belongs
    // to bone 49, whose bit is not set.
    GWGL::GetDeviceHolder().Device()->GetVertexShaderConstantF(200, c, 1);
    EXPECT_EQ(c[0], 50.0f);
    GWGL::GetDeviceHolder().Device()->GetVertexShaderConstantF(203, c, 1);
    EXPECT_EQ(c[0], 0.0f) << "bone 51 loads nothing";
    GWGL::GetDeviceHolder().Device()->GetVertexShaderConstantF(197, c, 1);
    EXPECT_EQ(c[0], 0.0f);
    // A disabled instance changes no device state.
    inst->enabled = 0;
    GWGL::ResetFrameCounters();
    inst->Render();
    // The counters were reset just before, so a count of 0 shows that Render left at once.
    EXPECT_EQ(GWGL::GetDrawCounters().drawCalls, 0u);
}

// Checks the parser on its own and then the lookup through names as they occur in model files,
// with the key in the middle of the text.
TEST(PlayerGeometry, MaskTable)
{
    EXPECT_EQ(ParseGeometryMask("0|5"), (1ull << 0) | (1ull << 5));
    EXPECT_EQ(PlayerGeometryMask("m12__medHair.o"), (1ull << 0) | (1ull << 5));
    EXPECT_EQ(PlayerGeometryMask("lowhead"), (1ull << 0) | (1ull << 4) | (1ull << 5));
    EXPECT_EQ(PlayerGeometryMask("nothing"), 0ull);
    // "slowbody" contains "lowbody", which comes first in the table.
    EXPECT_EQ(PlayerGeometryMask("slowbody"), PlayerGeometryMask("lowbody"));
    std::uint64_t hibody = PlayerGeometryMask("hibody");
    // The body's bits run from 0 to 25 and then from 41 to 50, with the gap left to the head
    // models. Both edges are tested, since a slip in the list would most likely show there.
    EXPECT_TRUE(hibody >> 25 & 1);
    EXPECT_FALSE(hibody >> 26 & 1);
    EXPECT_TRUE(hibody >> 50 & 1);
    EXPECT_FALSE(PlayerGeometryMask("lowbody") >> 41 & 1);
    // The two head masks differ by bit 31 alone; masking out the other head's bits leaves just
    // that one.
    EXPECT_EQ(PlayerGeometryMask("medhead") & ~PlayerGeometryMask("hhead"), 1ull << 31);
}

// The world has records for 25 players, numbers 0 to 24. More nodes may be loaded, and these must
// behave as players without a person and not read past the array.
TEST_F(SceneTest, PlayersBeyondTheTwentyFifthGetNoRecord)
{
    Load(R"X(<scene><objects>
  <object_list to="27"><object name="Player(" drawlayer="initforshadow"/></object_list>
</objects></scene>)X");
    ASSERT_EQ(scene_.nodes.size(), 27u);
    auto* p24 = dynamic_cast<PlayerNode*>(scene_.nodes[24]);
    auto* p25 = dynamic_cast<PlayerNode*>(scene_.nodes[25]);
    EXPECT_EQ(p24->record, &WV_world().player[24]);
    EXPECT_EQ(p25->record, nullptr);
    EXPECT_EQ(p25->playerIndex, 25);
    // Without a record the state is 2, so such a node takes the generic models.
    EXPECT_EQ(p25->GetState(), 2);
    p25->Render();  // draws nothing and reads no record
    EXPECT_EQ(p25->FindLocalVariable("player.bArmsEnabled"), nullptr);
}

TEST_F(SceneTest, PlayerVariablesClampAndStateChoosesModels)
{
    WV_PLAYER_DEF& r = WV_world().player[0];
    // The world record is global and keeps its values between tests, so the player is reset before
    // the scene reads it.
    r = WV_PLAYER_DEF {};
    r.head[WV_HEAD_SKINCOLOUR] = 0;
    r.headKind = 1;
    Load(R"X(<scene><objects>
  <object name="Player(" drawlayer="initforshadow">
    <models>
      <model name="star.o" condition="1"><parameters><parameter variable="player.nSkinColourID"/></parameters></model>
      <model name="generic.o" condition="2"><parameters><parameter variable="playerIndex"/></parameters></model>
    </models>
  </object>
</objects></scene>)X");
    auto* p = dynamic_cast<PlayerNode*>(scene_.nodes[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(r.head[WV_HEAD_SKINCOLOUR], 1) << "0 read through its variable becomes 1";
    // The remembered value is already the corrected 1 and not the 0 from the record, so a refresh
    // does not take the correction for a change.
    EXPECT_EQ(p->children[0]->nameParams[0]->last, 1);
    EXPECT_EQ(*p->children[1]->nameParams[0]->variable, 0) << "playerIndex";
    EXPECT_EQ(p->GetState(), 2);
    // The child remembers the state it was loaded under; a refresh compares against it to see
    // whether its condition has to be judged again.
    EXPECT_EQ(p->children[0]->lastState, 2);
    // The upper limit is checked by a lookup alone, without loading a scene: 14 is above the range
    // of 1 to 10 and is written back as 10.
    r.head[WV_HEAD_SKINCOLOUR] = 14;
    SceneXml doc;
    char const* xml = R"X(<m><parameter variable="player.nSkinColourID"/></m>)X";
    ASSERT_TRUE(doc.Parse(xml, std::strlen(xml)));
    p->FindVariable(doc.Root()->FirstChild(), "variable");
    EXPECT_EQ(r.head[WV_HEAD_SKINCOLOUR], 10);
}

}  // namespace

namespace {

// A model file of a given bounding radius, in the data folder.
void PutModel(EngineDataFolder const& data, char const* path, float radius)
{
    // Version 10 is used because the radius has to be in the file, and versions below 5 hold no
    // sphere.
    modelfile::Model m = Fixture(10);
    m.sphere[3] = radius;
    std::vector<std::uint8_t> const bytes = modelfile::Write(m);
    data.Put(path, std::string(bytes.begin(), bytes.end()));
}

class SceneModels : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The scene code reaches the loader and the buffers through global pointers, so both are
        // set before a test loads its scene.
        SetModelLoader(&loader_);
        SetBufferManager(&buffers_);
    }
    void TearDown() override
    {
        // The base class comes first because it destroys the nodes and their model instances,
        // which point into the loader's cache. Freeing the cache earlier would leave them with
        // dangling pointers.
        SceneTest::TearDown();
        loader_.FreeModelCache();
        buffers_.DestroyAll();
        SetBufferManager(nullptr);
        SetModelLoader(nullptr);
    }
    ModelLoader loader_;
    BufferManager buffers_;
};

// Follows one object through several refreshes: which models are replaced, which are kept, and how
// the bounding sphere follows.
TEST_F(SceneModels, BoundsGrowToTheLargestModelAndRefreshReloadsOnlyWhatChanged)
{
    PutModel(data_, "m/a.o", 2);
    PutModel(data_, "m/b5.o", 5);
    PutModel(data_, "m/c3.o", 3);
    PutModel(data_, "m/c4.o", 4);
    PutModel(data_, "m/b6.o", 6);
    WV_WORLD_DEF& w = WV_world();
    // The two numbers fill the patterns, so the scene first loads a.o, b5.o and c3.o, with the
    // radii 2, 5 and 3.
    w.nWhichBall = 5;
    w.kit[WV_KIT_HOME].kitID = 3;
    Load(R"X(<scene><objects>
  <object name="Grow()" drawlayer="stadium">
    <models>
      <model name="m/a.o"/>
      <model name="m/b%d.o"><parameters><parameter variable="ball.nWhichBall"/></parameters></model>
      <model name="m/c%d.o"><parameters><parameter variable="kit[WV_KIT_HOME].kitID"/></parameters></model>
    </models>
  </object>
  <object name="Never()" drawlayer="stadium"><bound_sphere radius="-1"/></object>
</objects></scene>)X");
    ASSERT_EQ(scene_.nodes.size(), 2u);
    SceneObjectNode* o = scene_.nodes[0];
    EXPECT_EQ(o->renderItem->boundKind, 0);
    EXPECT_EQ(o->renderItem->radius, 5.0f) << "the object takes the sphere of its largest model";
    EXPECT_EQ(scene_.nodes[1]->renderItem->boundKind, 2) << "a negative radius is never culled";
    ModelInstance* a = o->children[0]->instance;
    ModelInstance* b = o->children[1]->instance;
    ModelInstance* c = o->children[2]->instance;
    EXPECT_EQ(c->model->fileName, "m/c3.o");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(o->lodSets[0].ranges.size(), 3u);
    // One kit number changes: only the model whose parameter names it
    // reloads.
    w.kit[WV_KIT_HOME].kitID = 4;
    // The counter is read after the first load, so the difference later shows the files read by
    // the refresh alone. Just c4.o is read.
    int const readBefore = loader_.FilesRead();
    RefreshAll(&scene_);
    EXPECT_EQ(o->children[0]->instance, a);
    EXPECT_EQ(o->children[1]->instance, b);
    ASSERT_NE(o->children[2]->instance, nullptr);
    EXPECT_EQ(o->children[2]->instance->model->fileName, "m/c4.o");
    EXPECT_EQ(loader_.FilesRead(), readBefore + 1);
    EXPECT_EQ(o->lodSets[0].ranges.size(), 3u) << "a reloaded model keeps its one range";
    // A name without a file keeps the old model.
    ModelInstance* b2 = o->children[1]->instance;
    // There is no b9.o. The refresh must not drop the working model before it has a new one.
    w.nWhichBall = 9;
    RefreshAll(&scene_);
    EXPECT_EQ(o->children[1]->instance, b2);
    EXPECT_EQ(o->children[1]->instance->model->fileName, "m/b5.o");
    w.nWhichBall = 6;
    RefreshAll(&scene_);
    EXPECT_EQ(o->children[1]->instance->model->fileName, "m/b6.o");
    // The sphere grows again when a larger model comes in: b6.o has radius 6.
    EXPECT_EQ(o->renderItem->radius, 6.0f);
}

// Takes a player from a star head to a generic one. The record is changed, ChooseHead settles the
// kind, and the state then decides which of two conditional models is loaded.
TEST_F(SceneModels, PlayerStateChoosesItsModels)
{
    PutModel(data_, "m/star.o", 1);
    PutModel(data_, "m/generic.o", 1);
    // The search asks only whether the head's file exists, so any content will do. The pattern
    // with head type 7 gives this name.
    data_.Put("data/heads/m228__7.o", "x");
    Config::Instance().GetGlobal()->Add("starhead", "m228__%d.o");
    WV_PLAYER_DEF& r = WV_world().player[0];
    r = WV_PLAYER_DEF {};
    // A kind of 2 leaves the choice open, so loading the node makes it.
    r.headKind = 2;
    r.head[WV_HEAD_TYPE] = 7;
    r.dbHead[4] = 11;
    Load(R"X(<scene><objects>
  <object name="Player(" drawlayer="initforshadow">
    <models>
      <model name="m/star.o" condition="1"/>
      <model name="m/generic.o" condition="2"/>
    </models>
  </object>
</objects></scene>)X");
    auto* p = dynamic_cast<PlayerNode*>(scene_.nodes[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(r.headKind, 0) << "the star head's file exists";
    EXPECT_EQ(r.starHeadFound, 1);
    EXPECT_EQ(r.head[WV_HEAD_HAIRTEXTURE], 11) << "the star head's hair values";
    EXPECT_EQ(p->GetState(), 1);
    EXPECT_NE(p->children[0]->instance, nullptr);
    EXPECT_EQ(p->children[1]->instance, nullptr);
    // The player set-up changes the head: no star head now.
    r.noStarHead = 1;
    // Three things are needed for a new choice: the kind set back to 2, a head type that differs
    // from the one last seen, and a refresh. noStarHead then rules the star head out whether or
    // not a file for type 8 exists.
    r.headKind = 2;
    r.head[WV_HEAD_TYPE] = 8;
    // The generic choice copies dbHead over the head values, so the new number is put there too.
    r.dbHead[0] = 8;
    RefreshAll(&scene_);
    EXPECT_EQ(r.headKind, 1);
    EXPECT_EQ(p->GetState(), 2);
    EXPECT_EQ(p->children[0]->instance, nullptr) << "condition 1 no longer holds";
    EXPECT_NE(p->children[1]->instance, nullptr);
}

// A model primitive takes its textures from the scene: a texture switch
// for each texture animation whose shape its method takes, choosing among
// the bindings its frames link to; the bindings its method takes (or that
// name its method as their material) by slot, the first of a slot kept.
// A replaced stage-0 texture gains a reference per primitive taking it.
TEST_F(SceneModels, PrimitivesTakeTheirTexturesAndSwitchesFromTheScene)
{
    // The manager is local to this test, so the global pointer is set to null before the function
    // returns.
    TextureManager textures;
    SetTextureManager(&textures);
    modelfile::Model m = Fixture(10);
    // "Gouraud" names the render method; "kit" and "face" are the texture shapes this primitive
    // takes.
    m.meshes[0].primitives[0].methodNames = {"Gouraud", "kit", "face"};
    std::vector<std::uint8_t> const bytes = modelfile::Write(m);
    data_.Put("m/k.o", std::string(bytes.begin(), bytes.end()));
    for (char const* t : {"t/home.tga", "t/away.tga", "t/face.tga", "t/face2.tga", "t/mat.tga", "t/none.tga"})
        data_.Put(t, "x");
    // The selector holds four characters packed into one integer, the same form that a frame's
    // frameid is turned into.
    WV_world().nWhichBall = FourCharacterCode("AWAY");
    Load(R"X(<scene><objects>
  <object name="K()" drawlayer="stadium">
    <models>
      <model name="m/k.o">
        <textures>
          <texture name="t/home.tga" shape="home" slot="1"/>
          <texture name="t/away.tga" shape="away" slot="1"/>
          <texture name="t/face.tga" shape="face" slot="0"/>
          <texture name="t/face2.tga" shape="face" slot="0"/>
          <texture name="t/mat.tga" shape="detail" material="Gouraud" slot="2"/>
          <texture name="t/none.tga" shape="unnamed" slot="3"/>
        </textures>
        <texture_animation shape="kit" variable="ball.nWhichBall"><frame link_to="home" frameid="HOME"/><frame link_to="away" frameid="AWAY"/><frame link_to="gone" frameid="GONE"/></texture_animation>
        <texture_animation shape="sleeve" variable="ball.nWhichBall"><frame link_to="home" frameid="HOME"/></texture_animation>
      </model>
    </models>
  </object>
</objects></scene>)X");
    ASSERT_EQ(scene_.nodes.size(), 1u);
    ModelInstance* inst = scene_.nodes[0]->children[0]->instance;
    ASSERT_NE(inst, nullptr);
    GeoPrim& prim = *inst->groups[0]->primitives[0];
    ASSERT_NE(prim.methodEntry, nullptr);
    EXPECT_STREQ(prim.methodEntry->methodName, "Gouraud");
    auto file = [](TextureBase const* t) { return t ? std::string(t->fileName) : std::string("(none)"); };
    ASSERT_EQ(prim.switches.size(), 1u) << "only the animation whose shape the method takes";
    TextureSwitch const& sw = prim.switches[0];
    EXPECT_EQ(sw.selector, &WV_world().nWhichBall);
    // The switch works on stage 1, the slot of the two bindings its frames link to.
    EXPECT_EQ(sw.stage, 1);
    ASSERT_EQ(sw.choices.size(), 2u) << "a frame linked to no binding has no choice";
    EXPECT_NE(file(sw.choices.at(FourCharacterCode("HOME"))).find("t/home.tga"), std::string::npos);
    EXPECT_NE(file(sw.choices.at(FourCharacterCode("AWAY"))).find("t/away.tga"), std::string::npos);
    ASSERT_EQ(prim.stages.count(0), 1u);
    EXPECT_NE(file(prim.stages.at(0)).find("t/face.tga"), std::string::npos) << "a slot keeps its first texture";
    ASSERT_EQ(prim.stages.count(2), 1u) << "the binding naming the method as its material";
    EXPECT_NE(file(prim.stages.at(2)).find("t/mat.tga"), std::string::npos);
    EXPECT_EQ(prim.stages.count(1), 0u) << "the switch's textures are not staged";
    // The shape "unnamed" is not among the method's names and the binding gives no material, so
    // its slot stays empty.
    EXPECT_EQ(prim.stages.count(3), 0u);

    // Stage 0 by a texture name only, once per texture, with a reference.
    TextureDesc desc;
    desc.SetFile(DATAFILE_resolvePath(&DATAFILE_manager(), "t/none.tga"));
    TextureBase* face2 = textures.GetTexture(desc);
    ASSERT_NE(face2, nullptr);
    // The count is taken after the test's own GetTexture, so what is added later comes from
    // ReplaceTexture.
    std::int32_t const held = face2->count;
    inst->ReplaceTexture("Gouraud", face2);
    EXPECT_NE(prim.stages.at(0), face2) << "the method's name is not a texture name";
    inst->ReplaceTexture("face", face2);
    // The second call finds the texture already on stage 0 and must not count it again, which is
    // why one reference is expected below and not two.
    inst->ReplaceTexture("face", face2);
    EXPECT_EQ(prim.stages.at(0), face2);
    EXPECT_EQ(face2->count, held + 1);
    DestroyAllNodes();
    ClearSceneGraph(&scene_);
    EXPECT_EQ(face2->count, held + 1) << "the reference stays with the texture";
    SGR_deleteObjects();
    SetTextureManager(nullptr);
}

// The stadium's model-state rows by the model's file name: "stadium."
// models take two passes, a name without the dot takes none.
TEST_F(SceneModels, StadiumModelStatesByFileName)
{
    // ApplyModelStates looks its methods up by name, so they have to be registered before the rows
    // are applied.
    RegisterCatalogueRenderMethods();
    PutModel(data_, "m/arena/stadium.o", 1);
    PutModel(data_, "m/stadiumring.o", 1);
    PutModel(data_, "m/track.o", 1);
    Load(R"X(<scene><objects>
  <object name="Stands()" drawlayer="stadium">
    <models><model name="m/arena/stadium.o"/><model name="m/stadiumring.o"/><model name="m/track.o"/></models>
  </object>
</objects></scene>)X");
    SceneObjectNode& n = *scene_.nodes[0];
    ASSERT_EQ(n.children.size(), 3u);
    for (SceneModelNode* c : n.children)
        ASSERT_NE(c->instance, nullptr);
    // The file name "stadium.o" matches two rows, "stadiumring.o" none because no dot follows
    // "stadium", and "track.o" one.
    EXPECT_EQ(ApplyModelStates(*n.children[0]->instance, kStadiumModelStates, 5), 2);
    EXPECT_EQ(ApplyModelStates(*n.children[1]->instance, kStadiumModelStates, 5), 0);
    EXPECT_EQ(ApplyModelStates(*n.children[2]->instance, kStadiumModelStates, 5), 1);
    ModelInstance& stadium = *n.children[0]->instance;
    // Two rows applied make one further pass, since the first row goes to the primitives
    // themselves.
    ASSERT_EQ(stadium.PassCount(), 1);
    // This is a reference into the primitive, so the SetRenderState calls further down are visible
    // through it.
    RenderStates const& first = stadium.groups[0]->primitives[0]->renderState;
    EXPECT_EQ(first.cullEnable, 0);
    EXPECT_EQ(first.alphaTestEnable, 1);
    EXPECT_EQ(first.alphaRef, 4);
    EXPECT_EQ(first.alphaFunc, D3DCMP_GREATEREQUAL);
    EXPECT_EQ(first.zWriteEnable, 1);
    EXPECT_EQ(first.srcBlend, D3DBLEND_SRCALPHA);
    EXPECT_EQ(first.destBlend, D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(first.zFunc, D3DCMP_LESSEQUAL) << "unlisted fields keep the initial block";
    RenderStates const& second = stadium.groups[0]->passes[0][0]->renderState;
    EXPECT_EQ(second.cullEnable, 1);
    EXPECT_EQ(second.cullOrder, 1);
    EXPECT_EQ(second.alphaTestEnable, 0);
    EXPECT_EQ(second.alphaBlendEnable, 1);
    EXPECT_EQ(second.zWriteEnable, 0);
    EXPECT_EQ(stadium.groups[0]->passes[0][0]->model, stadium.groups[0]->primitives[0]->model) << "one mesh";
    // A block given by a method's name reaches the primitives that method
    // now draws.
    ASSERT_NE(stadium.groups[0]->primitives[0]->method, nullptr);
    ASSERT_STREQ(stadium.groups[0]->primitives[0]->method->Name(), "Texture2x");
    RenderStates marked = first;
    marked.alphaRef = 99;
    // The further pass uses this method but the primitive does not, so the primitive's block keeps
    // its 4.
    stadium.SetRenderState(marked, "ClipTextureNodepthwrite");
    EXPECT_EQ(first.alphaRef, 4);
    stadium.SetRenderState(marked, "Texture2x");
    EXPECT_EQ(first.alphaRef, 99);
    EXPECT_EQ(n.children[2]->instance->groups[0]->primitives[0]->renderState.zWriteEnable, 0);
    // No row matched this model, so it still has the alpha reference of 16 it was created with.
    EXPECT_EQ(n.children[1]->instance->groups[0]->primitives[0]->renderState.alphaRef, 16);
    // The corner flag's and nets' rows.
    EXPECT_EQ(ModelStateBlock(kCornerFlagModelStates[0]).alphaBlendEnable, 0);
    EXPECT_EQ(ModelStateBlock(kCornerFlagModelStates[0]).srcBlend, D3DBLEND_ONE);
    EXPECT_EQ(ModelStateBlock(kLeftNetModelStates[0]).alphaRef, 22);
    EXPECT_EQ(ModelStateBlock(kRightNetModelStates[0]).alphaFunc, D3DCMP_GREATER);
}

// The file gives both entries ranges taken from world variables, and the ball node replaces them
// when it is set up.
TEST_F(SceneModels, BallAlwaysDrawsItsFirstEntry)
{
    PutModel(data_, "m/ball.o", 1);
    PutModel(data_, "m/ball2.o", 1);
    Load(R"X(<scene><objects>
  <object name="Ball()" drawlayer="ball">
    <models>
      <model name="m/ball.o" near="ball.high.fNear" far="ball.high.fFar"/>
      <model name="m/ball2.o" near="ball.low.fNear" far="ball.low.fFar"/>
    </models>
  </object>
</objects></scene>)X");
    BuildPasses(&scene_);
    SceneObjectNode* ball = scene_.nodes[0];
    EXPECT_EQ(ball->matrix, nullptr) << "loaded from the scene file, not with its transform";
    ASSERT_EQ(ball->lodSets[0].ranges.size(), 2u);
    // Covers a negative size, zero and both small and large values: the first entry accepts them
    // all and the second none, so exactly one model is drawn.
    for (float size : {-1.0f, 0.0f, 0.5f, 100.0f}) {
        EXPECT_TRUE(LodAccepts(*ball->lodSets[0].ranges[0], size)) << size;
        EXPECT_FALSE(LodAccepts(*ball->lodSets[0].ranges[1], size)) << size;
    }
    WV_world().ballHidden = 1;
    // A hidden ball still fills in its lighting block; Render updates the visibility as well, so
    // the next call can show the ball again.
    ball->Render();
    EXPECT_EQ(ball->enabled, 0);
    EXPECT_EQ(ball->renderItem->constantBlockCount, 1);
    EXPECT_EQ(ball->renderItem->constantBlockFirst[0], 2);
    EXPECT_EQ(ball->renderItem->constantBlockCount4[0], 6);
    WV_world().ballHidden = 0;
    ball->Render();
    EXPECT_EQ(ball->enabled, 1);
}

}  // namespace

namespace {

// The render item table holds 120 items: the objects beyond get none, with
// a log line, and are still read, built into passes and torn down.
TEST_F(SceneTest, ObjectsBeyondTheRenderItemTableGetNoItem)
{
    Load(R"X(<scene><objects>
  <object_list to="123"><object name="Many()" drawlayer="stadium"><bound_sphere radius="4"/></object></object_list>
</objects></scene>)X");
    ASSERT_EQ(scene_.nodes.size(), 123u);
    // Indices 0 to 119 have an item and 120 to 122 have none.
    EXPECT_NE(scene_.nodes[119]->renderItem, nullptr);
    EXPECT_EQ(scene_.nodes[120]->renderItem, nullptr);
    EXPECT_EQ(scene_.nodes[122]->renderItem, nullptr);
    EXPECT_TRUE(Logged("render items are in use"));
    BuildPasses(&scene_);
    EXPECT_EQ(scene_.passes[5]->nodes.size(), 123u);
    // Drawing and refreshing both walk over the three nodes without an item, so a missing null
    // test would fail here.
    RenderScene(&scene_);
    RefreshAll(&scene_);
    // Refreshing must neither take further items nor give any back.
    EXPECT_EQ(SGR_renderItemsInUse(), 120);
}

}  // namespace

namespace {

// The texture element's attributes and their defaults; the shader quality
// decides the mip filter and whether the mip bias is read.
TEST_F(SceneTest, TextureBindingsReadTheirSamplerSettings)
{
    // The quality selection hands the device's maximum over before the
    // scene is read.
    int const savedAniso = GWLAB::MaxAnisotropy();
    // A value of 8 differs from the 4 that the second texture asks for, so the check can tell the
    // renderer's setting from the file's.
    GWLAB::SetMaxAnisotropy(8);
    std::string const xml = R"X(<scene><objects>
  <object name="T()" drawlayer="stadium">
    <models>
      <model name="none.o">
        <textures path="p%d/">
          <parameters><parameter variable="ball.nWhichBall"/></parameters>
          <texture name="a.tga" shape="diffuse" addressU="Clamp" maxAnisotropy="-1" mipMapLODBias="2" mipFilter="Linear" texturetype="cube" slot="3" condition="2"/>
          <texture name="b%d.tga" addressV="Mirror" maxAnisotropy="4" minFilter="Point" texturetype="dynamic"><parameters><parameter variable="playerIndex"/></parameters></texture>
          <texture name="c.tga" addressU="Sideways" texturetype="3d" magFilter="Anisotropic" mipFilter="Off"/>
        </textures>
      </model>
    </models>
  </object>
</objects></scene>)X";
    // At quality 0 the file's filter and bias are used, giving 2 and 2. At quality 1 the filter is
    // 1 and the bias 0 whatever the attributes say.
    struct Case {
        int quality;
        int mipFilterA, mipBiasA;
    } const cases[] = {{0, 2, 2}, {1, 1, 0}};
    for (Case const& c : cases) {
        Settings::Instance().SetInt("PCSHADERQUALITY", c.quality);
        // The settings are read while the scene loads, so each round takes the old scene down and
        // loads the same text again.
        DestroyAllNodes();
        ClearSceneGraph(&scene_);
        SGR_deleteObjects();
        Load(xml);
        ASSERT_EQ(scene_.nodes.size(), 1u);
        SceneModelNode* m = scene_.nodes[0]->children[0];
        ASSERT_EQ(m->textures.size(), 3u);
        ModelTextureBinding const& a = *m->textures[0];
        ModelTextureBinding const& b = *m->textures[1];
        ModelTextureBinding const& t = *m->textures[2];
        EXPECT_EQ(a.addressU, 3) << "Clamp";
        EXPECT_EQ(a.addressV, 1) << "Wrap stays for the other direction";
        EXPECT_EQ(a.maxAnisotropy, 8) << "-1 takes the renderer's setting";
        EXPECT_EQ(a.mipFilter, c.mipFilterA) << c.quality;
        EXPECT_EQ(a.mipBias, c.mipBiasA) << c.quality;
        EXPECT_EQ(a.textureType, 1);
        EXPECT_EQ(a.slot, 3);
        EXPECT_EQ(a.condition, 2);
        EXPECT_EQ(a.mipLevel, -1);
        EXPECT_STREQ(a.shape, "diffuse");
        EXPECT_EQ(b.addressV, 2);
        EXPECT_EQ(b.maxAnisotropy, 4);
        EXPECT_EQ(b.minFilter, 1);
        EXPECT_EQ(b.mipFilter, 2) << "no mipFilter attribute keeps Linear";
        EXPECT_EQ(b.textureType, 2);
        // The second texture has a parameter of its own for its name, apart from the one that
        // belongs to the shared path.
        ASSERT_EQ(b.params.size(), 1u);
        EXPECT_EQ(t.addressU, 1) << "unknown text keeps the default";
        EXPECT_EQ(t.textureType, 0);
        EXPECT_EQ(t.magFilter, 3);
        // "Off" gives 0 at quality 0, but at quality 1 it becomes 1 just as "Linear" did above.
        EXPECT_EQ(t.mipFilter, c.quality == 0 ? 0 : 1);
        // The path stands on the textures element, and its pattern and parameter reach each
        // texture below it.
        EXPECT_STREQ(t.pathPattern, "p%d/");
        ASSERT_NE(t.pathParams, nullptr);
        EXPECT_EQ(t.pathParams->size(), 1u);
    }
    // The maximum is global, so the earlier value is put back for the tests that follow.
    GWLAB::SetMaxAnisotropy(savedAniso);
}

}  // namespace

#include "engine/render/shapetex/texturepages.h"
#include "tools/shapewriter/shapewriter.h"

namespace {

// Makes a 4x4 image in one colour. At 16 bits a pixel that is 4 * 4 * 2 = 32 bytes, written with
// the low byte first. In 565 form 0xF800 is full red and 0x07E0 full green.
FshImage PageImage(char const* name, std::uint16_t fill)
{
    FshImage im;
    im.name = name;
    im.type = 0x78;  // 565
    im.width = im.height = 4;
    im.pixels.resize(32);
    for (std::size_t i = 0; i < im.pixels.size(); i += 2)
        im.pixels[i] = std::uint8_t(fill), im.pixels[i + 1] = std::uint8_t(fill >> 8);
    im.comment = "TXLY,pgs1,0,0,16,16,1";
    return im;
}

// Texture objects build their page on the object's render item; a changed
// variable refreshes the texture that names it; an empty placeholder file
// counts as no file.
TEST_F(SceneTest, TextureObjectsBuildTheirPage)
{
    GWGL::InitPages();
    std::vector<std::uint8_t> const a = FSH_file({PageImage("aaaa", 0xF800)});
    std::vector<std::uint8_t> const b = FSH_file({PageImage("bbbb", 0x07E0)});
    // Two numbered files with the same content: the test is about which file is read, not how it
    // looks.
    data_.Put("tex/a3.fsh", std::string(a.begin(), a.end()));
    data_.Put("tex/a4.fsh", std::string(a.begin(), a.end()));
    data_.Put("tex/fixed.fsh", std::string(b.begin(), b.end()));
    // A single zero byte is the placeholder; the file exists but has to be treated as missing.
    data_.Put("tex/empty.fsh", std::string(1, '\0'));
    WV_world().kit[WV_KIT_HOME].kitID = 3;
    Load(R"X(<scene><objects>
  <object name="Boards()" drawlayer="stadium" memclass="Mboards">
    <texobjs>
      <texobj name="brd1">
        <textures>
          <texture name="tex/a%d.fsh"><parameters><parameter variable="kit[WV_KIT_HOME].kitID"/></parameters></texture>
          <texture name="tex/fixed.fsh"/>
          <texture name="tex/empty.fsh"/>
        </textures>
      </texobj>
    </texobjs>
  </object>
</objects></scene>)X");
    ASSERT_EQ(scene_.nodes.size(), 1u);
    SceneObjectNode* o = scene_.nodes[0];
    ASSERT_EQ(o->texObjs.size(), 1u);
    SceneTexObj const& t = *o->texObjs[0];
    EXPECT_NE(t.page, 0);
    ASSERT_NE(t.pageSet, nullptr);
    // Three textures are listed, yet they make one page, and the render item refers to that same
    // page.
    EXPECT_EQ(static_cast<GWGL::PageSet*>(t.pageSet)->count, 1);
    EXPECT_EQ(o->renderItem->pageCount, 1);
    EXPECT_EQ(o->renderItem->Page(0), t.page);
    EXPECT_EQ(o->keptBlocks.size(), 1u) << "the fixed texture's data is kept; the empty placeholder is no file";
    EXPECT_EQ(t.textures[0]->params[0]->last, 3);
    // The number 4 leads to a4.fsh, so only the texture whose parameter names this variable is due
    // for a refresh.
    WV_world().kit[WV_KIT_HOME].kitID = 4;
    RefreshAll(&scene_);
    EXPECT_EQ(t.textures[0]->params[0]->last, 4);
    EXPECT_EQ(o->keptBlocks.size(), 1u) << "the fixed texture is not read again";
    EXPECT_EQ(o->renderItem->pageCount, 1) << "the page is listed once";
    // The nodes and their page sets go before the page system is shut down.
    DestroyAllNodes();
    ClearSceneGraph(&scene_);
    GWGL::ShutdownPages();
}

}  // namespace
