#pragma once
// What the module linker, its primitives and the module players share (not
// for other modules): the engine-side records of modules, sections and
// instances, and bounded access to an instance's bytes.
#include <cstdint>
#include <cstring>

#include "engine/audio/module.h"
#include "engine/audio/qorm.h"

struct ModModule;
struct ModSection;
struct ModInstance;

// A listener of an instance input, and where its data go in the instance.
struct ModInputNode {
  QormListener node;
  ModInstance* instance;
  std::uint32_t offset;
  // The handle the node was subscribed on (the instance's own copy of the
  // handle word may have been rewritten by its program since).
  QormHandle* handle = nullptr;
};

// Message instances a module instance created (primitive 38) or owns.
constexpr int MOD_MAX_MESSAGES = 16;
// Words an event input or a parameter receiver takes at most; every payload
// the engine hands over holds at least this many.
constexpr int MOD_MAX_WORDS = 16;

struct ModInstance {
  ModInstance *next, *prev;        // the section's live instances
  ModInstance *updNext, *updPrev;  // the update list
  ModSection* section;
  QormInstance* message;  // the class instance that created it
  ModInputNode endWatcher, params;
  bool endArmed, paramsArmed;
  bool destroyed;
  ModInputNode* values;  // section->valueInputs
  ModInputNode* events;  // section->eventInputs
  QormInstance* messages[MOD_MAX_MESSAGES];
  std::uint8_t* data;
  std::uint32_t size;
};

struct ModSection {
  ModModule* module;
  std::uint32_t record;  // offset of the record in the resident part
  std::uint32_t code, codeEnd, instanceSize, backref;
  std::uint16_t valueInputs, eventInputs;
  std::uint8_t players, watchEnd, params, owned;
  std::int16_t maxLive;
  std::uint16_t live;
  std::uint32_t classBinding;  // 1-based binding number of the class handle, 0 none
  std::uint32_t valueAt, paramsAt, eventsAt;  // input offsets in an instance
  QormListener subscription;
  bool subscribed;
  ModInstance* firstLive;
  ModProgram* programs;  // per step: the registered program of a program step
};

struct ModModule {
  std::int32_t id;
  std::uint8_t* base;  // the placed resident part
  std::uint32_t residentSize;
  int bankSlotA, bankSlotB;
  char* streamName;
  std::uint32_t streamArg;
  QormHandle* handles;
  std::uint32_t handleCount;
  ModSection* sections;
  int sectionCount;
  ModModule *next, *prev;
  // The binding kind of each handle: an input, a step or a section uses a
  // handle only as the kind it expects.
  std::uint8_t* handleKinds;
};

struct ModContext {
  ModInstance* instance;  // null for a bare block
  ModModule* module;
  std::uint8_t* data;
  std::uint32_t size;
  int lockDepth;  // primitive 52 minus 53 in this run
  bool stop;      // the instance was destroyed: nothing more runs on it
};

inline bool ModFits(std::uint32_t size, std::uint64_t offset, std::uint64_t bytes) {
  return offset + bytes <= size;
}
inline std::int32_t ModR32(const ModContext& c, std::uint64_t at) {
  if (!ModFits(c.size, at, 4)) return 0;
  std::int32_t v;
  std::memcpy(&v, c.data + at, 4);
  return v;
}
inline void ModW32(ModContext& c, std::uint64_t at, std::int32_t v) {
  if (ModFits(c.size, at, 4)) std::memcpy(c.data + at, &v, 4);
}
inline float ModRF(const ModContext& c, std::uint64_t at) {
  if (!ModFits(c.size, at, 4)) return 0.0f;
  float v;
  std::memcpy(&v, c.data + at, 4);
  return v;
}
inline void ModWF(ModContext& c, std::uint64_t at, float v) {
  if (ModFits(c.size, at, 4)) std::memcpy(c.data + at, &v, 4);
}
inline std::uint8_t ModR8(const ModContext& c, std::uint64_t at) { return ModFits(c.size, at, 1) ? c.data[at] : 0; }
inline void ModW8(ModContext& c, std::uint64_t at, std::uint8_t v) {
  if (ModFits(c.size, at, 1)) c.data[at] = v;
}
inline std::uint16_t ModR16(const ModContext& c, std::uint64_t at) {
  return ModFits(c.size, at, 2) ? std::uint16_t(c.data[at] | c.data[at + 1] << 8) : 0;
}
inline void ModW16(ModContext& c, std::uint64_t at, std::uint16_t v) {
  if (!ModFits(c.size, at, 2)) return;
  c.data[at] = std::uint8_t(v);
  c.data[at + 1] = std::uint8_t(v >> 8);
}
// A word of the module's resident part (tables, sound lists); 0 outside.
inline std::uint32_t ModResident32(const ModModule* m, std::uint64_t at) {
  if (!m || !ModFits(m->residentSize, at, 4)) return 0;
  std::uint32_t v;
  std::memcpy(&v, m->base + at, 4);
  return v;
}
// The module's handle of binding kind `kind` a stored 2-word handle names;
// null for none or for a handle of another kind.
inline QormHandle* ModHandleOf(const ModModule* m, std::uint32_t n, std::uint8_t kind) {
  return m && n >= 1 && n <= m->handleCount && m->handleKinds[n - 1] == kind ? &m->handles[n - 1] : nullptr;
}
inline QormHandle* ModHandle(const ModContext& c, std::uint64_t at, std::uint8_t kind) {
  return ModHandleOf(c.module, std::uint32_t(ModR32(c, at)), kind);
}

// Runs one primitive; defined with the table.
std::int32_t MOD_primitive(ModContext& c, int primitive, std::uint32_t block);
// Destroys an instance (unlink, unsubscribe, stop players, release owned
// messages, free); under the engine lock.
void MOD_destroyInstance(ModInstance* instance);
float MOD_updatePeriodMs();

// Players (modplayer.cpp): control, and the stop of a running player when
// its instance goes.
std::int32_t MODPLAYER_control(ModContext& c, std::uint32_t record);
void MODPLAYER_stop(ModContext& c, std::uint32_t record);
// Stream-player parameter setters 40..51: {handle, value}.
std::int32_t MODPLAYER_streamParam(int index, std::int32_t handle, std::int32_t value);
