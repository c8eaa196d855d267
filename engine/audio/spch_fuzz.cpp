// Rule files and bank headers from outside: any bytes are either refused
// when registered or serve requests and updates with every read inside the
// image. The first byte picks which of the two the input is; the other one
// comes from the speech data writers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/spch.h"
#include "tools/spkbank/spkbank.h"
#include "platform/testing/fuzzreach.h"

namespace {

// Takes the input's low bit to decide whether the remaining bytes are a bank header or a rule
// file, registers them beside a generated counterpart, and ends the run early if that registration
// is refused. An accepted image then goes through three rounds of one request and one update per
// event, so later rounds meet the variables and histories that earlier ones left in the images.
// The same first byte seeds the engine, and a counting clock keeps a run repeatable.
void* SpchFuzzAlloc(std::size_t n) { return std::malloc(n); }
void SpchFuzzFree(void* p) { std::free(p); }
std::uint32_t g_spchFuzzClock = 0;
std::uint32_t SpchFuzzClock() { return ++g_spchFuzzClock; }
void SpchFuzzPlay(const SpchPlayRecord*) {}

// Sample s carries the tags {s, s % 2}, so sample 3 has {3, 1}. History, partitions and rows are
// all set, so a lookup meets each optional block. The engine takes just the header, so the sample
// data is dropped.
spkbank::Bytes SpchFuzzBank(int major, int minor) {
  spkbank::Bank b;
  b.major = major;
  b.minor = minor;
  b.history = 2;
  b.partitions = 2;
  b.rows = 2;
  b.rowSamples = {{0, 1}, {2, 3}};
  b.streamItems = false;
  for (int s = 0; s < 5; ++s) {
    spkbank::Sample sample;
    sample.pcm.assign(128, 0);
    sample.tags = {s, s % 2};
    b.samples.push_back(sample);
  }
  spkbank::Bytes h, d;
  spkbank::WriteBank(b, &h, &d, nullptr);
  return h;
}

// Gives events 1 to 3 the slot modes 0 to 2. Slot a captures its tags into local 0 and file
// variable 0; slot b must agree with that local and filters its second tag by argument 2.
spkbank::Bytes SpchFuzzRules(int major) {
  spkbank::RuleFile f;
  f.high = 1;
  f.low = 2;
  f.variables = 2;
  for (int mode = 0; mode < 3; ++mode) {
    spkbank::Event e;
    e.number = mode + 1;
    e.na = 4;
    spkbank::Phrase p;
    p.locals = 1;
    p.segments = {0, 1};
    spkbank::Slot a, b;
    a.major = b.major = major;
    a.mode = b.mode = mode;
    a.arg = b.arg = 1;
    a.tests = {{0xffffffffu, 254, 0x80}, {0xffffffffu, 254, 0}};
    b.tests = {{0xffffffffu, 255, 0x80}, {0xffffffffu, 2, 255}};
    p.slots = {a, b};
    e.phrases = {p};
    f.events.push_back(e);
  }
  spkbank::Bytes out;
  spkbank::WriteEvents(f, &out, nullptr);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SPCH_setMemFuncs(&SpchFuzzAlloc, &SpchFuzzFree);
  SPCH_getHostServices()->clock = &SpchFuzzClock;
  SPCH_init(&SpchFuzzPlay, data[0], 4410);
  SpchBankEntry table[8];
  SPCH_setBankTable(8, table);
  // Exactly the input's length, so reads past it are caught.
  std::vector<std::uint8_t> image(data + 1, data + size);
  std::vector<spkbank::Bytes> banks;
  spkbank::Bytes rules;
  if (data[0] & 1) {
    if (SPCH_registerBank(image.data(), image.size()) < 0) {
      SPCH_shutdown();
      return 0;
    }
    // The slots ask for the key in the header's first two bytes, low byte first, so requests find
    // the outside bank: bytes 0x0a 0x01 give 266.
    rules = SpchFuzzRules(image.size() >= 2 ? image[0] | image[1] << 8 : 0);
    SPCH_registerEvents(rules.data(), rules.size(), 0);
  } else {
    // Outside rules find a bank when a slot names a major key from 0 to 3.
    for (int major = 0; major < 4; ++major) banks.push_back(SpchFuzzBank(major, 1));
    for (spkbank::Bytes& b : banks) SPCH_registerBank(b.data(), b.size());
    if (!SPCH_registerEvents(image.data(), image.size(), 0)) {
      SPCH_shutdown();
      return 0;
    }
  }
  // A bank or an event table was taken.
  FuzzReached();
  // Reading these fixed positions relies on the registration above having accepted the image.
  const std::uint16_t events = data[0] & 1 ? 3 : std::uint16_t(image[16] | image[17] << 8);
  const std::uint8_t high = data[0] & 1 ? 1 : image[8], low = data[0] & 1 ? 2 : image[9];
  // The other 18 arguments are zero. Argument 1 matches minor key 1 and row 1 of the generated
  // banks; argument 2, being -1, passes every mask bit.
  const std::int32_t args[SPCH_MAX_ARGS] = {1, -1, 3, 0x7fffffff, 0, 2};
  for (int round = 0; round < 3; ++round) {
    for (std::uint16_t i = 0; i < events && i < 64; ++i) {
      const std::uint8_t* e = nullptr;
      std::uint16_t number = std::uint16_t(i + 1);
      if (!(data[0] & 1)) {
        // Event offsets are 16-bit counts of four bytes, so a stored 10 means byte 40; the event's
        // number is its first two bytes.
        e = image.data() + 4 * std::size_t(image[24 + 2 * i] | image[25 + 2 * i] << 8);
        number = std::uint16_t(e[0] | e[1] << 8);
      }
      SPCH_request(SPCH_eventWord(high, low, number), SPCH_MAX_ARGS, args);
      SPCH_update(0);
    }
    // Reseeding makes partition samples used up in one round available again and moves on to
    // another partition.
    SPCH_setPartitionSeed(std::uint32_t(round));
  }
  SPCH_shutdown();
  return 0;
}
