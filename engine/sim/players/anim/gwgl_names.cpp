// Names, asset names and the data-object system over the engine's symbols
// and Ebo context.
#include "engine/sim/players/anim/gwgl_names.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/data/ebo/ebocontext.h"
#include "engine/data/ebo/ebostrtables.h"
#include "engine/data/ebo/ebosymbol.h"

namespace GwglAnim {
namespace {

// Turns texts into interned symbol handles, tells numeric asset names from handles by their low
// bit, and owns the one Ebo context that memory blocks are registered with. CreateDataObjectSystem
// has to run before RegisterBlock, which answers -98 until then. DestroyDataObjectSystem frees the
// context, so pointers from GetDataObjectSystem and GetLoader end with it.
std::unique_ptr<EboContext> g_system;

bool Hex(std::string_view s, std::uint32_t* out) {
  // Eight digits at most, so v cannot overflow 32 bits.
  if (s.empty() || s.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  *out = v;
  return true;
}

}  // namespace

// The temporary symbol dies with this statement; the retained count keeps the handle alive until
// ReleaseName.
std::uint32_t InternName(const char* text) { return text ? EboSymbol(text).Retain() : 0; }
void ReleaseName(std::uint32_t name) {
  // Odd values are numeric ids and hold no reference.
  if (name && !(name & 1)) EboSymbol::ReleaseHandle(name);
}
bool NameEquals(std::uint32_t name, const char* text) {
  if (!name || !text) return !name && !text;
  return EboSymbol::FromHandle(name).Text() == text;
}

bool AssetNameIsNumeric(std::uint32_t n) { return (n & 1) != 0; }

std::int32_t SetNameFromText(std::uint32_t* assetName, std::string_view text) {
  // The old value is read here, so the caller must have initialized it; 0 will do.
  if (!AssetNameIsNumeric(*assetName)) ReleaseName(*assetName);
  *assetName = 0;
  std::size_t mark = text.rfind("_0x");
  std::uint32_t number;
  // "PlayerRun_0x1F" (14 characters) becomes 31, "PlayerRun_0x1E" is refused as even, and
  // "Run_0x1F" is too short and gets interned.
  if (text.size() > 11 && mark != std::string_view::npos && Hex(text.substr(mark + 3), &number)) {
    if (!(number & 1)) return kErrEvenNumericName;
    *assetName = number;
    return 1;
  }
  *assetName = InternName(std::string(text).c_str());
  return 1;
}

std::uint32_t AssetNameFromText(std::string_view text) {
  std::uint32_t n = 0;
  if (SetNameFromText(&n, text) > 0) return n;
  return InternName(std::string(text).c_str());
}

// Setting the low bit marks the number as numeric: 30 becomes 31, while 0 stays the null name.
std::uint32_t AssetNameFromNumber(std::uint32_t n) { return n ? n | 1 : 0; }

std::int32_t FindPool(std::uint32_t id, const std::uint8_t** data, std::uint32_t* size) {
  std::int32_t code = EboFindStringTable(id, data, size);
  if (code != 1) {
    *data = nullptr;
    *size = 0;
    return kErrNoPool;
  }
  return 1;
}

std::int32_t CreateDataObjectSystem() {
  if (g_system) return 1;
  g_system = std::make_unique<EboContext>();
  return g_system ? 1 : kErrSystemCreate;
}

std::int32_t DestroyDataObjectSystem() {
  g_system.reset();
  return 1;
}

EboContext* GetDataObjectSystem() { return g_system.get(); }
EboManager* GetLoader() { return g_system ? &g_system->manager : nullptr; }

std::int32_t RegisterBlock(void* block) {
  if (!g_system) return kErrSystemCreate;
  if (!block) return kErrNullBlock;
  std::uint32_t size;
  std::memcpy(&size, static_cast<std::uint8_t*>(block) + 8, 4);
  return g_system->RegisterBlock(block, size);
}

std::int32_t ReleaseBlock(void* block, void (*release)(void*, std::uint32_t, void*), void* user) {
  if (!block) return kErrNullBlock;
  if (!g_system) return kErrUnknownBlock;
  // The size is read before release runs, since release may free the block. If unregistering
  // fails, release is not called.
  std::uint32_t size;
  std::memcpy(&size, static_cast<std::uint8_t*>(block) + 8, 4);
  std::int32_t code = g_system->UnregisterBlock(block);
  if (code != 1) return code;
  if (release) release(block, size, user);
  return 1;
}

}  // namespace GwglAnim
