#pragma once
// Interned names of the evaluation library and its data-object system.
// Names are the engine's interned symbols (engine/data/ebo/ebosymbol.h):
// a `String` field holds a symbol handle (even), an `AssetName` holds a
// handle or an odd numeric id. The data-object system is the Ebo context
// (engine/data/ebo/ebocontext.h): its loader, its registry of memory blocks
// with their address watchers, and the ExternalVariable callbacks.
#include <cstdint>
#include <string_view>

class EboContext;
class EboManager;

namespace GwglAnim {

enum : std::int32_t {
  kErrSystemCreate = -98,
  kErrNullBlock = -143,
  kErrUnknownBlock = -148,
  kErrBlockRegistered = -151,
  kErrEvenNumericName = -197,
  kErrNoPool = -201,
};

// A counted reference to the interned text (0 for null).
std::uint32_t InternName(const char* text);
void ReleaseName(std::uint32_t name);
// A null name equals only a null text.
bool NameEquals(std::uint32_t name, const char* text);

// Sets an AssetName from text: a text longer than 11 characters that ends in
// "_0x" and hexadecimal digits becomes that number when it is odd (code 1),
// code -197 when it is even; any other text is interned. The old value is
// released unless it was numeric.
std::int32_t SetNameFromText(std::uint32_t* assetName, std::string_view text);
// Construction from text: the numeric form first, else the whole text interned.
std::uint32_t AssetNameFromText(std::string_view text);
std::uint32_t AssetNameFromNumber(std::uint32_t n);
bool AssetNameIsNumeric(std::uint32_t assetName);

// The string table loaded under an id: code 1, or -201 and null.
std::int32_t FindPool(std::uint32_t id, const std::uint8_t** data, std::uint32_t* size);

// The one data-object system.
std::int32_t CreateDataObjectSystem();
std::int32_t DestroyDataObjectSystem();
EboContext* GetDataObjectSystem();
EboManager* GetLoader();
// Registers a block whose size is its own header word at offset 8.
std::int32_t RegisterBlock(void* block);
// Notifies the block's watchers, unregisters it and calls release(address, size, user).
std::int32_t ReleaseBlock(void* block, void (*release)(void* address, std::uint32_t size, void* user), void* user);

}  // namespace GwglAnim
