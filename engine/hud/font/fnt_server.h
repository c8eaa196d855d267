#pragma once
// The font server: registered font files, their faces grouped into families
// by name, and up to 128 family handles, each a family at one transform. A
// family behaves as one font whose characters come from the first member
// face that has them.
#include <cstdint>

#include "engine/hud/font/fnt_base.h"

struct FNT_Font;
struct FNT_Scaler;

constexpr std::int32_t FNT_HANDLE_SLOTS = 128;
constexpr std::uint16_t FNT_NO_HANDLE = 0xFFFF;

struct FNT_FileRecord {
  std::int16_t kind;
  FNT_Stream* stream;
  std::int32_t value;
};

struct FNT_FaceRecord {
  std::uint16_t file;
  std::uint16_t faceIndex;
  std::int32_t has8, has16;
  char name8[64];
  char16_t name16[64];
};

struct FNT_Family {
  std::int32_t memberCount;
  std::uint16_t* members;  // face-record indexes
};

struct FNT_HandleSlot {
  std::uint16_t family;
  std::uint16_t handle;
  FNT_Fixed transform[4];
  std::int32_t extra[6];
  std::int32_t memberCount;
  FNT_Scaler** scalers;
  FNT_Font** fonts;
  FNT_Context** contexts;
  // Set when an error freed the family's contexts: the handle stays, the
  // family is not opened again.
  std::int32_t failed;
};

struct FNT_Server {
  FNT_FileRecord* files;
  std::int32_t fileCount, fileCapacity;
  FNT_FaceRecord* faces;
  std::int32_t faceCount, faceCapacity;
  FNT_Family* families;
  std::int32_t familyCount, familyCapacity;
  std::uint16_t counter;
  std::uint16_t liveHandles;
  FNT_HandleSlot slots[FNT_HANDLE_SLOTS];
  std::int32_t activeHandle;
  FNT_Scaler* activeScaler;
  FNT_Font* activeFont;
  std::int16_t namePlatform, nameEncoding, nameLanguage, nameId;
  std::int32_t resolutionX, resolutionY;
  FNT_Context* context;
};

FNT_Server* FNT_newServer(std::int32_t* outError);
void FNT_setNameQuery(FNT_Server* server, std::int32_t platform, std::int32_t encoding, std::int32_t language,
                      std::int32_t nameId);
void FNT_addFontFile(FNT_Server* server, FNT_Stream* stream, std::int32_t value, std::int32_t* outError);
// The family holding the first face of registered file fileIndex; -1 when
// the file is not registered. Files whose faces share a family name join
// one family, so a file's family index can be below the file's own.
std::int32_t FNT_familyOfFile(const FNT_Server* server, std::int32_t fileIndex);
std::uint16_t FNT_createFamilyHandle(FNT_Server* server, std::int32_t familyIndex, std::int32_t* outWrapped,
                                     const FNT_Fixed* transform, const std::int32_t* extra, std::int32_t* outError);
FNT_Scaler* FNT_activateFamily(FNT_Server* server, std::uint16_t handle, std::int32_t* outError);
void FNT_releaseFamilyHandle(FNT_Server* server, std::uint16_t handle, std::int32_t* outError);
void FNT_destroyServer(FNT_Server* server, std::int32_t* outError);

// Called by the scaler when an error ended a render or a transform of the
// active family: frees every member's context and marks the family failed.
// failing is the context of the scaler that raised, freed with the members
// when it is not one of them.
void FNT_serverFamilyFailed(FNT_Server* server, FNT_Context* failing);
// Gives the transform of the active family's scaler to its other members.
void FNT_serverSyncTransform(FNT_Server* server, FNT_Scaler* scaler, bool apply, std::int32_t dpiX, std::int32_t dpiY,
                             const FNT_Fixed* transform);
