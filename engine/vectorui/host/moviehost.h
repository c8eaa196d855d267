#pragma once
// The front end's movie host: archives found under FE_DIR or in the
// preloaded archive, read synchronously or asynchronously, opened into host
// slots (meshes, sound bank, the two movie files), released a frame later.
#include <cstddef>
#include <cstdint>

#include "engine/vectorui/runtime/kelapi.h"

// What the host needs of the engine's other parts; every entry may be empty
// (tests fill fakes, the engine its renderer, audio and match session).
struct KelHostServices {
  void* (*createRenderObject)(const void* mesh, std::size_t size, std::uint32_t hash) = nullptr;
  void (*destroyRenderObject)(void* object) = nullptr;
  // An image character's texture: found in the renderer's texture manager
  // by key or made from the image (A8R8G8B8 pixels of width x height at
  // bits per pixel), given one reference; put into a render object in place
  // of the texture named material; the reference dropped.
  void* (*findTexture)(int width, int height, int bits, const void* pixels, std::size_t size, std::uint32_t key) = nullptr;
  void (*replaceTexture)(void* object, const char* material, void* texture) = nullptr;
  void (*releaseTexture)(void* texture) = nullptr;
  int (*registerBank)(const void* bank, std::size_t size) = nullptr;
  void (*unregisterBank)(int bank) = nullptr;
  // Plays a registered bank's sample at a volume of 0 to 100.
  void (*playSample)(int bank, int sample, int volume) = nullptr;
  // Ends the running match with a reason (the loader uses 1).
  void (*endMatch)(int reason) = nullptr;
  // Answers a script-function request text (the registry); a C-heap text or null.
  char* (*dispatch)(const char* request) = nullptr;
};
KelHostServices& KelGetHostServices();

constexpr int kKelHostSlots = 128;
constexpr int kKelPendingReads = 32;
constexpr int kKelNameRoom = 256;
// The one folder above FE_DIR a movie name may reach, through "$BBPath".
constexpr const char* kKelLobbyCategories = "../QarnetInterface/screens/lobbycategories";

// Starts and stops the host's tables; start installs the movie slots of
// g_KelUserFunctions (8, 9, 12 to 17, 22, 26 to 30, 38, 39).
void KelHostStart(bool audio);
void KelHostStop();
// The preloaded archive (not copied; it must outlive the host) and the
// expected checksum of an archive's movie name.
void KelHostSetPreload(const void* archive, std::size_t size);
void KelHostExpectCrc(const char* movieName, std::uint32_t crc);
// Per frame: finished asynchronous reads delivered, last frame's releases freed.
void KelHostPollLoads();
void KelHostFlushFrees();

// The loaders of slot 8: synchronous (the GUI loader) and asynchronous.
void KelHostLoadMovie(const char* name, MovieLoadHandle* movie);
void KelHostLoadMovieAsync(const char* name, MovieLoadHandle* movie);
// Slot 9.
void KelHostReleaseSlot(int slot);

// The archive path of a movie name: FE_DIR, the name, ".big", with
// "$BBPath" expanded. False (and a trace) for a name that is absolute,
// escapes with "..", or does not fit the 255-character buffers.
bool KelHostArchivePath(const char* name, char* path, std::size_t room);

// The texture key of an image character: "%s/%d" of the movie name and the
// character index, hashed as the meshes' names are.
std::uint32_t KelHostImageKey(const char* movieName, int character);

// For tests: slots and pending reads in use, blocks waiting to be freed.
int KelHostSlotsInUse();
int KelHostPendingReads();
int KelHostDeferredFrees();
