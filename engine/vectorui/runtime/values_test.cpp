// Values: reference counting, the pending-value stack, free lists and
// singletons; the name pool.
#include <cmath>
#include <cstring>

#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/scope.h"
#include "engine/vectorui/runtime/stringpool.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
using kel_test::Log;

// Pins down the life cycle of script values through counts, flags, recycled addresses and the
// host's allocation log. Most tests create values with count 0, flush the pending stack and look
// at which ones survive or come back from a free list. Address comparisons rely on a free list
// handing out the value put there last. The final tests cover pinned strings and the name pool,
// including its state outside a running runtime.
class Values : public kel_test::Runtime {};

TEST_F(Values, UnreferencedValueDiesAtFlushReferencedOneSurvives) {
  KelInteger* a = KelInteger::Create(1);
  KelInteger* b = KelInteger::Create(2);
  EXPECT_TRUE(a->IsPending());
  b->AddRef();
  // Takes both off the stack: a has count 0 and is destroyed, b has count 1 and only loses its
  // pending flag.
  KelFlushPending();
  EXPECT_FALSE(b->IsPending());
  EXPECT_EQ(b->GetInt(), 2);
  // a went to the free list and comes back for the next integer.
  KelInteger* c = KelInteger::Create(3);
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->GetInt(), 3);
  EXPECT_EQ(c->GetRefCount(), 0u);
  b->Release();  // back on the pending stack, not destroyed yet
  EXPECT_TRUE(b->IsPending());
  b->AddRef();
  b->Release();  // still pending: not pushed twice
  // The two entries are c, registered when it was recycled, and b, pushed by its first release
  // only.
  EXPECT_EQ(KelPendingValues()->GetNumValues(), 2);
}

TEST_F(Values, CountsSaturateAt4095AndAReleaseAtZeroMakesPermanent) {
  KelObject* o = KelObject::Create();
  for (int i = 0; i < 4095; ++i) o->AddRef();
  EXPECT_EQ(o->GetRefCount(), 4095u);
  EXPECT_FALSE(o->IsPermanent());
  o->AddRef();
  EXPECT_TRUE(o->IsPermanent());
  EXPECT_EQ(o->GetRefCount(), 4095u);
  // The first 4094 releases bring the count down to 1, and the last one takes it to 0, where the
  // permanent flag refills it to 4095.
  for (int i = 0; i < 4095; ++i) o->Release();
  EXPECT_EQ(o->GetRefCount(), 4095u);  // runs down again, never destroyed
  KelInteger* i0 = KelInteger::Create(0);
  // The count is still 0, so this release has no matching reference.
  i0->Release();
  EXPECT_TRUE(i0->IsPermanent());
  EXPECT_EQ(i0->GetRefCount(), 4095u);
  // A permanent small value is never released; hand it back by hand.
  KelFlushPending();
  i0->Delete();
}

TEST_F(Values, FullPendingStackLeavesNewValuesUnregisteredAndDestroysAtOnce) {
  KelShutdown();
  KelInitParameters p;
  p.pendingValues = 2;
  KelInitialize(&p);
  // The singletons register when they are made, so the stack is emptied to give both places to the
  // integers below.
  KelFlushPending();
  KelInteger* a = KelInteger::Create(1);
  KelInteger* b = KelInteger::Create(2);
  // The stack already holds 2 of 2, so the push fails and clears the pending flag.
  KelInteger* c = KelInteger::Create(3);
  EXPECT_TRUE(a->IsPending());
  EXPECT_TRUE(b->IsPending());
  EXPECT_FALSE(c->IsPending());
  c->AddRef();
  c->Release();  // deferred release, but no room: destroyed now (to its free list)
  // The recycled c tries to register again and fails, because a and b still fill the stack.
  EXPECT_EQ(KelInteger::Create(4), c);
  EXPECT_FALSE(c->IsPending());
  KelFlushPending();
  // Unregistered, it lives by its references alone.
  c->AddRef();
  // The flush made room, so this time the last release puts c on the stack instead of destroying
  // it at once.
  c->Release();
}

TEST_F(Values, FreeListsKeepPayloadsAndSignOfZero) {
  KelFloat* f = KelFloat::Create(1.5f);
  KelFlushPending();
  // On the free list the payload word held a link, so this also shows that the new payload fully
  // replaces it. Comparing with 0 could not tell -0 from +0, hence the sign bit.
  KelFloat* z = KelFloat::Create(-0.0f);
  EXPECT_EQ(z, f);
  EXPECT_TRUE(std::signbit(z->GetFloat()));
  KelBoolean* b = KelBoolean::Create(true);
  KelFlushPending();
  // The recycled value was true before; only the new payload counts.
  EXPECT_EQ(KelBoolean::Create(false), b);
  EXPECT_FALSE(b->GetBool());
}

TEST_F(Values, SingletonsIgnoreCounting) {
  KelValue* u = KelExtObject::GetUndefinedValue();
  ASSERT_NE(u, nullptr);
  EXPECT_FALSE(u->IsDefined());
  EXPECT_EQ(u->GetType(), KEL_TYPE_NONE);
  std::uint32_t word = u->GetWord();
  u->AddRef();
  u->Release();
  // One release more than references taken: on a counted value this would lower the count, but
  // here the whole word must stay the same.
  u->Release();
  EXPECT_EQ(u->GetWord(), word);
  KelValue* e = KelExternValue();
  EXPECT_EQ(e->GetType(), KEL_TYPE_EXTERN);
  EXPECT_EQ(e->GetPinCount(), 1u);
  e->Release();
  EXPECT_EQ(e->GetRefCount(), 4095u);
}

TEST_F(Values, PrototypeDiesAtOnceWithoutDeferral) {
  long before = Log().blocks.size();
  // This kind is neither registered at creation nor deferred on release, so its memory is back
  // with the host without a flush.
  KelPrototype* p = KelPrototype::Create();
  EXPECT_FALSE(p->IsPending());
  p->AddRef();
  p->Release();
  EXPECT_EQ(static_cast<long>(Log().blocks.size()), before);
}

TEST_F(Values, VectorPushOnFullClearsPending) {
  KelValueVector* v = KelValueVector::Create(1);
  KelInteger* a = KelInteger::Create(1);
  KelInteger* b = KelInteger::Create(2);
  v->PushValue(a);
  // The flag is set by hand, so that its clearing can only come from the failed push.
  b->SetPending(true);
  v->PushValue(b);
  EXPECT_EQ(v->GetNumValues(), 1);
  EXPECT_FALSE(b->IsPending());
  v->RemoveAt(0);
  EXPECT_EQ(v->GetNumValues(), 0);
  KelValueVector::Free(v);
}

TEST_F(Values, SteadyStateAllocatesNothingPerValue) {
  auto round = [] {
    for (int i = 0; i < 50; ++i) {
      KelInteger::Create(i);
      KelFloat::Create(i * 0.5f);
      KelBoolean::Create(i & 1);
      // A recycled string keeps its small buffer and is filled in place.
      KelString* s = KelString::Create();
      GWStringC t(s->GetText());
      // Emptying the string leaves t holding the buffer, so Format can write into it without
      // allocating a new one.
      s->SetText(GWStringC());
      t.Format("%d", i);
      s->SetText(t);
    }
    KelFlushPending();
  };
  // The first round fills the free lists with 50 values of each kind; the 20 rounds after it must
  // live off those alone.
  round();
  long before = Log().allocations;
  for (int r = 0; r < 20; ++r) round();
  EXPECT_EQ(Log().allocations - before, 0);
}

TEST_F(Values, RecycledStringKeepsSmallBufferOnly) {
  struct Case { int length; bool kept; } cases[] = {{31, true}, {35, false}};
  for (const Case& c : cases) {
    KelFlushPending();
    KelString* s = KelString::Create();
    GWStringC t = GWStringC::CreateReserved(c.length);
    s->SetText(t);
    // Drops the test's own hold on the buffer, leaving it to the string value.
    t = GWStringC();
    // Kept only to compare addresses; for the longer text the buffer may be gone by then, so it
    // must not be read through.
    const void* buffer = s->GetText().GetData();
    KelFlushPending();
    KelString* again = KelString::Create();
    ASSERT_EQ(again, s);
    EXPECT_EQ(again->GetText().GetData() == buffer, c.kept) << c.length;
    EXPECT_EQ(again->GetText().Size(), 0);
    // Size is 0 in both cases; IsEmpty tells them apart, being false while a buffer is still
    // attached.
    EXPECT_EQ(again->GetText().IsEmpty(), !c.kept);
  }
}

TEST_F(Values, InternPinsStopAt255AndAreThenNeverLowered) {
  KelString* v = nullptr;
  for (int i = 0; i < 300; ++i) v = KelString::Intern("pinned");
  EXPECT_EQ(v->GetPinCount(), 255u);
  // If pins were counted down from 255, these 300 releases would reach 0 after 255 of them,
  // although 300 pins had been taken.
  for (int i = 0; i < 300; ++i) KelString::ReleaseInterned(v);
  EXPECT_EQ(v->GetPinCount(), 255u);
  EXPECT_EQ(KelString::Intern("pinned"), v);
}

TEST_F(Values, NamePool) {
  struct Case { StringCode code; const char* name; } cases[] = {
      {SC___proto__, "__proto__"}, {SC_false, "false"}, {SC_none, "none"}, {SC_true, "true"},
      {SC_yMin, "yMin"}, {SC_NodeName, "NodeName"}, {SC_movieclip, "movieclip"}};
  for (const Case& c : cases) EXPECT_STREQ(*StringPool::GetString(c.code), c.name);
  EXPECT_EQ(SC_false, 52);
  EXPECT_EQ(SC_none, 97);
  EXPECT_EQ(SC_true, 168);
  EXPECT_EQ(SC_yMin, 177);
  // A count of 1 means the pool is the only holder of the text.
  EXPECT_EQ(StringPool::GetString(SC_true)->GetInternalRefCount(), 1u);
  // Codes follow the names without case, underscore before letters.
  for (int i = 1; i < SC_COUNT; ++i)
    EXPECT_LT(StringPool::GetString(StringCode(i - 1))->CompareNoCase(*StringPool::GetString(StringCode(i))), 0) << i;
}

// Uses no fixture, because the first check needs the runtime not to be started yet.
TEST(NamePoolOutsideRuntime, EmptyBeforeStartAndAfterShutdown) {
  for (int i = 0; i < SC_COUNT; ++i) EXPECT_TRUE(StringPool::GetString(StringCode(i))->IsEmpty());
  // Clears what earlier tests logged, so the last check sees only blocks from this start and
  // shutdown.
  Log() = kel_test::HostLog();
  kel_test::InstallHost();
  KelInitialize(nullptr);
  EXPECT_STREQ(*StringPool::GetString(SC_this), "this");
  KelShutdown();
  for (int i = 0; i < SC_COUNT; ++i) EXPECT_TRUE(StringPool::GetString(StringCode(i))->IsEmpty()) << i;
  EXPECT_TRUE(Log().blocks.empty());
}

}  // namespace
