#pragma once
// The scripts file and its decision trees. "script.bin" is kept packed; its
// unpacked form holds N script records (name index, situation, key and the
// serialized item tree) and M names. The descriptor table lists the records;
// a descriptor's tree is built on demand into a bounded tree area, one tree
// at a time. Float lists of a shot pack's ".pc.set" members are read here
// too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kScriptMaxDescriptors = 80;
constexpr std::size_t kScriptTreeBytes = 62464;
// Nesting deeper than this is refused as a damaged tree.
constexpr int kScriptTreeMaxDepth = 64;
constexpr int kScriptPathMax = 32;
constexpr std::size_t kPcSetMaxChars = 2047;
constexpr int kPcSetMaxNumbers = 256;

struct ScriptDescriptor {
    std::int32_t offset = 0;  // of its record in the unpacked file
    std::int32_t nameIndex = 0;
    std::int32_t topCount = 0;
    std::int32_t size = 0;  // header + body
    std::int32_t situation = 0;
    std::int32_t key = 0;
    std::int32_t useCount = 0;

    const char* GetName() const;
    std::int32_t GetSituation() const { return situation; }
    std::int32_t GetKey() const { return key; }
    std::int32_t GetUseCount() const { return useCount; }
    struct ScriptTree* GetTree();
};

// One node of a tree. Data references point at the record's words inside
// the scripts buffer: a shot's name index is negated there while a weighted
// choice holds it as used.
struct ScriptItem {
    std::uint8_t* command = nullptr;     // type, value, a, b (16 bits each)
    std::uint8_t* transition = nullptr;  // kind, length, value, reserved
    std::uint8_t* shot = nullptr;        // name index, first frame, last frame, value
    std::int32_t shotOrdinal = 0;
    std::uint8_t* selector = nullptr;    // value (32), child count (32)
    std::int32_t kind = 0;
    ScriptItem** children = nullptr;
    std::int32_t childCount = 0;

    bool IsSelector() const { return !command && !transition && !shot; }
    std::int32_t Value() const;
    // Shot fields.
    std::int16_t ShotIndex() const;
    void SetShotIndex(std::int16_t index);
    std::int16_t FirstFrame() const;
    std::int16_t LastFrame() const;
    // Transition and command fields (16-bit words 0..3).
    std::int16_t Word(int i) const;
};

struct ScriptTree {
    std::int32_t situation = 0, key = 0, reserved = 0, topCount = 0;
    ScriptItem* path[kScriptPathMax] = {};
    std::int32_t pathCount = 0;
    ScriptItem** top = nullptr;
    std::int32_t variant = 0;  // the record's reserved value
};

// The selector kind of an opcode 100..118, -1 for another opcode.
std::int32_t SCRIPT_selectorKind(std::uint32_t opcode);

namespace ScriptTable {
// Makes the table from the packed scripts file (null or unpacked data: no
// descriptors). Nothing when the table exists.
void Create(const void* packed, std::size_t size);
void Destroy();
bool Exists();
// 0 with "DISABLE_NIS" = 1.
std::int32_t Count();
ScriptDescriptor* GetDescriptor(std::int32_t i);
// The name of index |i|; null without names or out of range.
const char* GetName(std::int32_t i);
// The tree of a descriptor: the cached one when it is the descriptor the
// buffer holds (no new use), else built anew (one use more). Null for a
// tree that does not fit the tree area, nests too deeply or overruns its
// record.
ScriptTree* GetTree(ScriptDescriptor* d);
// Frees the one unpacked record (the end of a script).
void FreeScriptsFile();
}  // namespace ScriptTable

// A ".pc.set" member's numbers: text separated by " \t\n:;", read up to
// 2047 characters and 256 numbers; each number as "%f" reads it.
std::vector<float> SCRIPT_parsePcSet(const char* text, std::size_t size);
