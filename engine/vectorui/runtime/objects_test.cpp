// KelNativeHash probing, growth and deletion; objects, member lookup along
// "__proto__", the instance test and registerClass.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
// Checks the property hash, the objects built on it and the lookups that walk them: values go in
// through the public calls, then slots, capacities and reference counts are read back. Create
// hands out values with a count of 0, so unless a test adds a reference itself, a count read later
// shows just what the containers hold. Some tests put raw pointers into state behind global
// accessors (the built-ins, the hooks, the host functions) and set them to null again before they
// end. The registerClass test expects no class table at its start, so nothing may have been
// registered before it.
class Objects : public kel_test::Runtime {
 protected:
  // Names whose home slot in a hash of the capacity is home.
  static std::vector<std::string> NamesWithHome(int capacity, int home, int n) {
    std::vector<std::string> out;
    // The loop has no upper limit, so home must lie between 0 and capacity - 1, and capacity must
    // be a power of two for the mask to reach each slot. With capacity 8 the mask is 7, so a name
    // hashing to 19 has home 3.
    for (int i = 0; static_cast<int>(out.size()) < n; ++i) {
      std::string name = "n" + std::to_string(i);
      if (((capacity - 1) & GWStringC::CalculateHashValue(name.c_str())) == home) out.push_back(name);
    }
    return out;
  }
};

// The second Set finds the entry made by the first, as names compare without case. It replaces the
// value but leaves the key's spelling alone, so enumeration shows "Name" and nothing after it.
TEST_F(Objects, CaseBlindNamesKeepTheirFirstLetters) {
  KelNativeHash h(8);
  KelInteger* one = KelInteger::Create(1);
  KelInteger* two = KelInteger::Create(2);
  h.Set(GWStringC("Name"), one);
  h.Set(GWStringC("NAME"), two);
  EXPECT_EQ(h.Get(GWStringC("name")), two);
  int i = h.FirstUsed();
  ASSERT_GE(i, 0);
  EXPECT_STREQ(h.ItemAt(i).key, "Name");
  EXPECT_EQ(h.NextUsed(i), -1);
}

// The two prototype names go to slots of their own beside the items, even when spelled in
// capitals. The hash therefore counts as empty and has nothing to enumerate, yet each slot holds a
// counted reference, which makes two for p.
TEST_F(Objects, ExtraSlotsAreNotEnumerated) {
  KelNativeHash h(8);
  KelObject* p = KelObject::Create();
  h.Set(GWStringC("prototype"), p);
  h.Set(GWStringC("__PROTO__"), p);
  EXPECT_EQ(h.GetPrototype(), p);
  EXPECT_EQ(h.Get__Proto__(), p);
  EXPECT_TRUE(h.IsEmpty());
  EXPECT_EQ(h.FirstUsed(), -1);
  EXPECT_EQ(p->GetRefCount(), 2u);
  h.Set(GWStringC("prototype"), nullptr);
  EXPECT_EQ(h.GetPrototype(), nullptr);
}

TEST_F(Objects, CollidingNamesThenGrowthKeepsEveryNameAndCount) {
  KelNativeHash h(8);
  // Nine names share home slot 3. Eight of them fill the hash completely by probing on from there,
  // and the ninth forces the growth to 16.
  std::vector<std::string> names = NamesWithHome(8, 3, 9);
  std::vector<KelInteger*> values;
  for (int i = 0; i < 8; ++i) {
    values.push_back(KelInteger::Create(i));
    h.Set(GWStringC(names[i].c_str()), values.back());
  }
  EXPECT_EQ(h.GetCapacity(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h.Get(GWStringC(names[i].c_str())), values[i]) << i;
  values.push_back(KelInteger::Create(8));
  h.Set(GWStringC(names[8].c_str()), values.back());
  EXPECT_EQ(h.GetCapacity(), 16);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(h.Get(GWStringC(names[i].c_str())), values[i]) << i;
    // A count of 1 shows that growth moves the references: the new block adds none and the old one
    // leaves none behind.
    EXPECT_EQ(values[i]->GetRefCount(), 1u) << i;
  }
  for (int i = h.FirstUsed(); i >= 0; i = h.NextUsed(i))
    EXPECT_EQ(h.ItemAt(i).key.GetInternalRefCount(), 1u);
}

TEST_F(Objects, DeletedEntryReusedOnlyWhenWindowIsFull) {
  // A window of 8 items: names homed at slot 0.
  KelNativeHash h(8);
  std::vector<std::string> names = NamesWithHome(8, 0, 10);
  KelInteger* v = KelInteger::Create(7);
  h.Set(GWStringC(names[0].c_str()), v);
  h.Set(GWStringC(names[1].c_str()), v);
  // With the home entry gone, the second name still lies one slot further on, so the probe has to
  // go past the gap to find it.
  h.Remove(GWStringC(names[0].c_str()));
  EXPECT_EQ(h.Get(GWStringC(names[0].c_str())), nullptr);
  EXPECT_EQ(h.Get(GWStringC(names[1].c_str())), v);
  // An empty entry is left in the window: the new name takes it, not slot 0.
  h.Set(GWStringC(names[2].c_str()), v);
  EXPECT_STREQ(h.ItemAt(2).key, names[2].c_str());
  EXPECT_TRUE(h.ItemAt(0).key.IsEmpty());
  for (int i = 3; i < 8; ++i) h.Set(GWStringC(names[i].c_str()), v);
  // Window full but home deleted: reuse it instead of growing.
  h.Set(GWStringC(names[8].c_str()), v);
  EXPECT_EQ(h.GetCapacity(), 8);
  EXPECT_STREQ(h.ItemAt(0).key, names[8].c_str());
  // Names 1 to 8 hold the value now, one reference each. The reference of name 0 went with its
  // removal, so the count is 8 and not 9.
  EXPECT_EQ(v->GetRefCount(), 8u);
}

// A requested 0 becomes one slot, so the second name already makes the hash grow. A requested 11
// is no power of two, and 40 names must stay findable through the growth that follows.
TEST_F(Objects, CapacityZeroAndOddCapacities) {
  KelNativeHash zero(0);
  EXPECT_EQ(zero.GetCapacity(), 1);
  KelInteger* v = KelInteger::Create(1);
  zero.Set(GWStringC("a"), v);
  zero.Set(GWStringC("b"), v);
  EXPECT_EQ(zero.Get(GWStringC("a")), v);
  EXPECT_EQ(zero.Get(GWStringC("b")), v);
  KelNativeHash eleven(11);
  for (int i = 0; i < 40; ++i) eleven.Set(GWStringC(("k" + std::to_string(i)).c_str()), v);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(eleven.Get(GWStringC(("k" + std::to_string(i)).c_str())), v) << i;
}

TEST_F(Objects, MemberLookupWalksProtoChainThenExtensionAndGlobal) {
  KelObject* a = KelObject::Create();
  KelObject* b = KelObject::Create();
  KelObject* c = KelObject::Create();
  KelObject* global = KelObject::Create();
  KelObject* ext = KelObject::Create();
  // The built-ins table stores plain pointers, so the test takes its own references to keep these
  // objects while lookups go through it.
  global->AddRef();
  ext->AddRef();
  a->AddRef();
  a->Set__Proto__(b);
  b->Set__Proto__(c);
  KelInteger* deep = KelInteger::Create(3);
  c->Set(GWStringC("deep"), deep);
  KelInteger* g = KelInteger::Create(4);
  KelInteger* x = KelInteger::Create(5);
  global->Set(GWStringC("g"), g);
  ext->Set(GWStringC("g"), x);
  KelGetBuiltins().global = global;
  KelGetBuiltins().globalExtension = ext;
  EXPECT_EQ(KelGetMember(a, GWStringC("DEEP")), deep);
  // Both objects hold "g" and the extension's value wins. Storing null there uncovers the one in
  // global.
  EXPECT_EQ(KelGetMember(a, GWStringC("g")), x);
  ext->Set(GWStringC("g"), nullptr);
  EXPECT_EQ(KelGetMember(a, GWStringC("g")), g);
  EXPECT_EQ(KelGetMember(a, GWStringC("nowhere")), nullptr);
  EXPECT_EQ(KelGetMember(a, GWStringC("extern")), KelExternValue());
  EXPECT_EQ(KelGetMember(a, GWStringC("_global")), global);
  EXPECT_EQ(KelGetMember(KelUndefined(), GWStringC("deep")), nullptr);
  // The instance test finds a prototype three links down.
  KelObject* d = KelObject::Create();
  c->Set__Proto__(d);
  EXPECT_TRUE(KelIsInstanceOf(a, d));
  EXPECT_FALSE(KelIsInstanceOf(a, global));
  // A cycle answers not found and false instead of hanging.
  d->Set__Proto__(a);
  EXPECT_EQ(KelGetMember(a, GWStringC("missing")), nullptr);
  EXPECT_FALSE(KelIsInstanceOf(a, global));
  // Opens the loop again: the "__proto__" slots hold counted references, so the four objects would
  // otherwise keep each other alive.
  d->Set__Proto__(nullptr);
  KelGetBuiltins().global = nullptr;
  KelGetBuiltins().globalExtension = nullptr;
}

TEST_F(Objects, ChainWalksStopAfter256Links) {
  // A chain of 256 links is walked to its end; one link more is not.
  std::vector<KelObject*> chain(258);
  for (auto& o : chain) {
    o = KelObject::Create();
    o->AddRef();
  }
  // 258 objects make 257 links. chain[256] is 256 steps from the start, the last one within
  // kKelMaxChainLinks, and chain[257] is one step too far.
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->Set__Proto__(chain[i + 1]);
  KelInteger* v = KelInteger::Create(1);
  chain[256]->Set(GWStringC("far"), v);
  chain[257]->Set(GWStringC("beyond"), v);
  EXPECT_EQ(KelGetMember(chain[0], GWStringC("far")), v);
  EXPECT_EQ(KelGetMember(chain[0], GWStringC("beyond")), nullptr);
  EXPECT_TRUE(KelIsInstanceOf(chain[0], chain[256]));
  EXPECT_FALSE(KelIsInstanceOf(chain[0], chain[257]));
  // Going from the front, each object lets go of its successor while the test still holds that
  // one, so a release never runs down the whole chain.
  for (auto* o : chain) o->Release();
}

// The count kept in the object's flags bounds the search, not the length of the list. With 1 only
// the first element, an unrelated object, is looked at; with 2 the match in second place is
// reached.
TEST_F(Objects, InterfacesCountInTheInstanceTest) {
  KelObject* o = KelObject::Create();
  KelObject* iface = KelObject::Create();
  KelArray* list = KelArray::Create();
  list->Push(KelObject::Create());
  list->Push(iface);
  o->Set(GWStringC("__INTERFACES__"), list);
  o->SetInterfaceCount(1);
  EXPECT_FALSE(KelIsInstanceOf(o, iface));
  o->SetInterfaceCount(2);
  EXPECT_TRUE(KelIsInstanceOf(o, iface));
}

TEST_F(Objects, RegisterClass) {
  KelObject* o = KelObject::Create();
  EXPECT_EQ(o->GetBuiltinMember(o, GWStringC("registerClass")), KelGetBuiltins().registerClass);
  // Unlike names in a hash, this built-in name must match in its exact case.
  EXPECT_EQ(o->GetBuiltinMember(o, GWStringC("registerclass")), nullptr);
  KelObject* cls = KelObject::Create();
  KelString* name = KelString::Create(GWStringC("Widget"));
  KelValue* r = CallNative(KelRegisterClass, o, {name});
  EXPECT_FALSE(ToBoolean(r));
  // A refused call must not create the table, so there is still none to ask for.
  EXPECT_EQ(KelRegisteredClasses(), nullptr);
  r->Release();
  r = CallNative(KelRegisterClass, o, {KelInteger::Create(3), cls});
  EXPECT_FALSE(ToBoolean(r));
  r->Release();
  r = CallNative(KelRegisterClass, o, {name, cls});
  EXPECT_TRUE(ToBoolean(r));
  r->Release();
  ASSERT_NE(KelRegisteredClasses(), nullptr);
  EXPECT_EQ(KelRegisteredClasses()->Get(GWStringC("widget")), cls);
  // Undefined in place of the class takes the entry out, while the table itself stays.
  r = CallNative(KelRegisterClass, o, {name, KelUndefined()});
  r->Release();
  EXPECT_EQ(KelRegisteredClasses()->Get(GWStringC("Widget")), nullptr);
}

}  // namespace

namespace {
class ObjectsMore : public kel_test::Runtime {};

// ClearScope empties the entries but keeps their block, so IsEmpty stays false with nothing to
// enumerate; Empty gives up the block too. v is read and stored again after its count fell to 0,
// which relies on an integer not being destroyed at that moment.
TEST_F(ObjectsMore, ClearScopeEmptiesInPlaceAndEmptyFreesTheItems) {
  KelNativeHash h(4);
  KelInteger* v = KelInteger::Create(1);
  h.Set(GWStringC("a"), v);
  h.Set(GWStringC("b"), v);
  h.ClearScope();
  EXPECT_FALSE(h.IsEmpty());
  EXPECT_EQ(h.FirstUsed(), -1);
  EXPECT_EQ(h.Get(GWStringC("a")), nullptr);
  EXPECT_EQ(v->GetRefCount(), 0u);
  h.Set(GWStringC("c"), v);
  h.Empty();
  EXPECT_TRUE(h.IsEmpty());
  EXPECT_EQ(v->GetRefCount(), 0u);
}

TEST_F(ObjectsMore, PrototypeSuperConstructorMember) {
  KelPrototype* p = KelPrototype::Create();
  // A prototype has no deferred release, so this reference is what keeps p alive until the Release
  // below.
  p->AddRef();
  KelObject* ctor = KelObject::Create();
  EXPECT_TRUE(p->SetBuiltinMember(p, GWStringC("__constructor__"), ctor));
  EXPECT_FALSE(p->SetBuiltinMember(p, GWStringC("__Constructor__"), ctor));
  EXPECT_EQ(p->GetBuiltinMember(p, GWStringC("__constructor__")), ctor);
  EXPECT_EQ(ctor->GetRefCount(), 1u);
  p->Release();  // destroyed at once, its super constructor released
  // ctor is a plain object with deferred release, so its count can still be read at 0.
  EXPECT_EQ(ctor->GetRefCount(), 0u);
}

// The special names that need display objects or calls go to the hook.
KelValue* g_hooked = nullptr;
// Answers one object whatever the name, so a result equal to g_hooked shows that the hook was
// asked.
KelValue* SpecialName(KelValue*, const GWStringC&, KelValue*) { return g_hooked; }

TEST_F(ObjectsMore, SpecialNamesGoToTheirOwners) {
  KelObject* o = KelObject::Create();
  KelInteger* v = KelInteger::Create(30);
  // Level names are special only up to "_level24", so "_level30" is an ordinary property.
  // "_level3" is stored as well, to show that the hook comes before the object's own entry and
  // that without a hook the stored value is still not found.
  o->Set(GWStringC("_level30"), v);
  o->Set(GWStringC("_level3"), v);
  g_hooked = KelObject::Create();
  KelGetHooks().specialName = SpecialName;
  EXPECT_EQ(KelGetMember(o, GWStringC("_level30")), v);  // an ordinary name
  EXPECT_EQ(KelGetMember(o, GWStringC("_level3")), g_hooked);
  EXPECT_EQ(KelGetMember(o, GWStringC("this")), g_hooked);
  EXPECT_EQ(KelGetMember(o, GWStringC("_root")), g_hooked);
  KelGetHooks().specialName = nullptr;
  EXPECT_EQ(KelGetMember(o, GWStringC("_level3")), nullptr);
  EXPECT_EQ(KelGetMember(o, GWStringC("_target")), nullptr);
}

std::vector<std::string> g_externSets;
void ExternSet(const char* member, const char* value) { g_externSets.push_back(std::string(member) + "=" + value); }

TEST_F(ObjectsMore, ExternMembersGoToTheHost) {
  g_externSets.clear();
  g_KelUserFunctions.externSet = ExternSet;
  KelValue* e = KelExternValue();
  // The float reaches the host as text with six decimals, 0.5 as "0.500000". Reading the member
  // back answers null and adds no second entry to the list.
  EXPECT_TRUE(e->SetBuiltinMember(e, GWStringC("volume"), KelFloat::Create(0.5f)));
  EXPECT_EQ(e->GetBuiltinMember(e, GWStringC("volume")), nullptr);
  ASSERT_EQ(g_externSets.size(), 1u);
  EXPECT_EQ(g_externSets[0], "volume=0.500000");
  g_KelUserFunctions.externSet = nullptr;
}

TEST_F(ObjectsMore, NativeFunctionTextAndCall) {
  KelNativeFunction* f = KelNativeFunction::Create(KelRegisterClass);
  GWStringC t;
  ToString(f, t);
  char want[64];
  // The width of 8 only pads, so a longer address is printed in full.
  std::snprintf(want, sizeof want, "[native function 0x%08" PRIxPTR "]",
                reinterpret_cast<std::uintptr_t>(&KelRegisterClass));
  EXPECT_STREQ(t, want);
  // A call leaves exactly its result in place of its arguments.
  KelActionInterpreter* in = KelActionInterpreter::Get();
  in->stackPush(KelInteger::Create(1));
  in->stackPush(KelInteger::Create(2));
  // With argc 1 the call covers the top value only: the 2 gives way to the Boolean result and the
  // 1 below it stays, so the stack still holds two values.
  f->Call(KelUndefined(), 1);
  ASSERT_EQ(in->stackSize(), 2);
  EXPECT_EQ(in->stackAt(0)->GetType(), KEL_TYPE_BOOLEAN);
  EXPECT_EQ(ToInteger(in->stackAt(1)), 1);
  in->stackPop(2);
}
}  // namespace

// An array's element block holds the next power of two of slots that its
// length needs, at least eight, whether it grows by a push, a store past
// its end or an insertion.
TEST_F(Objects, AnArrayGrowsToPowersOfTwoFromEight) {
  KelArray* a = KelArray::Create();
  EXPECT_EQ(a->capacity(), 0);
  // Each pair is the state after one step: a ninth element does not fit in 8 slots and gives 16, a
  // store at index 100 makes length 101 and needs 128, and 28 more make 129, one past 128, so 256.
  struct Step {
    int length;  // after the step
    int capacity;
  } const steps[] = {{1, 8}, {8, 8}, {9, 16}, {101, 128}, {129, 256}};
  a->Push(KelInteger::Create(1));
  EXPECT_EQ(a->capacity(), steps[0].capacity);
  while (a->length() < 8) a->Push(nullptr);
  EXPECT_EQ(a->capacity(), steps[1].capacity);
  a->Push(nullptr);
  EXPECT_EQ(a->capacity(), steps[2].capacity);
  a->SetAt(100, KelInteger::Create(2));
  EXPECT_EQ(a->length(), steps[3].length);
  EXPECT_EQ(a->capacity(), steps[3].capacity);
  EXPECT_EQ(a->GetAt(99), nullptr) << "the slots between stay empty";
  KelValue* items[28] = {};
  a->InsertAt(0, items, 28);
  EXPECT_EQ(a->length(), steps[4].length);
  EXPECT_EQ(a->capacity(), steps[4].capacity);
  a->Release();
}
