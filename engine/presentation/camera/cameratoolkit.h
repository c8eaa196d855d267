#pragma once
// The camera data files (camera.dat, replay.dat, spectator_camera.dat): named
// camera definitions loaded once, found by name through a two-slot cache and
// a hash table, and evaluated for a focus point into a camera. Also the slow
// random camera sway shared by every camera that sways.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/util/rand.h"
#include "engine/presentation/camera/basiccamera.h"

struct HASHTABLE;

// One loaded record. The body stays in the toolkit's copy of its file; the
// grid tables are offsets checked against it at load.
struct CameraDefinition {
  const char* name;  // points at the record's 64 name bytes (NUL inside them)
  std::int32_t kind;  // 0 offset, 1 framing, 2 grid
  const std::uint8_t* body;
  std::uint32_t bodySize;
  // Kind 2 only.
  std::int32_t gridAbsolute, gridN, gridNx, gridNz;
  const std::uint8_t* gridX;
  const std::uint8_t* gridZ;
  const std::uint8_t* gridCells;
};

class CameraToolkit {
 public:
  static constexpr int kMaxDefinitions = 200;
  static constexpr int kFiles = 3;
  static constexpr std::size_t kRecordHeader = 96;
  static constexpr std::size_t kNameBytes = 64;

  CameraToolkit();
  ~CameraToolkit();
  CameraToolkit(const CameraToolkit&) = delete;
  CameraToolkit& operator=(const CameraToolkit&) = delete;

  // Reads the three files through the data-file resolver (the "zdata/" copy
  // first). A missing or unreadable file is logged and skipped.
  void LoadFiles();
  // Starts a fresh load: no definitions, an empty name table and cache.
  void BeginLoad();
  // Parses one file's bytes into definitions after those already loaded.
  // Keeps every record that is whole; returns false (and logs why) when the
  // file stops early or holds a malformed record.
  bool AddFile(int file, const std::uint8_t* data, std::size_t size);
  void Release();

  int FindDefinition(const char* name);
  // The evaluation result lives in the toolkit; copy it before the next call.
  const BasicCamera* EvaluateDefinition(int index, const float* focus);
  void ApplyDrunkenFactor(BasicCamera* camera, bool restart, float amount);
  // For tests: the sway generator's draws so far.
  int SwayDraws() const { return swayDraws_; }

  int Count() const { return count_; }
  const CameraDefinition* Definition(int index) const;
  const BasicCamera& Output() const { return output_; }
  // For tests: how many lookups reached the name table.
  int TableLookups() const { return tableLookups_; }

  static const char* const kFileNames[kFiles];
  // The file's path: the configuration's entry for its name, taken when
  // the toolkit was made, or the bare name without one.
  const char* Path(int file) const { return paths_[file].c_str(); }

 private:
  bool AddRecord(const std::uint8_t* header, const std::uint8_t* body, std::uint32_t bodySize);
  void EvaluateGrid(const CameraDefinition& d, const float* focus);

  std::string paths_[kFiles];
  std::vector<std::uint8_t> files_[kFiles];
  std::vector<std::uint64_t> tableMemory_;
  HASHTABLE* table_ = nullptr;
  CameraDefinition definitions_[kMaxDefinitions] = {};
  int count_ = 0;
  BasicCamera output_ = {};
  char cacheNames_[2][kNameBytes] = {};
  int cacheIndices_[2] = {-1, -1};
  int nextCacheSlot_ = 0;
  int tableLookups_ = 0;
  struct Sway {
    float phase, countdown, period, speedStart, speedEnd, amplitudeStart, amplitudeEnd;
  } swayHeading_ = {}, swayPitch_ = {};
  // Presentation-side: the sway never draws from the match's generator.
  AddCarryRandom swayRandom_;
  int swayDraws_ = 0;
};

// The global toolkit (null until the camera system creates it).
CameraToolkit* CAMERA_toolkit();
void CAMERA_setToolkit(CameraToolkit* toolkit);
