// Loading, finding and evaluating camera definitions, and the camera sway.
#include "engine/presentation/camera/cameratoolkit.h"

#include <cstring>

#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/hashtable.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/xml/config.h"

namespace {

constexpr int kCameraPrintChannel = 0;

CameraToolkit* g_toolkit = nullptr;

// Builds the value byte by byte, lowest byte first, so it works at any alignment and on any host
// byte order: the bytes 01 02 00 00 give 513.
std::uint32_t CamTkU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::int32_t CamTkI32(const std::uint8_t* p) { return std::int32_t(CamTkU32(p)); }
// Copies the bits through memcpy, since reading the bytes through a float pointer would break the
// aliasing and alignment rules.
float CamTkF32(const std::uint8_t* p) {
  std::uint32_t const u = CamTkU32(p);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
// The word index counts 4-byte units from the start of the body and is not checked here. The
// minimum sizes in AddRecord are what keep words 0 to 11 of kind 0 and 0 to 14 of kind 1 inside
// the body.
float CamTkWord(const CameraDefinition& d, int word) { return CamTkF32(d.body + 4 * word); }
std::int32_t CamTkIntWord(const CameraDefinition& d, int word) { return CamTkI32(d.body + 4 * word); }
// Infinity minus itself and NaN minus itself are both NaN, which compares unequal to zero, so the
// test fails for exactly those values.
bool CamTkFinite(float f) { return f - f == 0.0f; }
// Grid cells hold big-endian 16-bit values.
float CamTkBe16(const std::uint8_t* p) { return float(std::int16_t(std::uint16_t(p[0] << 8 | p[1]))); }

// The sway draws from the toolkit's own generator, never from the match's
// seeded one: peers may watch through different camera schemes (some sway,
// some do not), and a presentation draw on the match's sequence would make
// their simulations drift apart. Values are taken 16 bits wide, as the
// match generator's are.
constexpr std::uint32_t kCamTkSwaySeed = 0x5EED0CA3u;
// Gives a whole number from 0 to m - 1 as a float; m must not be zero. The counter goes up with
// the draw, which is what SwayDraws reports.
float CamTkRmod(AddCarryRandom& r, int& draws, std::uint32_t m) {
  ++draws;
  return float((r.Next() & 0xFFFFu) % m);
}
// r2000: a value in [-1, 1).
float CamTkR2000(AddCarryRandom& r, int& draws) { return CamTkRmod(r, draws, 2000u) / 1000.0f - 1.0f; }

}  // namespace

const char* const CameraToolkit::kFileNames[kFiles] = {"camera.dat", "replay.dat", "spectator_camera.dat"};

CameraToolkit* CAMERA_toolkit() { return g_toolkit; }
// Only stores the pointer. The toolkit set before is not deleted, so its lifetime stays with
// whoever made it.
void CAMERA_setToolkit(CameraToolkit* toolkit) { g_toolkit = toolkit; }

CameraToolkit::CameraToolkit() {
  for (int i = 0; i < kFiles; ++i) {
    const char* configured = GWLAB::Config::Instance().GetGlobal()->Find(kFileNames[i]);
    paths_[i] = configured ? configured : kFileNames[i];
  }
  // EvaluateDefinition hands out this camera even for an unknown index, so it needs usable values
  // before the first evaluation.
  output_.SetDefault();
  swayRandom_.Seed(kCamTkSwaySeed);
}

CameraToolkit::~CameraToolkit() { Release(); }

// Swapping with an empty temporary gives the memory back, which clear() alone would not do. The
// definitions point into these file copies, so the count drops to zero and the cached names are
// blanked in the same call. A CameraDefinition pointer obtained earlier is invalid afterwards.
void CameraToolkit::Release() {
  for (auto& f : files_) std::vector<std::uint8_t>().swap(f);
  table_ = nullptr;
  std::vector<std::uint64_t>().swap(tableMemory_);
  count_ = 0;
  cacheNames_[0][0] = cacheNames_[1][0] = '\0';
}

void CameraToolkit::BeginLoad() {
  Release();
  std::uint32_t slots = 0;
  std::size_t const bytes = HASHTABLE_memSize(kMaxDefinitions, &slots);
  // The table lives in 64-bit words to get 8-byte alignment, with the size rounded up: 20 bytes
  // would take 3 words. The vector must keep its size while table_ points into it.
  tableMemory_.assign((bytes + 7) / 8, 0);
  table_ = HASHTABLE_init(tableMemory_.data(), bytes, slots);
  cacheNames_[0][0] = cacheNames_[1][0] = '\0';
  cacheIndices_[0] = cacheIndices_[1] = -1;
  nextCacheSlot_ = 0;
}

void CameraToolkit::LoadFiles() {
  BeginLoad();
  DATAFILE_MANAGER* manager = &DATAFILE_manager();
  for (int i = 0; i < kFiles; ++i) {
    const char* path = DATAFILE_resolvePath(manager, paths_[i].c_str());
    std::uint64_t size = 0;
    void* data = path ? DATAFILE_read("CAMERA", path, 0, &size, nullptr, 0, false, 128, 0) : nullptr;
    if (!data) {
      PRINT_printf(kCameraPrintChannel, "camera: %s is missing or unreadable\n", paths_[i].c_str());
      continue;
    }
    AddFile(i, static_cast<const std::uint8_t*>(data), std::size_t(size));
    // AddFile has made its own copy by now, so the loaded buffer can go whether or not the parse
    // succeeded.
    SHELL_freeFile(data);
  }
}

// Layout: a 4-byte header size, the header, then records of a 96-byte header followed by a body.
// Records added before an error stay loaded, although the result is then false. Reaching
// kMaxDefinitions ends the loop without an error.
bool CameraToolkit::AddFile(int file, const std::uint8_t* data, std::size_t size) {
  if (file < 0 || file >= kFiles) return false;
  if (!table_) BeginLoad();
  // The definitions point into this copy; a file loaded twice replaces its
  // copy only on a fresh load (BeginLoad), so keep the first one here.
  if (!files_[file].empty()) return false;
  files_[file].assign(data, data + size);
  const std::uint8_t* p = files_[file].data();
  const char* why = nullptr;
  if (size < 4) {
    why = "no header size";
  } else {
    std::uint32_t const h = CamTkU32(p);
    // The lower bound of 8 guarantees that the record count at bytes 8 to 11 lies inside the
    // header, and the last test keeps the first record offset within the file.
    if (h > 24 || h < 8 || 4 + std::size_t(h) > size) {
      why = "bad header";
    } else {
      std::uint32_t const records = CamTkU32(p + 8);
      std::size_t at = 4 + h;
      for (std::uint32_t r = 0; r < records && count_ < kMaxDefinitions; ++r) {
        // The offset never passes size, because both checks come before it advances, so these
        // unsigned subtractions cannot wrap. Comparing the remainder also avoids adding an
        // unchecked body size to the offset.
        if (size - at < kRecordHeader) {
          why = "a record header runs past the end";
          break;
        }
        std::uint32_t const bodySize = CamTkU32(p + at + 68);
        if (size - at - kRecordHeader < bodySize) {
          why = "a record body runs past the end";
          break;
        }
        if (!AddRecord(p + at, p + at + kRecordHeader, bodySize)) {
          why = "a malformed record";
          break;
        }
        at += kRecordHeader + bodySize;
      }
    }
  }
  if (why) PRINT_printf(kCameraPrintChannel, "camera: %s: %s\n", kFileNames[file], why);
  return why == nullptr;
}

// The caller must have checked that count_ is below kMaxDefinitions and that the whole body is in
// the file copy. A refused record leaves the count and the table untouched, because the definition
// is built in a local first.
bool CameraToolkit::AddRecord(const std::uint8_t* header, const std::uint8_t* body, std::uint32_t bodySize) {
  // A terminator within the 64 name bytes is required, as the name is later used in place as a C
  // string.
  if (!std::memchr(header, 0, kNameBytes)) return false;
  CameraDefinition d = {};
  d.name = reinterpret_cast<const char*>(header);
  d.kind = CamTkI32(header + 64);
  d.body = body;
  d.bodySize = bodySize;
  switch (d.kind) {
    case 0:
      if (bodySize < 48) return false;
      break;
    case 1:
      if (bodySize < 60) return false;
      break;
    case 2: {
      if (bodySize < 36) return false;
      d.gridAbsolute = CamTkI32(body);
      d.gridN = CamTkI32(body + 4);
      d.gridNx = CamTkI32(body + 16);
      d.gridNz = CamTkI32(body + 20);
      if (d.gridN < 0 || d.gridNx < 1 || d.gridNz < 1) return false;
      // A grid body is 36 fixed bytes, 52 bytes for each of gridN entries that are skipped here,
      // the x and z coordinates as floats, then 20 bytes a cell. With gridN 1, 3 columns and 2
      // rows that is 36 + 52 + 20 + 120 = 228 bytes.
      std::uint64_t const aux = 52ull * std::uint64_t(d.gridN);
      std::uint64_t const axes = 4ull * (std::uint64_t(d.gridNx) + std::uint64_t(d.gridNz));
      std::uint64_t const cells = 20ull * std::uint64_t(d.gridNx) * std::uint64_t(d.gridNz);
      if (36 + aux + axes + cells > bodySize) return false;
      d.gridX = body + 36 + aux;
      d.gridZ = d.gridX + 4 * std::size_t(d.gridNx);
      d.gridCells = d.gridZ + 4 * std::size_t(d.gridNz);
      // The weights divide by the gap between neighbours: refuse a grid whose
      // coordinates do not strictly ascend.
      for (int i = 0; i < d.gridNx; ++i)
        if (!CamTkFinite(CamTkF32(d.gridX + 4 * i)) ||
            (i > 0 && !(CamTkF32(d.gridX + 4 * i) > CamTkF32(d.gridX + 4 * (i - 1)))))
          return false;
      for (int j = 0; j < d.gridNz; ++j)
        if (!CamTkFinite(CamTkF32(d.gridZ + 4 * j)) ||
            (j > 0 && !(CamTkF32(d.gridZ + 4 * j) > CamTkF32(d.gridZ + 4 * (j - 1)))))
          return false;
      break;
    }
    default:
      break;  // kept and numbered; evaluating it changes nothing
  }
  definitions_[count_] = d;
  ++count_;
  // The table stores the index plus one, so the first definition is 1 and a null answer can mean
  // absent. FindDefinition takes the one off again.
  HASHTABLE_insert(table_, d.name, reinterpret_cast<void*>(std::intptr_t(count_)));
  return true;
}

const CameraDefinition* CameraToolkit::Definition(int index) const {
  return index >= 0 && index < count_ ? &definitions_[index] : nullptr;
}

// Tries the two cached names, then the table, and remembers the answer, misses included, as -1. A
// name of 64 or more characters cannot match its shortened cached copy, so it goes to the table
// each time.
int CameraToolkit::FindDefinition(const char* name) {
  if (!name) return -1;
  for (int s = 0; s < 2; ++s)
    if (std::strncmp(cacheNames_[s], name, kNameBytes) == 0 && (cacheNames_[s][0] || !name[0])) return cacheIndices_[s];
  ++tableLookups_;
  int index = -1;
  if (table_) {
    // The table compares the key text after the hash, so a hash collision
    // cannot answer with another name's camera.
    index = int(reinterpret_cast<std::intptr_t>(HASHTABLE_find(table_, name))) - 1;
  }
  // The two slots are overwritten in turn, so two names asked for alternately both stay cached,
  // while a third name replaces the older entry.
  int const slot = nextCacheSlot_;
  std::strncpy(cacheNames_[slot], name, kNameBytes - 1);
  cacheNames_[slot][kNameBytes - 1] = '\0';
  cacheIndices_[slot] = index;
  nextCacheSlot_ = (slot + 1) % 2;
  return index;
}

const BasicCamera* CameraToolkit::EvaluateDefinition(int index, const float* focus) {
  const CameraDefinition* d = Definition(index);
  // An unknown index or a missing focus leaves the camera of the previous evaluation in place and
  // returns that.
  if (!d || !focus) return &output_;
  BasicCamera& c = output_;
  switch (d->kind) {
    case 0: {
      // Words 0 and 1 choose between world coordinates and the focus. With word 0 zero, a focus x
      // of 10 and an offset of 3 give a position x of 13. A target that is not absolute is the
      // focus itself, and words 5 to 7 are then not read.
      bool const absPos = CamTkIntWord(*d, 0) != 0;
      bool const absTarget = CamTkIntWord(*d, 1) != 0;
      for (int a = 0; a < 3; ++a) {
        float const v = CamTkWord(*d, 2 + a);
        c.position[a] = absPos ? v : focus[a] + v;
        c.target[a] = absTarget ? CamTkWord(*d, 5 + a) : focus[a];
      }
      c.roll = CamTkWord(*d, 8);
      c.lensAngle = CamTkWord(*d, 9);
      c.nearClip = CamTkWord(*d, 10);
      c.farClip = CamTkWord(*d, 11);
      c.UpdateAngles();
      break;
    }
    case 1: {
      bool const absPos = CamTkIntWord(*d, 0) != 0;
      for (int a = 0; a < 3; ++a) {
        float const v = CamTkWord(*d, 5 + a);
        c.position[a] = absPos ? v : focus[a] + v;
        c.target[a] = focus[a];
      }
      c.roll = CamTkWord(*d, 11);
      c.lensAngle = CamTkWord(*d, 12);
      c.nearClip = CamTkWord(*d, 13);
      c.farClip = CamTkWord(*d, 14);
      // The first pass aims straight at the focus, because the framing below needs the pitch and
      // heading of that view.
      c.UpdateAngles();
      float const distance = c.Distance();
      // Picks the lens angle at which a width of word 4 just fills the view at the focus distance:
      // a width of 20 at distance 10 gives 2 * atan(1), or 90 degrees. A zero distance keeps the
      // stored angle.
      if (CamTkIntWord(*d, 3) != 0 && distance > 0.0f)
        c.lensAngle = 2.0f * MATH_atanf(CamTkWord(*d, 4) / 2.0f / distance);
      // Framing: put the focus a third of the way from the view's centre.
      float const hw = MATH_tanf(c.lensAngle / 2.0f) * 200.0f;
      // The half height follows from a 640 by 480 view, so a half width of 100 gives 75. The codes
      // then shift the aim by a third of these, here 25 vertically or about 33 sideways; other
      // codes leave it centred.
      float const hh = hw * 480.0f / 640.0f;
      int const vcode = CamTkIntWord(*d, 1), hcode = CamTkIntWord(*d, 2);
      float e = vcode == 2 ? -hh / 3.0f : vcode == 3 ? hh / 3.0f : 0.0f;
      float f = hcode == 0 ? -hw / 3.0f : hcode == 1 ? hw / 3.0f : 0.0f;
      float depth = 200.0f;
      if (c.roll != 0.0f) {
        float const cr = CAM_cos(-c.roll), sr = CAM_sin(-c.roll);
        // Both results need the old f and e, so the new f waits in f2 until e has been computed.
        float const f2 = f * cr - e * sr;
        e = f * sr + e * cr;
        f = f2;
      }
      if (c.pitch != 0.0f) {
        float const cp = CAM_cos(-c.pitch), sp = CAM_sin(-c.pitch);
        float const d2 = e * sp + 200.0f * cp;
        e = e * cp - 200.0f * sp;
        depth = d2;
      }
      // Turns the view-space offset by the heading into world axes; x, e and z then form the new
      // viewing direction.
      float const a = CAM_pi - c.heading;
      float const x = CAM_cos(a) * f - CAM_sin(a) * depth;
      float const z = CAM_sin(a) * f + CAM_cos(a) * depth;
      float const len = MATH_sqrt(x * x + e * e + z * z);
      if (len > 0.0f) {
        // Rescales the direction to the original distance, so the target moves sideways in the
        // view but stays as far from the camera as the focus was.
        float const k = distance / len;
        c.target[0] = c.position[0] + x * k;
        c.target[1] = c.position[1] + e * k;
        c.target[2] = c.position[2] + z * k;
        c.UpdateAngles();
      }
      break;
    }
    case 2:
      EvaluateGrid(*d, focus);
      break;
    default:
      break;
  }
  return &output_;
}

namespace {
// The interval of v along n ascending coordinates: one or two indices with
// their weights.
int CamTkInterval(const std::uint8_t* coords, int n, float v, int idx[2], float w[2]) {
  // Outside the coordinates the nearest end takes the full weight, so a focus beyond the grid is
  // held at its edge rather than extrapolated.
  if (n == 1 || v <= CamTkF32(coords)) {
    idx[0] = 0;
    w[0] = 1.0f;
    return 1;
  }
  if (v >= CamTkF32(coords + 4 * (n - 1))) {
    idx[0] = n - 1;
    w[0] = 1.0f;
    return 1;
  }
  int i = 1;
  while (i < n - 1 && CamTkF32(coords + 4 * i) <= v) ++i;
  // With coordinates 0, 10 and 30 and v = 15 the search stops at i = 2: the weights are (30 - 15)
  // / 20 = 0.75 for index 1 and 0.25 for index 2.
  float const hi = CamTkF32(coords + 4 * i), lo = CamTkF32(coords + 4 * (i - 1));
  idx[0] = i - 1;
  w[0] = (hi - v) / (hi - lo);
  idx[1] = i;
  w[1] = 1.0f - w[0];
  return 2;
}
}  // namespace

// Blends up to four cells around the focus, weighting each by the product of its x and z weights,
// which together add up to 1.
void CameraToolkit::EvaluateGrid(const CameraDefinition& d, const float* focus) {
  int ix[2], iz[2];
  float wx[2], wz[2];
  int const nx = CamTkInterval(d.gridX, d.gridNx, focus[0], ix, wx);
  int const nz = CamTkInterval(d.gridZ, d.gridNz, focus[2], iz, wz);
  float sum[10] = {};
  for (int a = 0; a < nx; ++a)
    for (int b = 0; b < nz; ++b) {
      float const w = wx[a] * wz[b];
      // A focus exactly on a coordinate gives its upper neighbour a weight of zero, and that cell
      // need not be read.
      if (!(w > 0.0f)) continue;
      // Cells run along x first: in a grid 3 wide, column 1 of row 1 is cell 4, at byte 80.
      const std::uint8_t* cell = d.gridCells + 20 * (std::size_t(ix[a]) + std::size_t(iz[b]) * std::size_t(d.gridNx));
      for (int k = 0; k < 10; ++k) {
        float v = CamTkBe16(cell + 2 * k);
        // Values 6 and 7, the roll and the lens angle, are stored as fractions of a half turn:
        // 16384 becomes 90 degrees.
        if (k == 6 || k == 7) v *= CAM_pi / 32768.0f;
        sum[k] += v * w;
      }
    }
  BasicCamera& c = output_;
  for (int a = 0; a < 3; ++a) {
    c.position[a] = sum[a];
    c.target[a] = sum[3 + a];
  }
  c.roll = sum[6];
  c.lensAngle = sum[7];
  c.nearClip = sum[8];
  c.farClip = sum[9];
  // Only x and z move with the focus. The stored heights are used as they are in both forms.
  if (!d.gridAbsolute) {
    c.position[0] += focus[0];
    c.position[2] += focus[2];
    c.target[0] += focus[0];
    c.target[2] += focus[2];
  }
  c.UpdateAngles();
}

void CameraToolkit::ApplyDrunkenFactor(BasicCamera* camera, bool restart, float amount) {
  // A countdown below zero makes the loop below start a new stretch in this same call. The phases
  // carry on from where they were.
  if (restart) {
    swayHeading_.amplitudeEnd = CamTkR2000(swayRandom_, swayDraws_);
    swayHeading_.countdown = -1.0f;
    swayPitch_.amplitudeEnd = CamTkR2000(swayRandom_, swayDraws_);
    swayPitch_.countdown = -1.0f;
  }
  // The sway shrinks with the lens angle, so a zoomed-in view does not swing further across the
  // screen. A lens angle of 0.8 with amount 50 allows at most 0.2 radians.
  float const scale = camera->lensAngle * 0.5f * amount / 100.0f;
  float* angles[2] = {&camera->heading, &camera->pitch};
  Sway* sways[2] = {&swayHeading_, &swayPitch_};
  for (int i = 0; i < 2; ++i) {
    Sway& s = *sways[i];
    if (s.countdown <= 0.0f) {
      // A stretch lasts 10 to 109 calls, so the division by the period below is never by zero.
      s.period = s.countdown = CamTkRmod(swayRandom_, swayDraws_, 100) + 10.0f;
      s.speedStart = CamTkRmod(swayRandom_, swayDraws_, 1000) * 0.15f / 1000.0f;
      s.speedEnd = CamTkRmod(swayRandom_, swayDraws_, 1000) * s.speedStart / 1000.0f;
      // The new stretch starts at the amplitude where the last one ended; otherwise the view would
      // jump at the change.
      s.amplitudeStart = s.amplitudeEnd;
      s.amplitudeEnd = CamTkR2000(swayRandom_, swayDraws_);
    } else {
      s.countdown -= 1.0f;
    }
    // Runs from 0 at the start of a stretch to 1 at its end: a period of 10 with 7 left gives 0.3.
    // Speed and amplitude are both interpolated with it.
    float const t = (s.period - s.countdown) / s.period;
    s.phase += s.speedStart + t * (s.speedEnd - s.speedStart);
    *angles[i] += CAM_sin(s.phase) * scale * (s.amplitudeStart + t * (s.amplitudeEnd - s.amplitudeStart));
  }
  // The angles alone were changed, so the aim is rebuilt from them at the distance the camera had
  // before.
  camera->AimFromAngles(camera->Distance());
}
