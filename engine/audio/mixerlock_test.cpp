// The message system's mutex is the mixer's lock: game-thread posts and the
// mixer thread's module work never overlap. Built with ThreadSanitizer
// (scripts/tsan_audio.sh) this runs for OB2_AUDIO_STRESS_SECONDS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/dsout.h"
#include "engine/audio/qorm.h"
#include "engine/audio/qorm_testing.h"
#include "engine/audio/snd.h"
#include "platform/audio_out/ringout.h"

namespace {

// What the module code on the mixer thread touches, and the game side too.
struct Shared {
  QormHandle event, variable;
  int heardOnGame = 0;   // listener calls from game-thread raises
  int heardOnMixer = 0;  // listener calls from mixer-thread raises
  bool onMixer = false;  // set while the mixer thread raises
  std::int32_t lastSeen = 0;
  std::atomic<int> ticks{0};
};

void Heard(void*, void* user) {
  auto* s = static_cast<Shared*>(user);
  ++(s->onMixer ? s->heardOnMixer : s->heardOnGame);
}

// The mixer thread's side: runs under the engine lock, which is the
// message system's mutex, so it uses the unlocked operations.
void MixerTick(void* user) {
  auto* s = static_cast<Shared*>(user);
  s->onMixer = true;
  QORM_raiseEventUnlocked(&s->event, nullptr);
  s->onMixer = false;
  QORM_getVariable(&s->variable, &s->lastSeen);
  s->ticks.fetch_add(1, std::memory_order_relaxed);
}

TEST(MixerLock, GamePostsWhileTheMixerRuns) {
  GW::Allocator::AudioAllocator allocator;
  ASSERT_EQ(QORM_setAllocator(&allocator), 0);
  QORM_init();
  SND_useSharedLock();
  const auto image = QormBuildImage(1, {{"crowd_ROAR", 1, 0}}, {{"ball_KICK", 2, 0}}, {{"gExcitement", 3, 0}});
  QORM_lock();
  ASSERT_EQ(QORM_registerModule(image.data(), image.size()), 0);
  QORM_unlock();

  Shared shared;
  ASSERT_EQ(QORM_resolveEvent(&shared.event, {"crowd_ROAR", 1, 1}), 0);
  ASSERT_EQ(QORM_resolveVariable(&shared.variable, {"gExcitement", 1, 3}), 0);
  QormHandle kick;
  ASSERT_EQ(QORM_resolveClass(&kick, {"ball_KICK", 1, 2}), 0);
  QormListener roar{nullptr, nullptr, QORM_callback(&Heard), &shared};
  ASSERT_EQ(QORM_subscribeEvent(&shared.event, &roar), 0);

  platform::RingOutSelect(platform::RingOutBackend::Null);
  SndConfig c{};
  ASSERT_EQ(SND_getConfig(&c), 0);
  c.outputChannels = 2;
  SND_setConfig(&c);
  SND_setVoiceSeam({nullptr, &MixerTick, nullptr, &shared});
  static std::uint64_t heap[262144 / 8];
  ASSERT_EQ(SND_startOnHeap(heap, sizeof heap), 0);

  const char* env = std::getenv("OB2_AUDIO_STRESS_SECONDS");
  const double seconds = env ? std::atof(env) : 0.0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const auto giveUp = until + std::chrono::seconds(30);
  int posts = 0;
  // At least a few thousand posts, and until the mixer has ticked under them.
  while (posts < 4000 || shared.ticks.load() < 10 || std::chrono::steady_clock::now() < until) {
    QORM_raiseEvent(&shared.event, nullptr);
    const std::int32_t v = posts;
    QORM_setVariable(&shared.variable, &v);
    QormInstance* instance = nullptr;
    QORM_createInstance(&kick, nullptr, &instance);
    if (instance) QORM_releaseInstance(instance);
    ++posts;
    if (posts % 1000 == 0) std::this_thread::yield();
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the mixer never ticked";
  }
  SND_shutdown();
  SND_setVoiceSeam({});
  QORM_unregisterModule(image.data());
  QORM_shutdown();

  EXPECT_EQ(shared.heardOnGame, posts);
  EXPECT_EQ(shared.heardOnMixer, shared.ticks.load());
  EXPECT_GE(shared.lastSeen, 0);
  EXPECT_LT(shared.lastSeen, posts);
}

}  // namespace
