// The scripts file: descriptor table, item trees and ".pc.set" float lists.
#include "engine/presentation/script/scriptfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/print.h"
#include "engine/presentation/script/scriptrecent.h"

namespace {

// The tree area is sized for records of 32-bit words: a tree header of four
// words, the path (32 references and a count), then references and items of
// eight words. The budget counts in those units on every build so that every
// peer accepts and refuses the same trees.
constexpr std::size_t kTreeHeaderBytes = 16 + 4 * kScriptPathMax + 4;
constexpr std::size_t kItemBytes = 32;
constexpr std::size_t kReferenceBytes = 4;
constexpr std::size_t kMaxItems = kScriptTreeBytes / kItemBytes;
constexpr std::size_t kMaxReferences = kScriptTreeBytes / kReferenceBytes;

std::int16_t ReadS16(const std::uint8_t* p) { return std::int16_t(std::uint16_t(p[0] | (p[1] << 8))); }
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

struct TableState {
    std::vector<std::uint8_t> packed;
    std::vector<ScriptDescriptor> descriptors;
    std::vector<char> nameBlock;
    std::vector<const char*> names;
    // The one unpacked record and the tree built from it.
    std::vector<std::uint8_t> scripts;
    bool scriptsHeld = false;
    ScriptDescriptor* cached = nullptr;
    ScriptTree tree;
    std::vector<ScriptItem> items;
    std::vector<ScriptItem*> refs;
};
TableState* g_table = nullptr;

bool UnpackAll(std::vector<std::uint8_t>& out) {
    const std::vector<std::uint8_t>& p = g_table->packed;
    out.clear();
    // Only the packed form is a scripts file; anything else holds no scripts.
    if (p.size() < 2 || p[1] != 0xFB || ((p[0] & 0xFE) != 0x10 && (p[0] & 0xFE) != 0x90)) return false;
    if (!PACK_isDecodable(p.data(), p.size()) || !PACK_sizeIsPlausible(p.data(), p.size())) return false;
    const std::uint32_t size = PACK_unpackedSize(p.data(), p.size());
    out.resize(size);
    if (size == 0 || PACK_unpack(p.data(), p.size(), out.data(), out.size()) != size) {
        out.clear();
        return false;
    }
    return true;
}

void ReadIndex(const std::vector<std::uint8_t>& all) {
    if (all.size() < 8) return;
    const std::int32_t n = ReadS16(&all[2]);
    const std::int32_t m = ReadS16(&all[4]);
    if (n < 0 || m < 0) return;
    std::size_t at = 8;
    for (std::int32_t i = 0; i < n; ++i) {
        if (at + 12 > all.size()) return;
        const std::uint8_t* r = &all[at];
        const std::int32_t body = ReadS16(r + 10);
        if (body < 0 || at + 12 + std::size_t(body) > all.size()) return;
        // The table holds 80 scripts; later records are walked over to reach
        // the names but not listed.
        if (i < kScriptMaxDescriptors) {
            ScriptDescriptor d;
            d.offset = std::int32_t(at);
            d.nameIndex = ReadS16(r);
            d.situation = ReadS16(r + 4);
            d.key = ReadS16(r + 6);
            d.topCount = ReadS16(r + 8);
            d.size = 12 + body;
            g_table->descriptors.push_back(d);
        }
        at += 12 + std::size_t(body);
    }
    g_table->nameBlock.assign(all.begin() + std::ptrdiff_t(at), all.end());
    g_table->nameBlock.push_back(0);
    std::size_t p = 0;
    for (std::int32_t i = 0; i < m && p < g_table->nameBlock.size() - 1; ++i) {
        g_table->names.push_back(&g_table->nameBlock[p]);
        p += std::strlen(&g_table->nameBlock[p]) + 1;
    }
}

void LoadIndex() {
    std::vector<std::uint8_t> unpacked;
    if (!UnpackAll(unpacked)) return;
    // The whole file goes into the scripts buffer while the index is read;
    // a buffer of the same size is kept as it is.
    if (!g_table->scriptsHeld || g_table->scripts.size() != unpacked.size()) {
        ScriptTable::FreeScriptsFile();
        PRINT_printf(PRINT_GENERAL, "/// UnpackScriptsFile(all)\n");
    }
    g_table->scripts.swap(unpacked);
    g_table->scriptsHeld = true;
    g_table->cached = nullptr;
    ReadIndex(g_table->scripts);
    ScriptTable::FreeScriptsFile();
}

// Reads one item at the word cursor; false for a tree that overruns its
// record, the tree area or the nesting bound.
struct TreeReader {
    std::uint8_t* body;
    std::size_t bodySize;
    std::size_t cursor = 0;
    std::size_t budget = 0;
    std::int32_t shots = 0;

    bool Spend(std::size_t bytes) {
        budget += bytes;
        return budget <= kScriptTreeBytes;
    }
    bool Word(std::uint32_t* out) {
        if (cursor + 4 > bodySize) return false;
        *out = ReadU32(body + cursor);
        cursor += 4;
        return true;
    }
    std::uint8_t* Data() {
        if (cursor + 8 > bodySize) return nullptr;
        std::uint8_t* d = body + cursor;
        cursor += 8;
        return d;
    }
    ScriptItem* Read(int depth) {
        if (depth > kScriptTreeMaxDepth) return nullptr;
        std::uint32_t opcode;
        if (!Word(&opcode) || !Spend(kItemBytes) || g_table->items.size() >= kMaxItems) return nullptr;
        g_table->items.emplace_back();
        ScriptItem* item = &g_table->items.back();
        const std::int32_t kind = SCRIPT_selectorKind(opcode);
        if (opcode == 0 || opcode == 1 || opcode == 10) {
            std::uint8_t* d = Data();
            if (!d) return nullptr;
            if (opcode == 0) item->transition = d;
            if (opcode == 1) {
                item->shot = d;
                item->shotOrdinal = shots++;
            }
            if (opcode == 10) item->command = d;
        } else if (kind >= 0) {
            std::uint8_t* d = Data();
            if (!d) return nullptr;
            item->selector = d;
            item->kind = kind;
            const std::uint32_t n = ReadU32(d + 4);
            // Every child takes at least its opcode word: a count the rest of
            // the body cannot hold is damage.
            if (n > (bodySize - cursor) / 4) return nullptr;
            if (!Spend(kReferenceBytes * n) || g_table->refs.size() + n > kMaxReferences) return nullptr;
            const std::size_t first = g_table->refs.size();
            g_table->refs.resize(first + n, nullptr);
            item->children = g_table->refs.data() + first;
            item->childCount = std::int32_t(n);
            for (std::uint32_t c = 0; c < n; ++c) {
                ScriptItem* child = Read(depth + 1);
                if (!child) return nullptr;
                item->children[c] = child;
            }
        }
        return item;
    }
};

}  // namespace

std::int32_t SCRIPT_selectorKind(std::uint32_t opcode) {
    static constexpr std::int32_t kKinds[19] = {0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 3, 9, 14, 15, 16, 17, 18};
    return opcode >= 100 && opcode <= 118 ? kKinds[opcode - 100] : -1;
}

std::int32_t ScriptItem::Value() const {
    if (shot) return ReadS16(shot + 6);
    if (transition) return ReadS16(transition + 4);
    if (selector) return std::int32_t(ReadU32(selector));
    return 0;
}
std::int16_t ScriptItem::ShotIndex() const { return shot ? ReadS16(shot) : 0; }
void ScriptItem::SetShotIndex(std::int16_t index) {
    if (!shot) return;
    shot[0] = std::uint8_t(std::uint16_t(index) & 0xFF);
    shot[1] = std::uint8_t(std::uint16_t(index) >> 8);
}
std::int16_t ScriptItem::FirstFrame() const { return shot ? ReadS16(shot + 2) : 0; }
std::int16_t ScriptItem::LastFrame() const { return shot ? ReadS16(shot + 4) : 0; }
std::int16_t ScriptItem::Word(int i) const {
    const std::uint8_t* d = command ? command : transition ? transition : shot;
    return d && i >= 0 && i < 4 ? ReadS16(d + 2 * i) : 0;
}

const char* ScriptDescriptor::GetName() const {
    const char* n = ScriptTable::GetName(nameIndex);
    return n ? n : "BAD VALUE";
}

ScriptTree* ScriptDescriptor::GetTree() { return ScriptTable::GetTree(this); }

namespace ScriptTable {

void Create(const void* packed, std::size_t size) {
    if (g_table) return;
    g_table = new TableState;
    if (packed && size) {
        const auto* p = static_cast<const std::uint8_t*>(packed);
        g_table->packed.assign(p, p + size);
    }
    LoadIndex();
    g_table->items.reserve(kMaxItems);
    g_table->refs.reserve(kMaxReferences);
}

void Destroy() {
    ScriptRecent::Clear();
    delete g_table;
    g_table = nullptr;
}

bool Exists() { return g_table != nullptr; }

std::int32_t Count() {
    if (!g_table) return 0;
    Settings& s = Settings::Instance();
    if (s.IsInitialised() && s.Exists("DISABLE_NIS") && s.GetInt("DISABLE_NIS") == 1) return 0;
    return std::int32_t(g_table->descriptors.size());
}

ScriptDescriptor* GetDescriptor(std::int32_t i) {
    if (i < 0 || i >= Count()) return nullptr;
    return &g_table->descriptors[std::size_t(i)];
}

const char* GetName(std::int32_t i) {
    if (!g_table || g_table->names.empty()) return nullptr;
    const std::int32_t a = i < 0 ? -i : i;
    return a < std::int32_t(g_table->names.size()) ? g_table->names[std::size_t(a)] : nullptr;
}

void FreeScriptsFile() {
    if (!g_table || !g_table->scriptsHeld) return;
    PRINT_printf(PRINT_GENERAL, "/// FreeScriptsFile(@0x%08x)\n", unsigned(std::uintptr_t(g_table->scripts.data())));
    g_table->scripts.clear();
    g_table->scriptsHeld = false;
    g_table->cached = nullptr;
}

ScriptTree* GetTree(ScriptDescriptor* d) {
    if (!g_table || !d) return nullptr;
    if (g_table->scriptsHeld && g_table->cached == d) return &g_table->tree;
    std::vector<std::uint8_t> all;
    if (!UnpackAll(all) || std::size_t(d->offset) + std::size_t(d->size) > all.size()) return nullptr;
    FreeScriptsFile();
    g_table->scripts.assign(all.begin() + d->offset, all.begin() + d->offset + d->size);
    g_table->scriptsHeld = true;
    PRINT_printf(PRINT_GENERAL, "/// UnpackScriptsFile(@0x%08x=rel %d, %d)\n",
                 unsigned(std::uintptr_t(g_table->scripts.data())), d->offset, d->size);
    std::uint8_t* r = g_table->scripts.data();
    ScriptTree& t = g_table->tree;
    t = ScriptTree{};
    t.situation = ReadS16(r + 4);
    t.key = ReadS16(r + 6);
    t.reserved = t.variant = ReadS16(r + 2);
    t.topCount = ReadS16(r + 8);
    g_table->items.clear();
    g_table->refs.clear();
    TreeReader reader{r + 12, std::size_t(d->size - 12)};
    bool ok = t.topCount >= 0 && reader.Spend(kTreeHeaderBytes + kReferenceBytes * std::size_t(t.topCount)) &&
              std::size_t(t.topCount) <= kMaxReferences;
    if (ok) {
        g_table->refs.resize(std::size_t(t.topCount), nullptr);
        t.top = g_table->refs.data();
        for (std::int32_t i = 0; ok && i < t.topCount; ++i) {
            ScriptItem* item = reader.Read(0);
            ok = item != nullptr;
            if (ok) t.top[i] = item;
        }
    }
    if (!ok) {
        PRINT_printf(PRINT_GENERAL, "/// GetTree: the tree of %s is damaged or too large\n", d->GetName());
        FreeScriptsFile();
        return nullptr;
    }
    g_table->cached = d;
    ++d->useCount;
    return &t;
}

}  // namespace ScriptTable

std::vector<float> SCRIPT_parsePcSet(const char* text, std::size_t size) {
    std::vector<float> out;
    if (!text) return out;
    char buffer[kPcSetMaxChars + 1];
    const std::size_t n = size < kPcSetMaxChars ? size : kPcSetMaxChars;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    char* save = nullptr;
    for (char* t = strtok_r(buffer, " \t\n:;", &save); t && int(out.size()) < kPcSetMaxNumbers;
         t = strtok_r(nullptr, " \t\n:;", &save)) {
        float f = 0.0f;
        if (std::sscanf(t, "%f", &f) == 1) out.push_back(f);
    }
    return out;
}
