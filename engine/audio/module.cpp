// Code modules: the image check, registration and linking, section
// instances with their wired inputs, the step interpreter and the instance
// runner, and unregistration.
#include "engine/audio/module.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/audio/bank.h"
#include "engine/audio/module_internal.h"
#include "engine/audio/snd.h"
#include "engine/audio/snd_internal.h"

namespace {

using Lock = SndLock;

ModModule* g_modules = nullptr;  // most recent first
// Wraps from 0x7FFFFFFF to 1, so ids stay positive and cannot be mistaken for error results.
std::int32_t g_nextId = 1;
// Live instances of all sections, newest first; this is also the order in which they run.
ModInstance* g_updateList = nullptr;
bool g_inService = false;
// Runs skipped while g_inService was set, made up for by MOD_catchUp.
int g_missedRuns = 0;
bool g_hooksInstalled = false;

struct ProgramEntry {
  char name[32];
  ModProgram program;
};
constexpr int kMaxPrograms = 64;
ProgramEntry g_programs[kMaxPrograms];
int g_programCount = 0;

// Validation uses this as well, so a program has to be registered before a module that names it.
ModProgram FindProgram(const char* name) {
  for (int i = 0; i < g_programCount; ++i)
    if (std::strcmp(g_programs[i].name, name) == 0) return g_programs[i].program;
  return nullptr;
}

// Assembled byte by byte, so the address needs no alignment.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
// Stores in host byte order, which matches Le32 on little-endian hosts.
void Put32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// ---- the image check ------------------------------------------------------------------

// Bytes of a primitive's block that do not depend on a count in it, and
// where its count byte is (-1 none) with the bytes per counted element.
struct BlockShape {
  std::uint32_t fixed;
  int countAt;
  std::uint32_t perCount;
  // Primitive 21 has a bias of -1: a count of 3 means two elements.
  std::int32_t countBias;  // elements = count + bias
};
// A block takes fixed + elements * perCount bytes. Primitive 5 with a count of 3 at byte 9 takes
// 16 + 3 * 12 = 52.
BlockShape Shape(int primitive) {
  switch (primitive) {
    case 0: return {20, -1, 0, 0};
    case 1: return {24, -1, 0, 0};
    case 2: return {28, -1, 0, 0};
    case 3: return {4, -1, 0, 0};
    case 4: return {ABK_BACKREF_BYTES, -1, 0, 0};
    case 5: return {16, 9, 12, 0};
    case 6: return {24, -1, 0, 0};
    case 7: return {16, -1, 0, 0};
    case 8: return {16, 10, 2, 0};  // 16-bit elements at most; count is u16
    case 9: return {20, -1, 0, 0};
    case 10: return {24, -1, 0, 0};
    case 11: return {16, -1, 0, 0};
    case 12: return {8, 2, 4, 0};
    case 13: return {4, 0, 4, 0};
    case 14: return {24, 16, 8, 0};
    case 15: return {16, -1, 0, 0};
    case 16: return {12, 2, 4, 0};  // ring size is u16
    case 17: return {8, 0, 4, 0};
    case 18: return {12, 0, 4, 0};
    case 19: case 20: case 22: return {4, 0, 4, 0};
    case 21: return {8, 0, 4, -1};
    case 23: case 24: case 25: case 26: case 33: case 34: case 36: return {8, -1, 0, 0};
    case 27: return {ABK_PLAYER_PARAMS, 14, ABK_PLAYER_PARAM_BYTES, 0};
    case 28: return {16, -1, 0, 0};
    case 29: return {28, -1, 0, 0};
    case 30: return {8, 0, 4, 0};
    case 31: case 32: case 35: return {12, -1, 0, 0};
    case 37: return {28, 24, 4, 0};
    case 38: return {24, 13, 12, 0};
    case 39: return {24, -1, 0, 0};
    default: return primitive >= 40 && primitive <= 51 ? BlockShape{8, -1, 0, 0} : BlockShape{0, -1, 0, 0};
  }
}

struct ImageCheck {
  const std::uint8_t* p;
  std::size_t size;
  // Length of the leading part of the image that MOD_register copies to its final place; what is
  // read after registration has to lie within it.
  std::uint32_t resident;

  // The sum is made in 64 bits, so an offset near 0xFFFFFFFF cannot wrap round and pass.
  bool InFile(std::uint64_t at, std::uint64_t bytes) const { return at + bytes <= size; }
  bool InResident(std::uint64_t at, std::uint64_t bytes) const { return at + bytes <= resident; }
  std::uint32_t R32(std::uint64_t at) const { return InFile(at, 4) ? Le32(p + at) : 0; }
  // A counted list of u32 words: its count, or false when it leaves the file.
  bool List(std::uint32_t at, std::uint32_t entryBytes, std::uint32_t* count) const {
    *count = 0;
    // Offset 0 is the header, so it stands for an absent list with no entries.
    if (at == 0) return true;
    if (!InFile(at, 4)) return false;
    *count = R32(at);
    return InFile(std::uint64_t(at) + 4, std::uint64_t(*count) * entryBytes);
  }
};

// Where a section's instance inputs lie, from its template; false when they
// do not fit the instance.
struct InputLayout {
  std::uint32_t valueAt, paramsAt, eventsAt, end;
};
// Walks the inputs in their fixed order: end watcher, value inputs, parameter receiver, event
// inputs. The last two kinds vary in length with a word count stored in the template, so each
// fixed part is checked before its count is read.
bool LayOutInputs(const std::uint8_t* tmpl, std::uint32_t size, bool watch, std::uint32_t values, bool params,
                  std::uint32_t events, InputLayout* out) {
  std::uint64_t at = ABK_INPUT_AREA;
  if (watch) at += ABK_END_WATCHER_BYTES;
  out->valueAt = std::uint32_t(at);
  at += std::uint64_t(ABK_VALUE_INPUT_BYTES) * values;
  out->paramsAt = std::uint32_t(at);
  if (params) {
    if (at + ABK_PARAM_RECEIVER_BYTES > size) return false;
    const std::uint32_t n = tmpl[at + 16];
    if (n > MOD_MAX_WORDS) return false;
    at += ABK_PARAM_RECEIVER_BYTES + 4 * n;
  }
  out->eventsAt = std::uint32_t(at);
  for (std::uint32_t e = 0; e < events; ++e) {
    if (at + ABK_EVENT_INPUT_BYTES > size) return false;
    const std::uint32_t n = tmpl[at + 24];
    if (n > MOD_MAX_WORDS) return false;
    at += ABK_EVENT_INPUT_BYTES + 4 * n;
  }
  out->end = std::uint32_t(at);
  return at <= size;
}

// Returns null for a good step, else the reason. Byte 0 is the kind and byte 1 the primitive; the
// words at 4 and 8 are source and destination for a copy, or parameter block and result offset for
// a call.
const char* CheckStep(const ImageCheck& im, const std::uint8_t* tmpl, std::uint32_t size, const std::uint8_t* step) {
  const std::uint8_t kind = step[0], prim = step[1];
  const std::uint32_t a = Le32(step + 4), b = Le32(step + 8);
  if (kind == ABK_STEP_COPY) return ModFits(size, a, 4) && ModFits(size, b, 4) ? nullptr : "a copy step leaves the instance";
  if (kind == ABK_STEP_PROGRAM) {
    // The name has to end inside the resident part, because FindProgram compares up to its
    // terminator.
    if (!im.InResident(a, 1) || !std::memchr(im.p + a, 0, im.resident - a)) return "a program name leaves the module";
    return FindProgram(reinterpret_cast<const char*>(im.p + a)) ? nullptr : "a step names an unknown program";
  }
  if (kind != ABK_STEP_CALL) return "a step of an unknown kind";
  if (prim >= ABK_PRIMITIVES) return "a step names a primitive beyond the table";
  if (b != ABK_NO_RESULT && !ModFits(size, b, 4)) return "a step's result leaves the instance";
  const BlockShape s = Shape(prim);
  if (!ModFits(size, a, s.fixed)) return "a step's parameter block leaves the instance";
  if (s.countAt >= 0) {
    // Counts come from the template, which is what a new instance's data is copied from.
    // Primitives 8 and 16 keep theirs in two bytes.
    std::int64_t n = prim == 8 || prim == 16 ? Le16(tmpl + a + std::uint32_t(s.countAt)) : tmpl[a + std::uint32_t(s.countAt)];
    // Keeps primitive 21 with a count of 0 at zero elements rather than minus one.
    n = std::max<std::int64_t>(0, n + s.countBias);
    std::uint64_t per = s.perCount;
    // With this byte at 1, the elements of primitive 8 are single bytes.
    if (prim == 8 && tmpl[a + 2] == 1) per = 1;
    // A player record with outputs carries two more words, remaining and played time.
    const std::uint64_t extra = prim == 27 && tmpl[a + ABK_PLAYER_HAS_OUTPUTS] ? 8 : 0;
    if (!ModFits(size, std::uint64_t(a) + s.fixed, std::uint64_t(n) * per + extra))
      return "a step's parameter block leaves the instance";
  }
  // Tables the primitives read lie in the module's own resident data.
  if (prim == 9) {
    const std::uint32_t table = Le32(tmpl + a), count = Le32(tmpl + a + 8);
    // One byte per weight after a 16-byte head.
    if (!im.InResident(table, 16 + std::uint64_t(count))) return "a weight table leaves the module";
  }
  if (prim == 15) {
    const std::uint32_t table = Le32(tmpl + a);
    if (!im.InResident(table, 20)) return "a lookup table leaves the module";
    // Type 1 keeps byte elements right after the 16-byte head. Other types store an offset at +16
    // to elements of two bytes for type 2 and four bytes otherwise.
    const std::uint8_t type = im.p[table];
    const std::uint32_t count = Le16(im.p + table + 2);
    if (type == 1 ? !im.InResident(table + 16, count)
                  : !im.InResident(Le32(im.p + table + 16), std::uint64_t(count) * (type == 2 ? 2 : 4)))
      return "a lookup table's elements leave the module";
  }
  return nullptr;
}

// Checks a section from the outside in: its record, its trailing offset lists, its template, then
// the inputs, players, owned slots and steps that rely on them. Each size is proved before
// anything is read through it. Returns null or the reason.
const char* CheckSection(const ImageCheck& im, std::uint32_t at, std::uint32_t bindings) {
  if (!im.InResident(at, ABK_SEC_BYTES)) return "a section record leaves the resident part";
  const std::uint8_t* r = im.p + at;
  const std::uint32_t players = r[ABK_SEC_PLAYERS], owned = r[ABK_SEC_OWNED];
  if (!im.InResident(at, ABK_SEC_BYTES + 4ull * (players + owned))) return "a section record leaves the resident part";
  if (owned > MOD_MAX_MESSAGES) return "a section owns too many message slots";
  // Binding numbers start at 1 and 0 means none, so a number equal to the count is valid.
  if (Le32(r + ABK_SEC_CLASS) > bindings) return "a section's class names no binding";
  const std::uint32_t code = Le32(r + ABK_SEC_CODE), tmplAt = Le32(r + ABK_SEC_TEMPLATE);
  const std::uint32_t size = Le32(r + ABK_SEC_INSTANCE_SIZE), backref = Le32(r + ABK_SEC_BACKREF);
  // The steps fill the space from code up to the template, so the template's offset doubles as
  // their end. Equal offsets make a section without steps.
  if (code < ABK_HEADER_BYTES || tmplAt < code || (tmplAt - code) % ABK_STEP_BYTES != 0)
    return "a section's program is not whole steps";
  if (!im.InResident(tmplAt, size) || size < ABK_INPUT_AREA) return "a section's template leaves the resident part";
  const std::uint8_t* tmpl = im.p + tmplAt;
  InputLayout layout{};
  if (!LayOutInputs(tmpl, size, r[ABK_SEC_WATCH_END] != 0, Le16(r + ABK_SEC_VALUE_INPUTS), r[ABK_SEC_PARAMS] != 0,
                    Le16(r + ABK_SEC_EVENT_INPUTS), &layout))
    return "a section's inputs do not fit its instance";
  // Construct writes this block into each new instance, so it must not overlap the inputs.
  if (backref < layout.end || !ModFits(size, backref, ABK_BACKREF_BYTES)) return "a back-reference block leaves the instance";
  // Handles in the inputs name bindings of this module.
  for (std::uint32_t v = 0; v < Le16(r + ABK_SEC_VALUE_INPUTS); ++v)
    if (Le32(tmpl + layout.valueAt + v * ABK_VALUE_INPUT_BYTES) > bindings) return "an input names no binding";
  for (std::uint32_t i = 0; i < players; ++i) {
    const std::uint32_t off = Le32(r + ABK_SEC_BYTES + 4 * i);
    // The fixed part has to fit before the parameter count inside it can be read.
    if (!ModFits(size, off, ABK_PLAYER_PARAMS)) return "a player record leaves the instance";
    const std::uint32_t params = tmpl[off + ABK_PLAYER_PARAM_COUNT], outputs = tmpl[off + ABK_PLAYER_HAS_OUTPUTS] ? 8 : 0;
    if (!ModFits(size, std::uint64_t(off) + ABK_PLAYER_PARAMS, params * ABK_PLAYER_PARAM_BYTES + outputs))
      return "a player record leaves the instance";
    const std::uint32_t list = Le32(tmpl + off + ABK_PLAYER_LIST);
    if (!im.InResident(list, 4) || !im.InResident(std::uint64_t(list) + 4, std::uint64_t(Le32(im.p + list)) * ABK_SOUND_ENTRY_BYTES))
      return "a player's sound list leaves the module";
  }
  // Offsets of the owned slots follow those of the players in the record.
  for (std::uint32_t i = 0; i < owned; ++i)
    if (!ModFits(size, Le32(r + ABK_SEC_BYTES + 4 * (players + i)), ABK_OWNED_SLOT_BYTES)) return "an owned slot leaves the instance";
  for (std::uint32_t s = code; s < tmplAt; s += ABK_STEP_BYTES)
    if (const char* why = CheckStep(im, tmpl, size, im.p + s)) return why;
  return nullptr;
}

// ---- instance inputs ----------------------------------------------------------------

void OnEnd(QormInstance*, void* user) {
  auto* n = static_cast<ModInputNode*>(user);
  std::int32_t one = 1;
  // Leaves a 1 in the watcher for the steps to find on a later run; nothing is destroyed here.
  if (ModFits(n->instance->size, n->offset + 16ull, 4)) std::memcpy(n->instance->data + n->offset + 16, &one, 4);
}

void OnValue(std::int32_t* value, void* user) {
  auto* n = static_cast<ModInputNode*>(user);
  // A null value leaves the last one in place.
  if (value && ModFits(n->instance->size, n->offset + 24ull, 4)) std::memcpy(n->instance->data + n->offset + 24, value, 4);
}

// Copies as many words as the input's count byte says, or zeroes them for a null payload. The
// count sits in live instance data that steps can write, so it is limited and checked again here.
void CopyWords(ModInstance* in, std::uint32_t countAt, std::uint32_t wordsAt, const void* payload) {
  if (!ModFits(in->size, countAt, 1)) return;
  const std::uint32_t n = std::min<std::uint32_t>(in->data[countAt], MOD_MAX_WORDS);
  if (!ModFits(in->size, wordsAt, 4ull * n)) return;
  if (payload)
    std::memcpy(in->data + wordsAt, payload, 4ull * n);
  else
    std::memset(in->data + wordsAt, 0, 4ull * n);
}

void OnParams(void* payload, void* user) {
  auto* n = static_cast<ModInputNode*>(user);
  CopyWords(n->instance, n->offset + 16, n->offset + 20, payload);
}

void OnEvent(void* payload, void* user) {
  auto* n = static_cast<ModInputNode*>(user);
  // Two events between runs leave just the later payload, as the words are overwritten.
  CopyWords(n->instance, n->offset + 24, n->offset + 28, payload);
  // Flags the arrival for the steps.
  if (ModFits(n->instance->size, n->offset + 25ull, 1)) n->instance->data[n->offset + 25] = 1;
}

QormHandle* HandleAt(ModModule* m, const std::uint8_t* at, std::uint8_t kind) {
  return ModHandleOf(m, Le32(at), kind);
}

// Runs when a message of the section's class is created, and builds the section's instance for it:
// memory, links, then listeners. If the live limit is reached or memory runs out, the message
// simply gets no instance here.
void Construct(QormInstance* message, void*, void* user) {
  auto* s = static_cast<ModSection*>(user);
  Lock lock;
  if (s->live >= s->maxLive) return;
  ModModule* m = s->module;
  const std::size_t nodes = std::size_t(s->valueInputs) + s->eventInputs;
  // One block holds the instance, its listener nodes and its data, which begins at a multiple of
  // 16 from the block's start: 250 bytes before it round up to 256.
  const std::size_t head = (sizeof(ModInstance) + sizeof(ModInputNode) * nodes + 15) & ~std::size_t(15);
  auto* block = static_cast<std::uint8_t*>(SND_alloc(head + s->instanceSize));
  if (!block) return;
  auto* in = new (block) ModInstance{};
  // Value nodes come right after the instance and event nodes after those, so freeing the instance
  // frees them too.
  in->values = reinterpret_cast<ModInputNode*>(block + sizeof(ModInstance));
  in->events = in->values + s->valueInputs;
  in->data = block + head;
  in->size = s->instanceSize;
  in->section = s;
  in->message = message;
  std::memcpy(in->data, m->base + s->codeEnd, s->instanceSize);
  // The back-reference block: section number, no addresses, not finished.
  const std::uint32_t sectionNumber = std::uint32_t(s - m->sections);
  Put32(in->data + s->backref, sectionNumber);
  Put32(in->data + s->backref + 4, 0);
  Put32(in->data + s->backref + 8, 0);
  Put32(in->data + s->backref + ABK_BACKREF_FINISHED, 0);
  in->next = s->firstLive;
  if (in->next) in->next->prev = in;
  s->firstLive = in;
  // Going in at the head keeps an instance made during a pass out of that pass; the next one runs
  // it first.
  in->updNext = g_updateList;
  if (g_updateList) g_updateList->updPrev = in;
  g_updateList = in;
  ++s->live;
  if (s->watchEnd && message) {
    // The listener's user pointer is the node itself, inside the block, so an instance must not
    // move while it is subscribed.
    in->endWatcher = ModInputNode{{nullptr, nullptr, QORM_callback(&OnEnd), &in->endWatcher}, in, ABK_INPUT_AREA};
    QORM_addReleaseListener(message, &in->endWatcher.node);
    in->endArmed = true;
  }
  for (std::uint32_t v = 0; v < s->valueInputs; ++v) {
    const std::uint32_t off = s->valueAt + v * ABK_VALUE_INPUT_BYTES;
    in->values[v] = ModInputNode{{nullptr, nullptr, QORM_callback(&OnValue), &in->values[v]}, in, off};
    // The handle is noted only when subscribing worked, and MOD_destroyInstance unsubscribes just
    // the nodes that have one.
    if (QormHandle* h = HandleAt(m, in->data + off, ABK_BIND_VARIABLE))
      if (QORM_subscribeVariableUnlocked(h, &in->values[v].node) == QORM_OK) in->values[v].handle = h;
  }
  if (s->params && message) {
    in->params = ModInputNode{{nullptr, nullptr, QORM_callback(&OnParams), &in->params}, in, s->paramsAt};
    QORM_addUpdateListener(message, &in->params.node);
    in->paramsArmed = true;
  }
  std::uint32_t off = s->eventsAt;
  for (std::uint32_t e = 0; e < s->eventInputs; ++e) {
    in->events[e] = ModInputNode{{nullptr, nullptr, QORM_callback(&OnEvent), &in->events[e]}, in, off};
    if (QormHandle* h = HandleAt(m, in->data + off, ABK_BIND_EVENT))
      if (QORM_addListener(h, &in->events[e].node) == QORM_OK) in->events[e].handle = h;
    // Event inputs differ in length, so each step adds the current input's own words, the same
    // walk as in LayOutInputs.
    off += ABK_EVENT_INPUT_BYTES + 4u * in->data[off + 24];
  }
}

// ---- running -------------------------------------------------------------------------

void Run(ModInstance* in) {
  // Runs the section's steps in order over the instance's data until they end or one sets stop.
  ModSection* s = in->section;
  ModModule* m = s->module;
  ModContext c{in, m, in->data, in->size, 0, false};
  const std::uint8_t* step = m->base + s->code;
  const std::uint8_t* end = m->base + s->codeEnd;
  // k counts steps of every kind, because s->programs is indexed by step number.
  for (int k = 0; step < end && !c.stop; step += ABK_STEP_BYTES, ++k) {
    std::uint32_t a, b;
    std::memcpy(&a, step + 4, 4);
    std::memcpy(&b, step + 8, 4);
    switch (step[0]) {
      case ABK_STEP_CALL: {
        const std::int32_t r = MOD_primitive(c, step[1], a);
        // A primitive that sets stop ends the run, and its result is not stored.
        if (!c.stop && b != ABK_NO_RESULT) ModW32(c, b, r);
        break;
      }
      case ABK_STEP_COPY: ModW32(c, b, ModR32(c, a)); break;
      default:
        // A step without a resolved program is skipped.
        if (s->programs && s->programs[k]) s->programs[k](c);
        break;
    }
  }
  // A program that took the lock and did not give it back does not keep
  // the game thread waiting.
  for (; c.lockDepth > 0; --c.lockDepth) SND_unlock();
}

void InstallHooks() {
  if (g_hooksInstalled) return;
  // Instances go before modules, as they use their module's sections and handles.
  SND_setShutdownHook(0, [] {
    MOD_stopAllInstances();
    MOD_unregisterAll();
  });
  g_hooksInstalled = true;
}

// Frees what MOD_register allocated for the module itself. Unlinking it and removing its banks is
// left to the caller, and the memory from the place function is not touched.
void FreeModule(ModModule* m) {
  for (int i = 0; i < m->sectionCount; ++i) SND_free(m->sections[i].programs);
  SND_free(m->sections);
  SND_free(m->handles);
  SND_free(m->handleKinds);
  SND_free(m->streamName);
  SND_free(m);
}

int ResolveBinding(QormHandle* h, std::uint8_t kind, const char* name, std::uint16_t moduleId, std::uint16_t nameId) {
  // The unlocked calls fit because MOD_register already holds the lock here.
  const QormName n{name, moduleId, nameId};
  switch (kind) {
    case ABK_BIND_VARIABLE: return QORM_resolveVariableUnlocked(h, n);
    case ABK_BIND_CLASS: return QORM_resolveClassUnlocked(h, n);
    default: return QORM_resolveEventUnlocked(h, n);
  }
}

// Whether the placed resident part, with the rest of the image after it,
// still passes the checks.
bool PlacedImageHolds(const std::uint8_t* memory, const std::uint8_t* image, std::uint32_t resident,
                      std::size_t size) {
  // Placed over the image itself, the image already shows every write.
  if (memory == image) return MOD_validate(image, size) == nullptr;
  // The lists that the checks read may lie beyond the resident part, so the placed bytes are laid
  // over a full copy of the image.
  std::vector<std::uint8_t> copy(image, image + size);
  std::memcpy(copy.data(), memory, resident);
  return MOD_validate(copy.data(), size) == nullptr;
}

}  // namespace

// ---- checks ------------------------------------------------------------------------------

const char* MOD_validate(const void* image, std::size_t size) {
  // Returns null when the image is sound, else the reason. The resident size is settled first,
  // since the later checks measure against it.
  const auto* p = static_cast<const std::uint8_t*>(image);
  if (!p || size < ABK_HEADER_BYTES) return "shorter than the module header";
  ImageCheck im{p, size, Le32(p + ABK_RESIDENT_SIZE)};
  if (im.resident < ABK_HEADER_BYTES || im.resident > size) return "the resident size leaves the file";
  for (std::uint32_t at : {std::uint32_t(ABK_BANK_A), std::uint32_t(ABK_BANK_B)}) {
    const std::uint32_t off = Le32(p + at), bytes = Le32(p + at + 4);
    // Banks lie after the resident part and cannot be empty; an offset of 0 means the module has
    // none.
    if (off && (off < im.resident || !im.InFile(off, bytes) || bytes == 0)) return "a bank leaves the file";
  }
  std::uint32_t n = 0;
  const std::uint32_t imports = Le32(p + ABK_IMPORTS);
  if (!im.List(imports, 4, &n)) return "the import list leaves the file";
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t o = im.R32(imports + 4 + 4ull * i);
    // An import names a resident word that holds a primitive number.
    if (!im.InResident(o, 4) || Le32(p + o) >= ABK_PRIMITIVES) return "an import leaves the resident part or the table";
  }
  const std::uint32_t relocs = Le32(p + ABK_RELOCATIONS);
  if (!im.List(relocs, 4, &n)) return "the relocation list leaves the file";
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t o = im.R32(relocs + 4 + 4ull * i);
    // A relocation names a resident word whose value is itself a resident offset.
    if (!im.InResident(o, 4) || Le32(p + o) >= im.resident) return "a relocation leaves the resident part";
  }
  const std::uint32_t binds = Le32(p + ABK_BINDINGS);
  std::uint32_t bindings = 0;
  if (!im.List(binds, ABK_BINDING_BYTES, &bindings)) return "the binding list leaves the file";
  for (std::uint32_t i = 0; i < bindings; ++i) {
    const std::uint8_t* e = p + binds + 4 + ABK_BINDING_BYTES * i;
    const std::uint32_t dest = Le32(e), name = Le32(e + 4);
    if (!im.InResident(dest, ABK_HANDLE_BYTES)) return "a binding's destination leaves the resident part";
    if (e[8] > ABK_BIND_EVENT) return "a binding of an unknown kind";
    // A name record is two 16-bit ids and a terminated string, hence at least five bytes.
    if (!im.InFile(name, 5) || !std::memchr(p + name + 4, 0, size - name - 4)) return "a name record is not terminated";
  }
  std::uint32_t at = Le32(p + ABK_FIRST_SECTION);
  for (std::uint32_t s = 0; s < Le16(p + ABK_SECTION_COUNT); ++s) {
    if (const char* why = CheckSection(im, at, bindings)) return why;
    // Section records follow one another and vary in length; these counts are read only after
    // CheckSection has accepted the record.
    at += ABK_SEC_BYTES + 4u * (p[at + ABK_SEC_PLAYERS] + p[at + ABK_SEC_OWNED]);
  }
  return nullptr;
}

// An existing name gets the new program, but modules registered earlier keep the pointer they
// looked up. Fails for names over 31 characters and when the table is full.
bool MOD_registerProgram(const char* name, ModProgram program) {
  if (!name || !program || std::strlen(name) >= sizeof g_programs[0].name) return false;
  for (int i = 0; i < g_programCount; ++i)
    if (std::strcmp(g_programs[i].name, name) == 0) {
      g_programs[i].program = program;
      return true;
    }
  if (g_programCount >= kMaxPrograms) return false;
  std::strcpy(g_programs[g_programCount].name, name);
  g_programs[g_programCount++].program = program;
  return true;
}

std::int32_t MOD_read(const ModContext& c, std::uint32_t offset) { return ModR32(c, offset); }
void MOD_write(ModContext& c, std::uint32_t offset, std::int32_t value) { ModW32(c, offset, value); }
std::int32_t MOD_call(ModContext& c, int primitive, std::uint32_t block) {
  // Once stop is set, further calls from a program do nothing and return 0.
  return c.stop ? 0 : MOD_primitive(c, primitive, block);
}

// Runs a primitive on a plain buffer, with no instance or module in the context.
std::int32_t MOD_callBare(int primitive, std::uint8_t* data, std::uint32_t size, std::uint32_t block) {
  ModContext c{nullptr, nullptr, data, size, 0, false};
  Lock lock;
  const std::int32_t r = MOD_primitive(c, primitive, block);
  // Gives back locks the primitive took and kept, so that only this function's own is left to
  // release.
  for (; c.lockDepth > 0; --c.lockDepth) SND_unlock();
  return r;
}

float MOD_updatePeriodMs() {
  const float p = SND_engine().active.updatePeriodMs;
  return p > 0 ? p : 20.0f;
}

// ---- registration ---------------------------------------------------------------------------

int MOD_register(const void* image, std::size_t size, const char* streamName, std::uint32_t streamArg,
                 ModPlaceFn place, void* user) {
  // Works in this order: validate, add the banks, place the resident part, allocate, resolve
  // names, write ids and handles, check again, then link the module and subscribe its sections.
  // Failures come before the linking, so undoing them takes no list work. Returns a positive id or
  // a negative error.
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  if (MOD_validate(image, size)) return MOD_ERR_IMAGE;
  const auto* p = static_cast<const std::uint8_t*>(image);
  const std::uint32_t resident = Le32(p + ABK_RESIDENT_SIZE);
  const std::uint32_t aAt = Le32(p + ABK_BANK_A), aSize = aAt ? Le32(p + ABK_BANK_A_SIZE) : 0;
  const std::uint32_t bAt = Le32(p + ABK_BANK_B), bSize = bAt ? Le32(p + ABK_BANK_B_SIZE) : 0;
  // The id is used up even if a later stage fails.
  const std::int32_t id = g_nextId;
  g_nextId = g_nextId == 0x7FFFFFFF ? 1 : g_nextId + 1;
  int slotA = -1, slotB = -1;
  if (aAt) {
    const int r = BANK_add(&slotA, p + aAt, aSize);
    if (r < 0) return r;
  }
  if (bAt) {
    const int r = BANK_add(&slotB, p + bAt, bSize);
    if (r < 0) {
      if (slotA >= 0) BANK_remove(slotA);
      return r;
    }
  }
  // The placed block holds the resident part, then bank A, then bank B. With 4096, 1000 and 500
  // bytes it asks for 5596 and puts the banks at 4096 and 5096.
  const std::size_t total = std::size_t(resident) + aSize + bSize;
  auto* memory = static_cast<std::uint8_t*>(place ? place(image, total, Le32(p + ABK_ALIGNMENT), user) : nullptr);
  auto undoBanks = [&] {
    if (slotA >= 0) BANK_remove(slotA);
    if (slotB >= 0) BANK_remove(slotB);
  };
  if (!memory) {
    undoBanks();
    return SND_ERR_ALLOC;
  }
  // The place function may return the image's own address; nothing is copied then and the banks
  // stay where they were added.
  if (memory != p) {
    // memmove, because the new place may overlap the image.
    std::memmove(memory, p, resident);
    if (slotA >= 0) BANK_move(memory + resident, slotA);
    if (slotB >= 0) BANK_move(memory + resident + aSize, slotB);
  }

  const std::uint32_t binds = Le32(p + ABK_BINDINGS);
  const std::uint32_t bindings = binds ? Le32(p + binds) : 0;
  const int sections = Le16(p + ABK_SECTION_COUNT);
  auto* m = static_cast<ModModule*>(SND_alloc(sizeof(ModModule)));
  // The extra element means that a module without bindings still asks for a non-empty block.
  auto* handles = static_cast<QormHandle*>(SND_alloc(sizeof(QormHandle) * (bindings + 1)));
  auto* recs = static_cast<ModSection*>(SND_alloc(sizeof(ModSection) * std::size_t(sections + 1)));
  auto* kinds = static_cast<std::uint8_t*>(SND_alloc(bindings + 1));
  if (!m || !handles || !recs || !kinds) {
    SND_free(m);
    SND_free(handles);
    SND_free(recs);
    SND_free(kinds);
    undoBanks();
    return SND_ERR_ALLOC;
  }
  *m = ModModule{id, memory, resident, slotA, slotB, nullptr, streamArg, handles, bindings, recs, sections, nullptr, nullptr};
  m->handleKinds = kinds;
  // Cleared this early because FreeModule reads each section's programs pointer, even on the
  // failure path below.
  for (int k = 0; k < sections; ++k) recs[k] = ModSection{};
  for (std::uint32_t i = 0; i < bindings; ++i) {
    handles[i] = QormHandle{};
    // Kept separately because the binding list need not lie in the resident part.
    kinds[i] = p[binds + 4 + ABK_BINDING_BYTES * i + 8];
  }
  if (streamName && *streamName) {
    const std::size_t n = std::strlen(streamName) + 1;
    // If this allocation fails, registration goes on without a stream name, and the stream service
    // passes over players that have no file.
    if ((m->streamName = static_cast<char*>(SND_alloc(n)))) std::memcpy(m->streamName, streamName, n);
  }
  InstallHooks();
  Lock lock;
  // Imports and relocations need no patching: steps name their primitives
  // and every table is an offset into the resident part. Bindings fill
  // the module's handle table; the stored handle names its entry. Every
  // name is resolved before anything is written (a write may land on a
  // name record when the image is placed in place).
  for (std::uint32_t i = 0; i < bindings; ++i) {
    const std::uint8_t* e = p + binds + 4 + ABK_BINDING_BYTES * i;
    const std::uint32_t name = Le32(e + 4);
    ResolveBinding(&handles[i], e[8], reinterpret_cast<const char*>(p + name + 4), Le16(p + name), Le16(p + name + 2));
  }
  // Destinations are copied out first, since a handle written in place could land on the binding
  // list itself.
  std::vector<std::uint32_t> dests(bindings);
  for (std::uint32_t i = 0; i < bindings; ++i) dests[i] = Le32(p + binds + 4 + ABK_BINDING_BYTES * i);
  // The written header fields and handles, then the player records' module
  // ids. A write may land on a record the checks read (a binding's
  // destination inside a section record, say): the placed part is checked
  // again after each round, so that nothing below reads what was not checked.
  Put32(memory + ABK_MODULE_ID, std::uint32_t(id));
  Put32(memory + ABK_BANK_A_SLOT, std::uint32_t(slotA));
  Put32(memory + ABK_BANK_B_SLOT, std::uint32_t(slotB));
  Put32(memory + ABK_STREAM_NAME, m->streamName ? 1 : 0);
  Put32(memory + ABK_STREAM_ARG, streamArg);
  for (std::uint32_t i = 0; i < bindings; ++i) {
    // Stored as number plus one, so that 0 can mean no binding.
    Put32(memory + dests[i], i + 1);
    Put32(memory + dests[i] + 4, std::uint32_t(handles[i].id));
  }
  bool placedOk = PlacedImageHolds(memory, p, resident, size);
  for (std::uint32_t at = Le32(memory + ABK_FIRST_SECTION), k = 0; placedOk && k < std::uint32_t(sections); ++k) {
    const std::uint8_t* r = memory + at;
    for (int i = 0; i < r[ABK_SEC_PLAYERS]; ++i)
      Put32(memory + Le32(r + ABK_SEC_TEMPLATE) + Le32(r + ABK_SEC_BYTES + 4 * i) + ABK_PLAYER_MODULE,
            std::uint32_t(id));
    at += ABK_SEC_BYTES + 4u * (r[ABK_SEC_PLAYERS] + r[ABK_SEC_OWNED]);
  }
  // The records below are read from the placed part: its header must
  // still name the same sections.
  placedOk = placedOk && Le16(memory + ABK_SECTION_COUNT) == sections &&
             Le32(memory + ABK_FIRST_SECTION) == Le32(p + ABK_FIRST_SECTION);
  // The module is not in g_modules yet, so freeing it and removing the banks undoes the
  // registration.
  if (!placedOk || !PlacedImageHolds(memory, p, resident, size)) {
    FreeModule(m);
    undoBanks();
    return MOD_ERR_IMAGE;
  }
  const bool wasEmpty = g_modules == nullptr;
  m->next = g_modules;
  if (g_modules) g_modules->prev = m;
  g_modules = m;
  std::uint32_t at = Le32(memory + ABK_FIRST_SECTION);
  for (int k = 0; k < sections; ++k) {
    const std::uint8_t* r = memory + at;
    ModSection& s = recs[k];
    s = ModSection{};
    s.module = m;
    s.record = at;
    s.code = Le32(r + ABK_SEC_CODE);
    // The template starts where the steps end, so this one offset serves as both.
    s.codeEnd = Le32(r + ABK_SEC_TEMPLATE);
    s.instanceSize = Le32(r + ABK_SEC_INSTANCE_SIZE);
    s.backref = Le32(r + ABK_SEC_BACKREF);
    s.valueInputs = Le16(r + ABK_SEC_VALUE_INPUTS);
    s.eventInputs = Le16(r + ABK_SEC_EVENT_INPUTS);
    s.players = r[ABK_SEC_PLAYERS];
    s.watchEnd = r[ABK_SEC_WATCH_END];
    s.params = r[ABK_SEC_PARAMS];
    s.owned = r[ABK_SEC_OWNED];
    // Read as signed: 0xFFFF becomes -1, which lets Construct make no instance.
    s.maxLive = std::int16_t(Le16(r + ABK_SEC_MAX_LIVE));
    s.classBinding = Le32(r + ABK_SEC_CLASS);
    InputLayout layout{};
    // The result needs no test, as the same layout has just passed PlacedImageHolds.
    LayOutInputs(memory + s.codeEnd, s.instanceSize, s.watchEnd, s.valueInputs, s.params, s.eventInputs, &layout);
    s.valueAt = layout.valueAt;
    s.paramsAt = layout.paramsAt;
    s.eventsAt = layout.eventsAt;
    const std::uint32_t steps = (s.codeEnd - s.code) / ABK_STEP_BYTES;
    for (std::uint32_t i = 0; i < steps; ++i) {
      const std::uint8_t* st = memory + s.code + i * ABK_STEP_BYTES;
      if (st[0] != ABK_STEP_PROGRAM) continue;
      // Made only for sections that have program steps, with one slot per step: in five steps with
      // a program at index 3, the other four slots stay null.
      if (!s.programs && (s.programs = static_cast<ModProgram*>(SND_alloc(sizeof(ModProgram) * steps))))
        std::fill(s.programs, s.programs + steps, nullptr);
      if (s.programs) s.programs[i] = FindProgram(reinterpret_cast<const char*>(memory + Le32(st + 4)));
    }
    // The listener carries a pointer into the sections array, so that array has to stay put until
    // the module is unregistered.
    s.subscription = QormListener{nullptr, nullptr, QORM_callback(&Construct), &s};
    if (QormHandle* h = ModHandleOf(m, s.classBinding, ABK_BIND_CLASS))
      s.subscribed = QORM_addListener(h, &s.subscription) == QORM_OK;
    at += ABK_SEC_BYTES + 4u * (s.players + s.owned);
  }
  // The runner is installed with the first module and removed with the last.
  if (wasEmpty) SND_addRamp(&MOD_runInstances);
  return id;
}

// Takes the instance off both lists, then detaches its listeners, stops its players, releases its
// messages and frees the block. Listeners go before the memory because their nodes lie inside it.
void MOD_destroyInstance(ModInstance* in) {
  ModSection* s = in->section;
  ModModule* m = s->module;
  if (in->prev)
    in->prev->next = in->next;
  else
    s->firstLive = in->next;
  if (in->next) in->next->prev = in->prev;
  if (in->updPrev)
    in->updPrev->updNext = in->updNext;
  else
    g_updateList = in->updNext;
  if (in->updNext) in->updNext->updPrev = in->updPrev;
  // The armed flags limit removal to listeners that Construct really added.
  if (in->endArmed) QORM_removeReleaseListener(in->message, &in->endWatcher.node);
  if (in->paramsArmed) QORM_removeUpdateListener(in->message, &in->params.node);
  for (std::uint32_t v = 0; v < s->valueInputs; ++v)
    if (QormHandle* h = in->values[v].handle) QORM_unsubscribeVariable(h, &in->values[v].node);
  for (std::uint32_t e = 0; e < s->eventInputs; ++e)
    if (QormHandle* h = in->events[e].handle) QORM_removeListener(h, &in->events[e].node);
  ModContext c{in, m, in->data, in->size, 0, false};
  const std::uint8_t* r = m->base + s->record;
  // Done while the data is still there, since the player records in it hold the handles of what is
  // playing.
  for (int i = 0; i < s->players; ++i) MODPLAYER_stop(c, Le32(r + ABK_SEC_BYTES + 4 * i));
  for (QormInstance*& message : in->messages)
    if (message) {
      QORM_releaseInstanceUnlocked(message);
      message = nullptr;
    }
  // Makes room under the section's live limit for another instance.
  --s->live;
  // Called by hand because the instance was built with placement new in engine memory.
  in->~ModInstance();
  SND_free(in);
}

int MOD_unregister(std::int32_t id) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  ModModule* m = g_modules;
  while (m && m->id != id) m = m->next;
  if (!m) return SND_ERR_HANDLE;
  for (int k = 0; k < m->sectionCount; ++k) {
    ModSection& s = m->sections[k];
    // Unsubscribing first keeps Construct from adding instances while the loop below empties the
    // section. The binding number starts at 1, hence the minus one.
    if (s.subscribed) QORM_removeListener(&m->handles[s.classBinding - 1], &s.subscription);
    s.subscribed = false;
    // Ends because each MOD_destroyInstance moves firstLive on to the next instance.
    while (s.firstLive) {
      Put32(s.firstLive->data + s.backref + ABK_BACKREF_FINISHED, 1);
      MOD_destroyInstance(s.firstLive);
    }
  }
  // Banks go after the instances, whose players have by then stopped the sounds they played from
  // them.
  if (m->bankSlotA >= 0) BANK_remove(m->bankSlotA);
  if (m->bankSlotB >= 0) BANK_remove(m->bankSlotB);
  if (m->prev)
    m->prev->next = m->next;
  else
    g_modules = m->next;
  if (m->next) m->next->prev = m->prev;
  FreeModule(m);
  if (!g_modules) SND_removeRamp(&MOD_runInstances);
  return 0;
}

int MOD_unregisterAll() {
  // MOD_unregister takes the lock again inside this one, so the lock has to allow nesting.
  Lock lock;
  while (g_modules) MOD_unregister(g_modules->id);
  return 0;
}

// Modules stay registered and subscribed, so new messages can still create instances afterwards.
int MOD_stopAllInstances() {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  while (g_updateList) MOD_destroyInstance(g_updateList);
  return 0;
}

void MOD_runInstances() {
  Lock lock;
  // The stream service has released the lock halfway through queueing, so this pass is counted for
  // MOD_catchUp instead of run.
  if (g_inService) {
    ++g_missedRuns;
    return;
  }
  for (ModInstance* in = g_updateList; in;) {
    // Read before Run, so the walk does not need the instance afterwards.
    ModInstance* next = in->updNext;
    Run(in);
    in = next;
  }
}

void MOD_setInService(bool inService) {
  Lock lock;
  g_inService = inService;
}

void MOD_catchUp() {
  int runs;
  {
    Lock lock;
    // The count is taken and cleared in one locked step, so a pass missed from now on is counted
    // afresh.
    runs = g_missedRuns;
    g_missedRuns = 0;
  }
  // Each missed pass is run separately, three for three, so work that advances once per run keeps
  // pace. The lock is released between passes.
  for (int i = 0; i < runs; ++i) MOD_runInstances();
}

bool MOD_info(std::int32_t id, ModInfo* out) {
  // Leaves out untouched when no module has the id.
  Lock lock;
  for (ModModule* m = g_modules; m; m = m->next)
    if (m->id == id) {
      *out = ModInfo{m->bankSlotA, m->bankSlotB, m->streamName, m->streamArg};
      return true;
    }
  return false;
}

int MOD_liveInstances() {
  Lock lock;
  int n = 0;
  for (ModInstance* in = g_updateList; in; in = in->updNext) ++n;
  return n;
}

bool MOD_runnerActive() { return SND_hasRamp(&MOD_runInstances); }

// Lets a test start close to 0x7FFFFFFF to reach the wrap in MOD_register.
void MOD_setNextIdForTesting(std::int32_t next) { g_nextId = next; }
