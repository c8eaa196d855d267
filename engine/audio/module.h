#pragma once
// Code modules: ".abk" images whose sample banks are registered, whose names
// are bound to the message system and whose handler sections are subscribed
// to their message classes. Each class instance the game creates gets an
// instance of every section listening to that class; its step program runs
// once per update period through the engine's 54 primitives until it asks
// to be destroyed.
//
// Nothing in an image is ever executed: a section's program is data that
// this interpreter walks, every step and every offset is checked before the
// module is placed, and every read and write of an instance stays inside it.
#include <cstddef>
#include <cstdint>

#include "engine/audio/format/abkformat.h"

// The placement callback: memory for `total` bytes at `alignment`, or null.
using ModPlaceFn = void* (*)(const void* image, std::size_t total, std::uint32_t alignment, void* user);

// A refused image (a table, offset, step or size that does not hold).
constexpr int MOD_ERR_IMAGE = -8;

// Registers an image of `size` bytes: module id (1..2^31-1), -10 not
// running, -6 placement failed, MOD_ERR_IMAGE, or the bank registration's
// error. The image is only read; the placed memory is the caller's until
// MOD_unregister.
int MOD_register(const void* image, std::size_t size, const char* streamName, std::uint32_t streamArg,
                 ModPlaceFn place, void* user);
int MOD_unregister(std::int32_t id);
int MOD_unregisterAll();
int MOD_stopAllInstances();
// Runs every live instance's program once (the update clock's ramp).
void MOD_runInstances();

// Why an image would be refused, or null; no engine needed.
const char* MOD_validate(const void* image, std::size_t size);

// Programs written in C++ for fixed behaviours, reached from a step by
// name; a module naming an unknown program is refused.
struct ModContext;
using ModProgram = void (*)(ModContext& context);
bool MOD_registerProgram(const char* name, ModProgram program);
// Inside a program: the instance's words and the primitives.
std::int32_t MOD_read(const ModContext& context, std::uint32_t offset);
void MOD_write(ModContext& context, std::uint32_t offset, std::int32_t value);
std::int32_t MOD_call(ModContext& context, int primitive, std::uint32_t block);

// Module facts the players and the sound-effect system read.
struct ModInfo {
  int bankSlotA, bankSlotB;
  const char* streamName;  // null without one
  std::uint32_t streamArg;
};
bool MOD_info(std::int32_t id, ModInfo* out);
int MOD_liveInstances();
bool MOD_runnerActive();
// The stream-player service runs with this set; instance runs meanwhile
// are counted and made up by MOD_catchUp.
void MOD_setInService(bool inService);
void MOD_catchUp();
// Restarts the module ids at `next` (tests of the wrap).
void MOD_setNextIdForTesting(std::int32_t next);

// One primitive on a bare block of instance bytes, for tests: `data` of
// `size` bytes stands for an instance of no section.
std::int32_t MOD_callBare(int primitive, std::uint8_t* data, std::uint32_t size, std::uint32_t block);
