// Code modules on arbitrary bytes: MOD_validate and MOD_register either
// refuse an image or place it, and then instances of its classes run their
// programs, play and are released without a read or write outside the
// image or the instance. The input patches a module of several sections
// (values, events, players on a bank, owned slots, table lookups) or, after
// a first byte 0xFF, is the image itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/chain_testing.h"
#include "engine/audio/module.h"
#include "engine/audio/module_testing.h"
#include "tools/abkbuild/description.h"
#include "platform/testing/fuzzreach.h"

namespace {

const char* kText = R"(
section sfx_kick max 4
  params 3
  value gThunder_TimeMult
  player p control 1 sounds bank:0 bank:1 params 2
  block vol 0 327
  block cnt 0 3 0 1 1 -1
  copy param.2 -> vol.0
  call 24 vol -> p.param.0
  call 6 cnt -> p.selector
  call 27 p -> none
end
section sfx_pass max 2
  watch_end
  owned 1
  event Shame_On 2
  block setvar 0 0 0 100 -1 150
  handle setvar.0 variable gThunder_TimeMult
  block make 0 0 0 b(0,0,0,0) 1 0 0
  handle make.0 class sfx_Taunts
  block osc 2 f0 80 100
  call 39 setvar -> none
  call 38 make -> none
  call 28 osc -> none
  call 37 event.0 -> none
end
)";

std::vector<std::uint8_t> BaseImage() {
  std::vector<std::uint8_t> image;
  std::string error;
  if (!BuildModuleFromText(kText, "fuzz", ".", ".", image, error)) __builtin_trap();
  AttachBankA(image, TwoSoundBank(800));
  return image;
}

void* Place(const void*, std::size_t total, std::uint32_t, void* user) {
  auto* v = static_cast<std::vector<std::uint8_t>*>(user);
  v->assign(total, 0);
  return v->data();
}

// The base image, made before the first input.
std::vector<std::uint8_t> g_base;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzChain();
  g_base = BaseImage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AudioChain& chain = FuzzChain();
  std::vector<std::uint8_t> image = FuzzImage(g_base, data, size);
  MOD_validate(image.data(), image.size());
  std::vector<std::uint8_t> memory;
  const int id = MOD_register(image.data(), image.size(), nullptr, 0, &Place, &memory);
  if (id <= 0) return 0;
  FuzzReached();
  const std::int32_t kick[] = {100, 50, 80};
  AudioRequest* held = AUDIOMSG_post(ACL_sfx_kick, AUDIOMSG_alloc(), kick, 3);
  AudioRequest* pass = AUDIOMSG_post(ACL_sfx_pass, AUDIOMSG_alloc(), kick, 3);
  AUDIOMSG_set(AVAR_gThunder_TimeMult, 7);
  for (int k = 0; k < 6; ++k) {
    MOD_runInstances();
    chain.Engine().Render(441);
  }
  AUDIOMSG_release(held);
  AUDIOMSG_release(pass);
  MOD_runInstances();
  MOD_unregister(id);
  return 0;
}
