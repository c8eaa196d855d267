// Module images from the audio archives: registering any bytes either
// refuses them or gives entries whose names, events, instances and
// variables stay inside the image; unregistering leaves no handle usable.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/qorm.h"
#include "platform/testing/fuzzreach.h"

namespace {

// Raised with a null payload, so it may only count through user, which has to point at an int.
void Touch(void*, void* user) { ++*static_cast<int*>(user); }
void Construct(QormInstance*, void*, void* user) { ++*static_cast<int*>(user); }
void SeeValue(std::int32_t*, void* user) { ++*static_cast<int*>(user); }

// Joins single bytes, low one first, so an entry at an odd offset reads correctly: 0x34 then 0x12
// gives 0x1234.
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GW::Allocator::AudioAllocator allocator;
  // Runs once per process, with the allocator set before QORM_init because it is refused
  // afterwards. Later inputs share this message system, so each accepted image must be
  // unregistered before its run ends.
  static bool started = [] {
    QORM_setAllocator(&allocator);
    return QORM_init() == 0;
  }();
  (void)started;
  // A copy of exactly the input's length, so reads past it are caught.
  std::vector<std::uint8_t> image(data, data + size);
  if (QORM_registerModule(image.data(), image.size()) != QORM_OK) return 0;
  FuzzReached();

  // Every entry the image declares, resolved by its own name and used.
  const std::size_t events = Le16(image.data() + 10), classes = Le16(image.data() + 12);
  const std::size_t variables = Le16(image.data() + 14);
  const std::uint16_t moduleId = Le16(image.data() + 16);
  int calls = 0;
  std::vector<QormHandle> handles;
  // Given its full size here, since subscribing passes node addresses that must not move while the
  // loops run.
  std::vector<QormListener> nodes(events + classes + variables);
  // Events and classes share one table of equal-sized entries, events first, so an index below
  // events is an event.
  for (std::size_t i = 0; i < events + classes; ++i) {
    const std::uint8_t* entry = image.data() + QORM_IMAGE_HEADER + QORM_ENTRY_BYTES * i;
    const QormName name{reinterpret_cast<const char*>(image.data() + Le32(entry + 4)), moduleId, Le16(entry + 8)};
    QormHandle h;
    if (i < events) {
      if (QORM_resolveEvent(&h, name) != QORM_OK) __builtin_trap();
      nodes[i] = {nullptr, nullptr, QORM_callback(&Touch), &calls};
      QORM_subscribeEvent(&h, &nodes[i]);
      QORM_raiseEvent(&h, nullptr);
    } else {
      if (QORM_resolveClass(&h, name) != QORM_OK) __builtin_trap();
      nodes[i] = {nullptr, nullptr, QORM_callback(&Construct), &calls};
      QORM_addListener(&h, &nodes[i]);
      QormInstance* instance = nullptr;
      // Creation is allowed to fail; only an instance that was really created has a poster's
      // reference to give back.
      if (QORM_createInstance(&h, nullptr, &instance) == QORM_OK) QORM_releaseInstance(instance);
    }
    handles.push_back(h);
  }
  const std::size_t variableAt = QORM_IMAGE_HEADER + QORM_ENTRY_BYTES * (events + classes);
  for (std::size_t i = 0; i < variables; ++i) {
    const std::uint8_t* entry = image.data() + variableAt + QORM_VARIABLE_BYTES * i;
    // Variable entries keep the name offset at 8 and the name id at 12, where event and class
    // entries use 4 and 8.
    const QormName name{reinterpret_cast<const char*>(image.data() + Le32(entry + 8)), moduleId, Le16(entry + 12)};
    QormHandle h;
    if (QORM_resolveVariable(&h, name) != QORM_OK) __builtin_trap();
    QormListener& node = nodes[events + classes + i];
    node = {nullptr, nullptr, QORM_callback(&SeeValue), &calls};
    QORM_subscribeVariable(&h, &node);
    const std::int32_t value = std::int32_t(i);
    QORM_setVariable(&h, &value);
    handles.push_back(h);
  }
  if (QORM_registerModule(image.data(), image.size()) != QORM_ERR_REGISTERED) __builtin_trap();
  // Must run before the return, while image and nodes still exist.
  QORM_unregisterModule(image.data());
  // Class and variable handles are in this list too; raising one as an event has to report it as
  // unresolved as well.
  for (QormHandle& h : handles)
    if (QORM_raiseEvent(&h, nullptr) != QORM_ERR_UNRESOLVED) __builtin_trap();
  return 0;
}
