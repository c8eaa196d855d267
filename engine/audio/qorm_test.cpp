// The message system: images, handles, events, instances, variables, names.
#include "engine/audio/qorm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/audio/qorm_testing.h"

namespace {

// Gives each test a freshly started message system. The allocator is a member, so it outlives the
// shutdown in TearDown.
class QormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QORM_setAllocator(&allocator_), 0);
    ASSERT_EQ(QORM_init(), 0);
  }
  void TearDown() override { QORM_shutdown(); }
  GW::Allocator::AudioAllocator allocator_;
};

// Needs user to point at an int. A test that passes a null user relies on this never being called.
void Count(void*, void* user) { ++*static_cast<int*>(user); }

// Each step shifts the hash left five bits and XORs in the next character: "abc" goes 0x61, then
// 0xC20 ^ 0x62 = 0xC42, then 0x18840 ^ 0x63 = 0x18823. The right-shifted part adds nothing while
// the hash is this small.
TEST(QormNames, HashOfTexts) {
  struct Case {
    const char* text;
    std::uint32_t hash;
  } cases[] = {{"", 0},
               {"abc", 0x18823},
               {"a", 0x61},
               // A byte above 127 counts as negative: sign-extended into all bits.
               {"\xff", 0xFFFFFFFFu},
               // The right shift copies the sign in: 0xFFFFFFFF then 'a' gives
               // 0xFFFFFFE0 ^ 0xFFFFFFFF ^ 0x61.
               {"\xff" "a", 0x7E}};
  for (const Case& c : cases) EXPECT_EQ(QORM_hashName(c.text), c.hash) << '"' << c.text << '"';
}

// SetUp has already called QORM_init, so this allocator comes too late and the first one stays in
// use.
TEST_F(QormTest, SetAllocatorAfterInitIsRefused) {
  GW::Allocator::AudioAllocator other;
  EXPECT_EQ(QORM_setAllocator(&other), QORM_ERR_INITIALISED);
}

TEST_F(QormTest, AHandleNeverResolvedFailsEverywhereAndStaysUnresolved) {
  QormHandle h;
  QormListener node{nullptr, nullptr, QORM_callback(&Count), nullptr};
  // Starts as a non-null dummy so the check below proves that a failed creation writes null to the
  // output rather than leaving it alone.
  QormInstance* instance = reinterpret_cast<QormInstance*>(1);
  const std::int32_t v = 3;
  EXPECT_EQ(QORM_raiseEvent(&h, nullptr), QORM_ERR_UNRESOLVED);
  EXPECT_EQ(QORM_subscribeEvent(&h, &node), QORM_ERR_UNRESOLVED);
  EXPECT_EQ(QORM_createInstance(&h, nullptr, &instance), QORM_ERR_UNRESOLVED);
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(QORM_setVariable(&h, &v), QORM_ERR_UNRESOLVED);
  EXPECT_EQ(h.entry, nullptr);
  EXPECT_EQ(h.id, QORM_ERR_UNRESOLVED);
  // A handle with an ordinary id but a null entry is a separate case with its own error code, not
  // an unresolved handle.
  QormHandle noEntry{nullptr, 5};
  EXPECT_EQ(QORM_raiseEvent(&noEntry, nullptr), QORM_ERR_NOENTRY);
}

TEST_F(QormTest, HandlesFailAfterUnregisteringAndResolveAgainAfterANewRegistration) {
  auto image = QormBuildImage(7, {{"goal", 1, 0}}, {}, {});
  ASSERT_EQ(QORM_registerModule(image.data(), image.size()), 0);
  QormHandle h;
  // QormName takes the module id before the name id, while the builder's entry takes the name id
  // straight after the text: here module 7, name 1.
  const QormName goal{"goal", 7, 1};
  ASSERT_EQ(QORM_resolveEvent(&h, goal), 0);
  int calls = 0;
  QormListener node{nullptr, nullptr, QORM_callback(&Count), &calls};
  ASSERT_EQ(QORM_subscribeEvent(&h, &node), 0);
  EXPECT_EQ(QORM_raiseEvent(&h, nullptr), 0);
  EXPECT_EQ(calls, 1);

  ASSERT_EQ(QORM_unregisterModule(image.data()), 0);
  EXPECT_EQ(QORM_raiseEvent(&h, nullptr), QORM_ERR_UNRESOLVED);
  // By the time the raise has failed, the handle is back in the state of one never resolved, so it
  // holds no pointer into the old image.
  EXPECT_EQ(h.entry, nullptr);
  EXPECT_EQ(h.id, QORM_ERR_UNRESOLVED);
  EXPECT_EQ(QORM_resolveEvent(&h, goal), QORM_ERR_NOTFOUND);

  auto again = QormBuildImage(7, {{"goal", 1, 0}}, {}, {});
  ASSERT_EQ(QORM_registerModule(again.data(), again.size()), 0);
  ASSERT_EQ(QORM_resolveEvent(&h, goal), 0);
  // The listener belonged to the entry that went away. Registering the same name again starts with
  // an empty list, so node is not called and calls stays at 1.
  EXPECT_EQ(QORM_raiseEvent(&h, nullptr), QORM_ERR_NOLISTENER);
  EXPECT_EQ(calls, 1);
  QORM_unregisterModule(again.data());
}

TEST_F(QormTest, ARestartForgetsTheModulesAndTheirHandlesFail) {
  auto image = QormBuildImage(7, {{"goal", 1, 0}}, {}, {});
  ASSERT_EQ(QORM_registerModule(image.data(), image.size()), 0);
  QormHandle h;
  ASSERT_EQ(QORM_resolveEvent(&h, {"goal", 7, 1}), 0);
  // Shuts down with the module still registered and a handle still resolved, which is the case
  // under test. TearDown later shuts down the second start.
  QORM_shutdown();
  ASSERT_EQ(QORM_setAllocator(&allocator_), 0);
  QORM_init();
  EXPECT_EQ(QORM_raiseEvent(&h, nullptr), QORM_ERR_UNRESOLVED);
  // Unregistering an image that is not registered returns the same code as registering one twice.
  EXPECT_EQ(QORM_unregisterModule(image.data()), QORM_ERR_REGISTERED);
  EXPECT_EQ(QORM_registerModule(image.data(), image.size()), 0);
  QORM_unregisterModule(image.data());
}

TEST_F(QormTest, TheNamesModuleIdIsSearchedFirstThenTheNewestModule) {
  auto first = QormBuildImage(1, {{"crowd", 9, 0}}, {}, {});
  auto second = QormBuildImage(2, {{"crowd", 9, 0}}, {}, {});
  ASSERT_EQ(QORM_registerModule(second.data(), second.size()), 0);
  ASSERT_EQ(QORM_registerModule(first.data(), first.size()), 0);  // registered last
  QormHandle a, b, c, d;
  // Module 2 is the older registration, yet it wins here because the name asks for it by id.
  ASSERT_EQ(QORM_resolveEvent(&a, {"crowd", 2, 9}), 0);
  ASSERT_EQ(QORM_resolveEvent(&b, {"crowd", 1, 9}), 0);
  ASSERT_EQ(QORM_resolveEvent(&c, {"crowd", 3, 9}), 0);
  EXPECT_NE(a.entry, b.entry);
  EXPECT_EQ(c.entry, b.entry);  // no module 3: the most recent one
  EXPECT_EQ(QORM_resolveEvent(&d, {"crowd", 1, 8}), QORM_ERR_NOTFOUND);  // name id differs
  EXPECT_EQ(QORM_resolveEvent(&d, {"Crowd", 1, 9}), QORM_ERR_NOTFOUND);  // case counts
  EXPECT_EQ(d.id, QORM_ERR_UNRESOLVED);
  QORM_unregisterModule(first.data());
  QORM_unregisterModule(second.data());
}

TEST_F(QormTest, GenerationsCountEveryEntryAndWrapFrom32767ToOne) {
  // The next entry gets the number after this one, so the four entries below straddle the wrap:
  // 32766, 32767, 1, 2. Numbers are handed out to events first, then classes, then variables, and
  // zero is skipped.
  QORM_setGenerationForTesting(32765);
  auto image = QormBuildImage(1, {{"e", 1, 0}}, {{"c", 2, 0}}, {{"v", 3, 0}, {"w", 4, 0}});
  ASSERT_EQ(QORM_registerModule(image.data(), image.size()), 0);
  struct Case {
    const char* what;
    int table;  // 0 event, 1 class, 2 variable
    QormName name;
    std::uint16_t generation;
  } cases[] = {{"event", 0, {"e", 1, 1}, 32766},
               {"class", 1, {"c", 1, 2}, 32767},
               {"variable after the wrap", 2, {"v", 1, 3}, 1},
               {"next variable", 2, {"w", 1, 4}, 2}};
  for (const Case& c : cases) {
    QormHandle h;
    const int r = c.table == 0   ? QORM_resolveEvent(&h, c.name)
                  : c.table == 1 ? QORM_resolveClass(&h, c.name)
                                 : QORM_resolveVariable(&h, c.name);
    ASSERT_EQ(r, 0) << c.what;
    // The id packs the name id into the low 16 bits and the generation into the high 16: name 1
    // with generation 32766 gives 0x7FFE0001. Stopping at 32767 keeps the top bit clear.
    EXPECT_EQ(std::uint32_t(h.id), std::uint32_t(c.name.nameId) | std::uint32_t(c.generation) << 16) << c.what;
  }
  QORM_unregisterModule(image.data());
}

TEST_F(QormTest, BadImagesAreRefusedAndRegisterNothing) {
  const auto good = QormBuildImage(1, {{"e", 1, 0}}, {}, {{"v", 2, 5}});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
  };
  std::vector<Case> cases;
  // The header is 40 bytes long, so 39 is the longest image that still cannot hold one.
  cases.push_back({"shorter than its header", std::vector<std::uint8_t>(good.begin(), good.begin() + 39)});
  auto counts = good;
  // Byte 14 is the low half of the variable count.
  counts[14] = 200;  // 200 variables run past the image
  cases.push_back({"counts past the image", counts});
  auto outside = good;
  // The first entry follows the 40-byte header and has its name offset at byte 4. Setting the two
  // low bytes makes the offset at least 0xFFF0, far beyond this small image.
  outside[40 + 4] = 0xF0;
  outside[40 + 5] = 0xFF;  // the event's name offset lies outside
  cases.push_back({"name offset outside", outside});
  auto unterminated = good;
  unterminated.pop_back();  // the last name loses its zero
  cases.push_back({"name without its zero", unterminated});
  // Compared after the loop: a refused image must not use up generation numbers, not even for
  // entries that come before the bad one.
  const std::uint16_t before = QORM_generation();
  for (const Case& c : cases) {
    EXPECT_EQ(QORM_registerModule(c.image.data(), c.image.size()), QORM_ERR_IMAGE) << c.what;
    QormHandle h;
    EXPECT_EQ(QORM_resolveEvent(&h, {"e", 1, 1}), QORM_ERR_NOTFOUND) << c.what;
  }
  EXPECT_EQ(QORM_generation(), before);

  ASSERT_EQ(QORM_registerModule(good.data(), good.size()), 0);
  EXPECT_EQ(QORM_registerModule(good.data(), good.size()), QORM_ERR_REGISTERED);
  const std::uint16_t afterOne = QORM_generation();
  ASSERT_EQ(QORM_unregisterModule(good.data()), 0);
  EXPECT_EQ(QORM_unregisterModule(good.data()), QORM_ERR_REGISTERED);
  // Unregistering does not hand numbers back. The next registration therefore gets fresh ones, and
  // an old id does not match a new entry until the counter has gone all the way round.
  EXPECT_EQ(QORM_generation(), afterOne);
}

// Holds the call log together with the two listener nodes, because nodes added inside the
// Construct callback have to outlive that call.
struct Trace {
  std::vector<std::string> calls;
  QormListener update{nullptr, nullptr, nullptr, nullptr};
  QormListener release{nullptr, nullptr, nullptr, nullptr};
};

void OnUpdate(void* payload, void* user) {
  static_cast<Trace*>(user)->calls.push_back(std::string("update ") + static_cast<const char*>(payload));
}
// Removing the listener also drops the reference it held on the instance, which is how the count
// falls by two during the poster's single release.
void OnRelease(QormInstance* instance, void* user) {
  auto* t = static_cast<Trace*>(user);
  t->calls.push_back("release");
  // A release listener may take itself off the list.
  QORM_removeReleaseListener(instance, &t->release);
}
void Construct(QormInstance* instance, void* arguments, void* user) {
  auto* t = static_cast<Trace*>(user);
  t->calls.push_back(std::string("construct ") + static_cast<const char*>(arguments));
  // Assignment overwrites the entire node, so both nodes are filled in before they are added to
  // the instance.
  t->update = {nullptr, nullptr, QORM_callback(&OnUpdate), t};
  t->release = {nullptr, nullptr, QORM_callback(&OnRelease), t};
  QORM_addUpdateListener(instance, &t->update);
  QORM_addReleaseListener(instance, &t->release);
}

TEST_F(QormTest, InstancesCallConstructorsThenUpdatesAndLiveWhileReferenced) {
  auto image = QormBuildImage(1, {}, {{"shot", 4, 0}}, {});
  ASSERT_EQ(QORM_registerModule(image.data(), image.size()), 0);
  QormHandle cls;
  ASSERT_EQ(QORM_resolveClass(&cls, {"shot", 1, 4}), 0);
  Trace t;
  QormListener ctor{nullptr, nullptr, QORM_callback(&Construct), &t};
  ASSERT_EQ(QORM_addListener(&cls, &ctor), 0);

  char args[] = "args";
  QormInstance* instance = nullptr;
  ASSERT_EQ(QORM_createInstance(&cls, args, &instance), 0);
  ASSERT_NE(instance, nullptr);
  std::int32_t refs = 0;
  QORM_getRefCount(instance, &refs);
  EXPECT_EQ(refs, 3);  // the poster and two listeners
  char payload[] = "now";
  QORM_notifyInstance(instance, payload);
  // The count goes from 3 to 2 for the poster, then to 1 when OnRelease takes its own listener
  // off. Only the update listener still keeps the instance alive.
  QORM_releaseInstance(instance);  // the poster's reference; the release listener leaves
  QORM_getRefCount(instance, &refs);
  EXPECT_EQ(refs, 1);
  // The instance must not be used after this line.
  QORM_removeUpdateListener(instance, &t.update);  // the last reference: freed
  // "update args" appears without a notify call: creation runs the constructors and then sends its
  // arguments as the first update, so a listener added by a constructor already receives it.
  EXPECT_EQ(t.calls, (std::vector<std::string>{"construct args", "update args", "update now", "release"}));
  QORM_unregisterModule(image.data());
}

void SeeValue(std::int32_t* value, void* user) { static_cast<std::vector<int>*>(user)->push_back(*value); }

TEST_F(QormTest, VariablesNotifyOnChangeOnlyAndNewListenersGetTheCurrentValue) {
  auto image = QormBuildImage(1, {}, {}, {{"gMaster_volume", 6, 40}});
  ASSERT_EQ(QORM_registerModule(image.data(), image.size()), 0);
  QormHandle h;
  ASSERT_EQ(QORM_resolveVariable(&h, {"gMaster_volume", 1, 6}), 0);
  std::vector<int> seen;
  QormListener node{nullptr, nullptr, QORM_callback(&SeeValue), &seen};
  // Subscribing calls the listener at once with the value from the image, 40, which is the first
  // item in seen.
  ASSERT_EQ(QORM_subscribeVariable(&h, &node), 0);
  const std::int32_t same = 40, other = 75;
  // Equal to the current value, so no listener runs; the next call changes it to 75 and adds the
  // second item.
  QORM_setVariable(&h, &same);
  QORM_setVariable(&h, &other);
  std::int32_t now = 0;
  QORM_getVariable(&h, &now);
  EXPECT_EQ(seen, (std::vector<int>{40, 75}));
  EXPECT_EQ(now, 75);
  QORM_unsubscribeVariable(&h, &node);
  // A real change, from 75 back to 40, so seen staying at two items shows that the listener is
  // gone.
  QORM_setVariable(&h, &same);
  EXPECT_EQ(seen.size(), 2u);
  QORM_unregisterModule(image.data());
}

TEST_F(QormTest, EventListenersRunNewestFirst) {
  auto image = QormBuildImage(1, {{"kick", 2, 0}}, {}, {});
  ASSERT_EQ(QORM_registerModule(image.data(), image.size()), 0);
  QormHandle h;
  ASSERT_EQ(QORM_resolveEvent(&h, {"kick", 1, 2}), 0);
  EXPECT_EQ(QORM_raiseEvent(&h, nullptr), QORM_ERR_NOLISTENER);
  std::vector<int> order;
  auto first = [](void*, void* user) { static_cast<std::vector<int>*>(user)->push_back(1); };
  auto second = [](void*, void* user) { static_cast<std::vector<int>*>(user)->push_back(2); };
  // The plus sign turns the captureless lambda into a plain function pointer before it is passed
  // to QORM_callback.
  QormListener a{nullptr, nullptr, QORM_callback(+first), &order};
  QormListener b{nullptr, nullptr, QORM_callback(+second), &order};
  QORM_subscribeEvent(&h, &a);
  QORM_subscribeEvent(&h, &b);
  EXPECT_EQ(QORM_raiseEvent(&h, nullptr), 0);
  QORM_removeListener(&h, &b);
  EXPECT_EQ(QORM_raiseEvent(&h, nullptr), 0);
  // The first raise runs b and then a, giving 2, 1. With b removed, the second raise adds only the
  // last 1.
  EXPECT_EQ(order, (std::vector<int>{2, 1, 1}));
  QORM_unregisterModule(image.data());
}

}  // namespace
