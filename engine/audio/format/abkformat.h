#pragma once
// The code-module image (".abk") shared by the engine's module linker and
// the module builder: the header, the link tables, the handler-section
// records, the player records and the step programs that stand where the
// sections' code stands. All fields are little-endian.
//
// A section's "code" (from its code offset up to its template) is a step
// program, never machine code: 12-byte steps that name one of the engine's
// primitives and the offset of its parameter block inside the instance, or
// copy one 32-bit word inside the instance, or call a program that the
// engine registered by name. The engine checks every step before the module
// is placed.
#include <cstdint>

// Header fields.
enum : std::uint32_t {
  ABK_SECTION_COUNT = 0x0A,  // u16
  ABK_ALIGNMENT = 0x14,
  ABK_RESIDENT_SIZE = 0x18,
  ABK_FIRST_SECTION = 0x1C,
  ABK_BANK_A = 0x20,
  ABK_BANK_A_SIZE = 0x24,
  ABK_BANK_B = 0x28,
  ABK_BANK_B_SIZE = 0x2C,
  ABK_IMPORTS = 0x30,
  ABK_RELOCATIONS = 0x34,
  ABK_BINDINGS = 0x38,
  ABK_MODULE_ID = 0x3C,
  ABK_BANK_A_SLOT = 0x40,
  ABK_BANK_B_SLOT = 0x44,
  ABK_STREAM_NAME = 0x48,
  ABK_STREAM_ARG = 0x4C,
  ABK_NEXT = 0x50,
  ABK_PREVIOUS = 0x54,
  ABK_HEADER_BYTES = 0x58,
};

// Name binding entry: destination, name record offset, kind, 3 bytes.
constexpr std::uint32_t ABK_BINDING_BYTES = 12;
enum : std::uint8_t { ABK_BIND_VARIABLE = 0, ABK_BIND_CLASS = 1, ABK_BIND_EVENT = 2 };

// Handler-section record.
enum : std::uint32_t {
  ABK_SEC_CLASS = 0x04,  // 2-word handle
  ABK_SEC_NODE = 0x0C,
  ABK_SEC_LIVE = 0x1C,            // u16
  ABK_SEC_MAX_LIVE = 0x1E,        // i16
  ABK_SEC_VALUE_INPUTS = 0x20,    // u16
  ABK_SEC_EVENT_INPUTS = 0x22,    // u16
  ABK_SEC_PLAYERS = 0x24,         // u8
  ABK_SEC_WATCH_END = 0x25,       // u8
  ABK_SEC_PARAMS = 0x26,          // u8
  ABK_SEC_OWNED = 0x27,           // u8
  ABK_SEC_CODE = 0x28,
  ABK_SEC_TEMPLATE = 0x2C,
  ABK_SEC_INSTANCE_SIZE = 0x30,
  ABK_SEC_BACKREF = 0x34,
  ABK_SEC_FIRST_LIVE = 0x38,
  ABK_SEC_BYTES = 0x3C,  // then 4 x (players + owned)
};

// A 2-word handle as stored in a module: word 0 is the binding's number
// (1 upward) in the module's binding table, 0 for none; word 1 is -3.
constexpr std::uint32_t ABK_HANDLE_BYTES = 8;

// Instance layout: the instance begins with its list links and update
// node (24 bytes the engine does not keep there), then the input area.
enum : std::uint32_t {
  ABK_INPUT_AREA = 24,
  ABK_END_WATCHER_BYTES = 20,   // node, then the end flag at +16
  ABK_VALUE_INPUT_BYTES = 28,   // handle, node, value at +24
  ABK_PARAM_RECEIVER_BYTES = 20,  // node, u8 word count at +16, words at +20
  ABK_EVENT_INPUT_BYTES = 28,   // handle, node, u8 count +24, u8 received +25, words at +28
  ABK_BACKREF_BYTES = 16,       // section, instance, message instance, finished at +12
  ABK_BACKREF_FINISHED = 12,
  ABK_OWNED_SLOT_BYTES = 8,     // handle-sized; word 1 is the message instance
};

// Player record.
enum : std::uint32_t {
  ABK_PLAYER_MODULE = 0x00,
  ABK_PLAYER_LIST = 0x04,      // offset in the resident part of {u32 count, entries}
  ABK_PLAYER_HANDLE = 0x08,
  ABK_PLAYER_STATE = 0x0C,
  ABK_PLAYER_PREVIOUS = 0x0D,
  ABK_PLAYER_PARAM_COUNT = 0x0E,
  ABK_PLAYER_HAS_OUTPUTS = 0x0F,
  ABK_PLAYER_KIND = 0x10,      // i8, -1 idle
  ABK_PLAYER_SELECTOR = 0x14,
  ABK_PLAYER_CONTROL = 0x18,
  ABK_PLAYER_PARAMS = 0x1C,    // 12 bytes each: u8 index, 3, last, input
  ABK_PLAYER_PARAM_BYTES = 12,
  ABK_SOUND_ENTRY_BYTES = 12,
};

// Steps.
constexpr std::uint32_t ABK_STEP_BYTES = 12;
enum : std::uint8_t {
  // u8 primitive; a = block offset in the instance; b = where the result
  // goes in the instance, or ABK_NO_RESULT.
  ABK_STEP_CALL = 0,
  // a = source offset, b = destination offset (32-bit words).
  ABK_STEP_COPY = 1,
  // a = offset in the resident part of the zero-terminated name of a
  // program the engine registered.
  ABK_STEP_PROGRAM = 2,
};
constexpr std::uint32_t ABK_NO_RESULT = 0xFFFFFFFFu;
constexpr int ABK_PRIMITIVES = 54;

// The Qorm names of every module in the catalogue carry this module id.
constexpr std::uint16_t ABK_CATALOGUE_MODULE = 28024;
