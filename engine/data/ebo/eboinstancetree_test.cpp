// Instance tree: folders, placeholders, aliases, binding and resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <deque>
#include <string>
#include <vector>

#include "engine/data/ebo/ebocontext.h"
#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/ebodiag.h"
#include "engine/data/ebo/eboinstancetree.h"
#include "engine/data/ebo/ebolinks.h"
#include "tools/ebo-write/ebowriter.h"

namespace {

// A reference table of the animation runtime's shape. Tables outlive the
// tree in these tests, as the runtime's do.
struct Refs {
  // The table must stay the first member, because the accessor casts a table pointer back to Refs.
  // Its 24 bytes also put the records at byte 24, as in an image.
  EboReferenceTable table{};
  // Four is the limit for the list passed to Table, which copies without checking the length.
  EboExternalVariable records[4]{};
};

// Each test gets a fresh tree. TearDown accepts a null tree, so a test may destroy its own early
// if it then clears the pointer.
struct TreeTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(CreateInstanceTree(&tree), 1); }
  void TearDown() override { DestroyInstanceTree(tree); }
  EboFolder* Folder(const char* name, EboFolder* parent) {
    EboFolder* f = nullptr;
    EXPECT_EQ(CreateFolder(name, parent, &f), 1);
    return f;
  }
  // The default namespace 0x11 is the one Ref writes into its records; with another value the two
  // would not match.
  EboInstance* Make(EboFolder* f, const char* name, void* data, uint32_t state = EBO_VALUE, uint16_t count = 1,
                    EboInstance* alias = nullptr, uint32_t ns = 0x11) {
    EboInstance* i = nullptr;
    EXPECT_EQ(f->CreateInstance(type, EboSymbol(name), ns, data, 4, count, state, alias, &i), 1);
    return i;
  }
  // The record keeps the name only as a number, so Retain is used rather than Handle: the
  // temporary symbol is gone when this returns. The type needs no such step, as the fixture holds
  // it. Both link words start at 0, like a record not yet bound.
  EboExternalVariable Ref(const char* name) { return {type.Handle(), EboSymbol(name).Retain(), 0x11, 0, 0}; }
  Refs& Table(std::vector<EboExternalVariable> records) {
    Refs& r = tables.emplace_back();
    for (size_t i = 0; i < records.size(); i++) r.records[i] = records[i];
    r.table.count = static_cast<uint32_t>(records.size());
    // The link names the address of this variable, not the function itself, so it has to be static
    // and outlive every table that uses it.
    static EboReferenceAccessor entry = [](EboReferenceTable* t, uint32_t i) {
      return &reinterpret_cast<Refs*>(t)->records[i];
    };
    static const uint32_t accessor = EboLinkAdd(&entry);
    r.table.accessor = accessor;
    return r;
  }
  // A deque does not move its elements when it grows at the end, so pointers to earlier records
  // stay valid. As a fixture member it is destroyed after TearDown, and so after the tree.
  std::deque<Refs> tables;
  EboInstanceTree* tree = nullptr;
  EboSymbol type{"float"};
};

TEST_F(TreeTest, FoldersByPath) {
  EboFolder* a = Folder("a", tree->root.get());
  EboFolder* b = Folder("b", a);
  struct Row {
    const char* path;
    int32_t rc;
    EboFolder* folder;
  };
  // The last path has an existing first part and an unknown second one, which shows that the whole
  // path must match.
  const Row rows[] = {{"", -292, nullptr},  {"a", -292, nullptr},     {"/", 1, tree->root.get()},
                      {"/a", 1, a},         {"/a/b", 1, b},           {"/a/c", -302, nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    EboFolder* f = nullptr;
    EXPECT_EQ(tree->FindFolder(r.path, &f), r.rc);
    if (r.rc == 1) {
      EXPECT_EQ(f, r.folder);
    }
  }
  EboFolder* f = nullptr;
  // 256 characters are still accepted and 257 are not. A slash in the name and a null name share
  // one error code.
  EXPECT_EQ(CreateFolder(std::string(256, 'x').c_str(), a, &f), 1);
  EXPECT_EQ(CreateFolder(std::string(257, 'x').c_str(), a, &f), -289);
  EXPECT_EQ(CreateFolder("x/y", a, &f), -294);
  EXPECT_EQ(CreateFolder(nullptr, a, &f), -294);
  EXPECT_EQ(CreateFolder("z", nullptr, &f), -296);
  EXPECT_EQ(CreateFolder("b", a, &f), -303);
}

TEST_F(TreeTest, InstancesAndPlaceholders) {
  EboFolder* f = tree->root.get();
  float v = 1;
  EboInstance* x = Make(f, "x", &v);
  EboInstance* y = Make(f, "y", &v);
  EboInstance* dup = nullptr;
  // The type differs here, but the name and namespace alone decide, so the call is refused and dup
  // is set to null.
  EXPECT_EQ(f->CreateInstance(EboSymbol("bool"), EboSymbol("x"), 0x11, &v, 1, 1, EBO_VALUE, nullptr, &dup), -300);
  EXPECT_EQ(dup, nullptr);
  EboInstance* p1 = Make(f, "p1", nullptr, EBO_PLACEHOLDER);
  EboInstance* p2 = Make(f, "p2", nullptr, EBO_PLACEHOLDER);
  EboInstance* p3 = Make(f, "p3", nullptr, EBO_PLACEHOLDER);
  ASSERT_EQ(f->instances.size(), 5u);
  EXPECT_EQ(f->instances[0], p1);
  EXPECT_EQ(f->instances[1], p2);
  EXPECT_EQ(f->instances[2], p3);
  EXPECT_EQ(f->placeholders, 3);
  // Each new placeholder swaps places with the first ordinary instance: [x, y] becomes [p1, y, x],
  // then [p1, p2, x, y], then [p1, p2, p3, y, x]. The order of ordinary instances is not promised,
  // so both orders pass.
  EXPECT_TRUE((f->instances[3] == x && f->instances[4] == y) || (f->instances[3] == y && f->instances[4] == x));
  EXPECT_EQ(DestroyInstance(nullptr), -290);
  // Adds 252 placeholders to the three already there, which reaches the limit of 255; the next one
  // is refused.
  for (int k = 3; k < 255; k++) Make(f, ("q" + std::to_string(k)).c_str(), nullptr, EBO_PLACEHOLDER);
  EXPECT_EQ(f->placeholders, 255);
  EboInstance* over = nullptr;
  EXPECT_EQ(f->CreateInstance(type, EboSymbol("q255"), 0x11, nullptr, 0, 0, EBO_PLACEHOLDER, nullptr, &over), -286);
  EXPECT_EQ(over, nullptr);
  EXPECT_EQ(DestroyInstance(p2), 1);
  EXPECT_EQ(f->placeholders, 254);
}

TEST_F(TreeTest, BindsNearestAndPlaceholderHides) {
  EboFolder* parent = Folder("p", tree->root.get());
  EboFolder* child = Folder("c", parent);
  float outer = 2;
  // A count of 3 makes the target multi-valued, which sets bit 0 in the record bound to it.
  Make(parent, "speed", &outer, EBO_VALUE, 3);
  Refs& refs = Table({Ref("speed")});
  Make(child, "user", &refs.table, EBO_REFERRING);
  EXPECT_EQ(child->pending, 1u);
  EXPECT_TRUE(child->listed);
  // The child folder holds no "speed", so the search climbs to its parent and finds the value
  // there.
  EXPECT_TRUE(tree->ResolvePending().empty());
  EXPECT_EQ(EboLinkGet(refs.records[0].mData), &outer);
  EXPECT_EQ(refs.records[0].mVariable & 3, 3u);  // bound, multi-valued target
  EXPECT_FALSE(child->listed);

  // Same again with a placeholder in the reference's own folder.
  EboFolder* other = Folder("o", parent);
  Make(other, "speed", nullptr, EBO_PLACEHOLDER);
  Refs& hidden = Table({Ref("speed")});
  Make(other, "user", &hidden.table, EBO_REFERRING);
  const auto& un = tree->ResolvePending();
  ASSERT_EQ(un.size(), 1u);
  EXPECT_EQ(un[0], &hidden.records[0]);
  // The placeholder stops the search before the parent's "speed" is reached, and this type has no
  // default, so the record is not written at all.
  EXPECT_EQ(hidden.records[0].mVariable, 0u);
  EXPECT_TRUE(other->listed);
}

TEST_F(TreeTest, AliasesBindToTheirTarget) {
  EboFolder* f = tree->root.get();
  float v = 3;
  EboInstance* target = Make(f, "real", &v);
  EboInstance* alias = Make(f, "speed", nullptr, EBO_ALIAS, 1, target);
  Refs& refs = Table({Ref("speed")});
  Make(f, "user", &refs.table, EBO_REFERRING);
  EXPECT_TRUE(tree->ResolvePending().empty());
  // The record is matched by the alias's name but bound to the real instance, so the alias never
  // appears as a target.
  EXPECT_EQ(EboInstanceTree::TargetOf(&refs.records[0]), target);
  EXPECT_EQ(EboLinkGet(refs.records[0].mData), &v);
  EXPECT_EQ(DestroyInstance(target), 1);
  // Destroying the target removes its alias from the folder as well.
  EXPECT_EQ(std::count(f->instances.begin(), f->instances.end(), alias), 0);
  EXPECT_EQ(refs.records[0].mVariable, 2u);
  // Without a type default there is no data to link, so only the bound bit remains in mVariable.
  // The folder is listed again, ready for another match.
  EXPECT_EQ(refs.records[0].mData, 0u);
  EXPECT_TRUE(f->listed);
}

TEST_F(TreeTest, DestroyedTargetRebindsToTheNextMatch) {
  EboFolder* outer = Folder("outer", tree->root.get());
  EboFolder* inner = Folder("inner", outer);
  float near = 1, far = 2, fallback = 9;
  tree->typeDefaults.emplace_back(type, &fallback);
  Make(outer, "speed", &far);
  EboInstance* close = Make(inner, "speed", &near);
  // The first record has matches in both folders, the second has none in either and can only fall
  // back to the type default.
  Refs& refs = Table({Ref("speed"), Ref("nothing")});
  Make(inner, "user", &refs.table, EBO_REFERRING);
  const auto& un = tree->ResolvePending();
  ASSERT_EQ(un.size(), 1u);  // "nothing" has only its type default
  EXPECT_EQ(EboLinkGet(refs.records[1].mData), &fallback);
  EXPECT_EQ(EboLinkGet(refs.records[0].mData), &near);
  EXPECT_TRUE(inner->listed);  // one reference left unbound keeps it listed

  EXPECT_EQ(DestroyInstance(close), 1);
  // Destroying the near match gives the record its default at once; the match in the outer folder
  // is found only by the next ResolvePending.
  EXPECT_EQ(EboLinkGet(refs.records[0].mData), &fallback);
  EXPECT_EQ(refs.records[0].mVariable, 2u);
  tree->ResolvePending();
  EXPECT_EQ(EboLinkGet(refs.records[0].mData), &far);
  EXPECT_EQ(refs.records[0].mVariable & 1, 0u);
}

TEST_F(TreeTest, UnregisteredBlockTakesItsInstances) {
  EboContext ctx;
  // Set before any instance is created, because CreateInstance attaches the watch only if the tree
  // already has a context.
  tree->context = &ctx;
  ebowrite::Output image;
  std::string error;
  ASSERT_TRUE(ebowrite::Build("type i32\nblock\nentry 0\nrecord i32=1\n", &image, &error)) << error;
  std::unique_ptr<uint8_t, decltype(&std::free)> mem(static_cast<uint8_t*>(std::aligned_alloc(128, 8192)), &std::free);
  uint8_t* block = mem.get();
  // The image fills only the start of the 8192-byte block. Registering the full size also covers
  // byte 5000, where the instance's data lies.
  std::memcpy(block, image.image.data(), image.image.size());
  std::vector<uint8_t> elsewhere(16);
  EboFolder* f = tree->root.get();
  EboInstance* gone = Make(f, "gone", block + 5000);
  EboInstance* kept = Make(f, "kept", elsewhere.data());
  Refs& refs = Table({Ref("gone")});
  Make(f, "user", &refs.table, EBO_REFERRING);
  tree->ResolvePending();
  ASSERT_EQ(EboInstanceTree::TargetOf(&refs.records[0]), gone);
  EXPECT_EQ(ctx.UnregisterBlock(nullptr), -143);
  // Unregistering null, unregistering an unknown block and registering twice each have their own
  // code.
  EXPECT_EQ(ctx.UnregisterBlock(block), -148);
  ASSERT_EQ(ctx.RegisterBlock(block, 8192), 1);
  EXPECT_EQ(ctx.RegisterBlock(block, 8192), -151);
  EXPECT_TRUE(ctx.manager.IsRegistered(block));
  // Static, because the sink is a plain function pointer and its lambda cannot capture a local.
  static std::vector<std::string> notes;
  notes.clear();
  EboDiagSink old = EboSetDiagSink([](int level, const std::string& t) {
    if (level == EBO_DIAG_NOTICE) notes.push_back(t);
  });
  EXPECT_EQ(ctx.UnregisterBlock(block), 1);
  EXPECT_FALSE(ctx.manager.IsRegistered(block));
  EboSetDiagSink(old);
  // Only "gone" has data inside the block, so it alone is reported; "kept" and "user" remain in
  // the folder.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "Variable 'float::gone's data got unregistered\n");
  EXPECT_EQ(std::count(f->instances.begin(), f->instances.end(), kept), 1);
  EXPECT_EQ(f->instances.size(), 2u);
  EXPECT_EQ(refs.records[0].mVariable, 2u);
  // The tree is destroyed here because ctx is a local: its instances still take their watches off
  // the context, which would no longer exist in TearDown. The null pointer turns that later call
  // into a no-op.
  DestroyInstanceTree(tree);
  tree = nullptr;
}

}  // namespace

namespace {

// The context attaches the record callbacks; its tracking flag decides
// whether an unload keeps the record's data.
TEST_F(TreeTest, ExternalVariableCallbacksFollowTheContextsTracking) {
  EboContext context;
  EboStructDefinition* def = context.manager.FindStructDefinition("ExternalVariable");
  ASSERT_NE(def, nullptr);
  // Creating the context is enough to attach the callbacks; the test then calls them directly on
  // one record.
  ASSERT_EQ(def->onLoad, &EboExternalVariableOnLoad);
  ASSERT_EQ(def->onUnload, &EboExternalVariableOnUnload);

  EboFolder* f = Folder("f", tree->root.get());
  float speed = 1;
  EboInstance* target = Make(f, "speed", &speed);
  Refs& refs = Table({Ref("speed")});
  Make(f, "user", &refs.table, EBO_REFERRING);
  tree->ResolvePending();
  EboExternalVariable& r = refs.records[0];
  ASSERT_EQ(EboInstanceTree::TargetOf(&r), target);

  context.tracking = true;
  def->onUnload(&r);
  EXPECT_TRUE(target->references.empty());
  EXPECT_EQ(EboLinkGet(r.mData), &speed);  // tracked: the data stays
  // Resolving stored f as the owner of the binding, so detaching lists it again.
  EXPECT_TRUE(f->listed);
  // The link words survived the tracked unload, and from them the load finds the target and adds
  // the entry back.
  def->onLoad(&r);
  ASSERT_EQ(target->references.size(), 1u);
  def->onLoad(&r);  // not added twice
  EXPECT_EQ(target->references.size(), 1u);

  context.tracking = false;
  // With tracking off this load changes nothing; the entry removed next is the one added above.
  def->onLoad(&r);
  def->onUnload(&r);
  EXPECT_TRUE(target->references.empty());
  // The untracked unload clears the data as well, leaving the record bound to no instance.
  EXPECT_EQ(r.mData, 0u);
  EXPECT_EQ(r.mVariable, 2u);
}

}  // namespace
