// The front end's movie host: finding, reading and opening movie archives,
// the host slots and the pending-read table, deferred frees, and the host
// texts of loadVariables, extern, sendVariables and the byte counts.
#include "engine/vectorui/host/moviehost.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shape/shape.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/timer.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/movies.h"

namespace {

struct Shape {
  int number;
  void* object;
};

struct Slot {
  bool inUse = false;
  const std::uint8_t* archive = nullptr;
  std::size_t size = 0;
  bool owns = false;
  char name[128] = {};
  int bank = -1;
  std::uint32_t lutCount = 0;
  std::uint8_t* lut = nullptr;  // 12-byte entries {bank, sound id, sample}
  std::vector<Shape> shapes;
  // The movie's image file, looked up and checked at the first image asked.
  bool fshLooked = false;
  SHAPE* fsh = nullptr;
  std::size_t fshSize = 0;
  // A copy of the movie file when its member was not 16-aligned.
  std::uint8_t* kelCopy = nullptr;
  std::size_t kelCopySize = 0;
};

struct Pending {
  bool pending = false;
  MovieLoadHandle* movie = nullptr;
  char name[kKelNameRoom] = {};
  ASYNCFILE_ID read = -1;
};

struct Host {
  Slot slots[kKelHostSlots];
  Pending pending[kKelPendingReads];
  std::vector<void*> frees;  // grows: a frame may release any number of slots
  const void* preload = nullptr;
  std::size_t preloadSize = 0;
  std::map<std::string, std::uint32_t> crcs;
  bool audio = false;
};

Host* g_host = nullptr;
KelHostServices g_services;

const char* FeDir() {
  const char* d = Settings::Instance().GetStringOr("FE_DIR", "");
  return d ? d : "";
}

const char* BaseName(const char* name) {
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

bool Contains(const char* s, const char* part) { return std::strstr(s, part) != nullptr; }

void EndMatch() {
  if (g_services.endMatch) g_services.endMatch(1);
}

bool EndsMatchWhenMissing(const char* name) {
  return !Contains(name, "popups") && (Contains(name, "PauseMenu") || Contains(name, "Msgbox") || Contains(name, "mainBE"));
}

// A name that is absolute, names a drive, or has a ".." segment escapes FE_DIR.
bool Escapes(const char* name) {
  if (name[0] == '/' || name[0] == '\\' || std::strchr(name, ':')) return true;
  const char* segment = name;
  for (const char* p = name;; ++p) {
    if (*p == '/' || *p == '\\' || !*p) {
      if (p - segment == 2 && segment[0] == '.' && segment[1] == '.') return true;
      if (!*p) return false;
      segment = p + 1;
    }
  }
}

// "$BBPath" expanded and '\\' turned into '/'; false when it does not fit.
bool RequestName(const char* name, char* out, std::size_t room) {
  int n;
  if (!std::strncmp(name, "$BBPath", 7)) {
    if (Escapes(name + 7 + (name[7] == '/' || name[7] == '\\'))) return false;
    n = std::snprintf(out, room, "%s%s", kKelLobbyCategories, name + 7);
  } else {
    if (Escapes(name)) return false;
    n = std::snprintf(out, room, "%s", name);
  }
  if (n < 0 || static_cast<std::size_t>(n) >= room) return false;
  for (char* p = out; *p; ++p)
    if (*p == '\\') *p = '/';
  return true;
}

// Texture and mesh names: h = h * 65599 + byte (bytes signed), folded.
std::uint32_t NameHash(const char* text) {
  std::uint32_t h = 0;
  for (; *text; ++text)
    h = h * 65599u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*text)));
  return h ^ (h >> 16);
}

std::uint32_t MeshHash(const char* movie, const char* entry) {
  std::string name = std::string(movie) + "\\" + entry;
  return NameHash(name.c_str());
}

void FreeBlock(void* block) { FILE_free(block); }

// The archive as the data files are read, for its checksum: a copy under the
// override folder "zdata/" first, then the file itself. A movie folder given
// as an absolute path lies outside the data folders and has no override: the
// file is read where it is. Null when it cannot be read.
void* ReadForChecksum(const char* path, std::uint64_t* size) {
  const char* resolved = DATAFILE_resolvePath(&DATAFILE_manager(), path);
  if (!resolved && path[0] == '/') resolved = path;
  return resolved ? DATAFILE_read("FILE", resolved, 0, size, nullptr, 0, false, 16, 0) : nullptr;
}

// A 16-aligned copy (released with FILE_free, as the file layer's blocks are).
std::uint8_t* AlignedCopy(const std::uint8_t* data, std::size_t size) {
  std::size_t room = (size + 16) / 16 * 16;
  auto* copy = static_cast<std::uint8_t*>(std::aligned_alloc(16, room));
  if (!copy) return nullptr;
  std::memcpy(copy, data, size);
  std::memset(copy + size, 0, room - size);
  return copy;
}

// Unpacks a packed block into a new aligned one; the input is kept. Null
// when it does not decode.
std::uint8_t* Unpack(const std::uint8_t* data, std::size_t size, std::size_t* outSize) {
  std::uint32_t unpacked = PACK_unpackedSize(data, size);
  if (!unpacked || !PACK_isDecodable(data, size) || !PACK_sizeIsPlausible(data, size)) return nullptr;
  auto* out = static_cast<std::uint8_t*>(std::aligned_alloc(16, (unpacked + 16) / 16 * 16));
  if (!out) return nullptr;
  if (PACK_unpack(data, size, out, unpacked) != unpacked) {
    std::free(out);
    return nullptr;
  }
  *outSize = unpacked;
  return out;
}

struct Opened {
  int slot = -1;
  std::uint8_t* kel = nullptr;
  std::uint32_t kelSize = 0;
  std::uint8_t* constBytes = nullptr;
  std::uint32_t constSize = 0;
};

const std::uint8_t* Member(const Slot& s, const char* suffix, std::uint64_t* size) {
  char entry[kKelNameRoom];
  int n = std::snprintf(entry, sizeof entry, "%s%s", s.name, suffix);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof entry) return nullptr;
  return ARCHIVE_memberByName(s.archive, s.size, entry, size);
}

// Opens an archive into the first free slot. With owns, the slot frees the
// archive when it is released (also when the open fails).
Opened OpenArchive(const std::uint8_t* archive, std::size_t size, bool owns, const char* movieName) {
  Opened o;
  int free = -1;
  for (int i = 0; i < kKelHostSlots && free < 0; ++i)
    if (!g_host->slots[i].inUse) free = i;
  if (free < 0 || std::strlen(movieName) > 127) {
    KelTrace(free < 0 ? "KelHost: all %d movie slots are in use, '%s' not opened\n"
                      : "KelHost: movie name too long for a slot (%d), '%s' not opened\n",
             kKelHostSlots, movieName);
    if (owns) g_host->frees.push_back(const_cast<std::uint8_t*>(archive));
    return o;
  }
  Slot& s = g_host->slots[free];
  s = Slot();
  s.inUse = true;
  s.archive = archive;
  s.size = size;
  s.owns = owns;
  std::snprintf(s.name, sizeof s.name, "%s", movieName);
  o.slot = free;
  // A directory entry takes at least 9 bytes: a count beyond what the
  // archive can hold is damage, and the walk stops at the first entry that
  // cannot be read.
  std::uint64_t count = ARCHIVE_count(archive, size);
  if (count > size / 9) count = size / 9;
  for (std::uint32_t i = 0; i < count; ++i) {
    char entry[kKelNameRoom];
    if (!ARCHIVE_memberName(archive, size, i, entry, sizeof entry)) break;
    if (!Contains(entry, ".em")) continue;
    std::uint64_t bytes = 0;
    const std::uint8_t* mesh = ARCHIVE_memberByIndex(archive, size, i, &bytes);
    if (!mesh) continue;
    void* object = g_services.createRenderObject
                       ? g_services.createRenderObject(mesh, static_cast<std::size_t>(bytes), MeshHash(s.name, entry))
                       : nullptr;
    if (object) s.shapes.push_back({std::atoi(BaseName(entry)), object});
  }
  if (g_host->audio) {
    std::uint64_t bankSize = 0, lutSize = 0;
    const std::uint8_t* bank = Member(s, ".asf", &bankSize);
    if (bank && g_services.registerBank) s.bank = g_services.registerBank(bank, static_cast<std::size_t>(bankSize));
    const std::uint8_t* lut = Member(s, ".asf_lut", &lutSize);
    if (lut && lutSize >= 8) {
      std::uint32_t n;
      std::memcpy(&n, lut + 4, 4);
      // The count is believed only as far as the member's bytes go.
      std::uint64_t fits = (lutSize - 8) / 12;
      s.lutCount = n < fits ? n : static_cast<std::uint32_t>(fits);
      s.lut = const_cast<std::uint8_t*>(lut + 8);
    }
  }
  std::uint64_t kelSize = 0, constSize = 0;
  const std::uint8_t* kel = Member(s, ".kel", &kelSize);
  const std::uint8_t* cst = Member(s, ".const", &constSize);
  if (!kel || !cst || kelSize > 0x7fffffff || constSize > 0x7fffffff) return o;
  std::uint8_t* k = const_cast<std::uint8_t*>(kel);
  if (reinterpret_cast<std::uintptr_t>(k) & 15) {
    s.kelCopy = AlignedCopy(kel, static_cast<std::size_t>(kelSize));
    s.kelCopySize = static_cast<std::size_t>(kelSize);
    k = s.kelCopy;
  }
  o.kel = k;
  o.kelSize = static_cast<std::uint32_t>(kelSize);
  o.constBytes = const_cast<std::uint8_t*>(cst);
  o.constSize = static_cast<std::uint32_t>(constSize);
  return o;
}

void Deliver(MovieLoadHandle* movie, const Opened& o) {
  KelMovieAddRef(movie);
  if (o.kel) {
    KelDeliverMovie(movie, o.kel, o.kelSize, o.constBytes, o.constSize, o.slot);
  } else {
    KelDeliverMovie(movie, nullptr, 0, nullptr, 0, -1);
    // Nothing was handed over: the slot is not the runtime's to release.
    if (o.slot >= 0) KelHostReleaseSlot(o.slot);
  }
  KelMovieRelease(movie);
}

// --- the host slots of the callback table ---------------------------------------------------

void* GetShape(int slot, int character) {
  if (!g_host || slot < 0 || slot >= kKelHostSlots) return nullptr;
  for (const Shape& s : g_host->slots[slot].shapes)
    if (s.number == character) return s.object;
  return nullptr;
}

void* GetSound(int slot, int character, const char*) {
  if (!g_host || !g_host->audio || slot < 0 || slot >= kKelHostSlots) return nullptr;
  Slot& s = g_host->slots[slot];
  for (std::uint32_t i = 0; i < s.lutCount; ++i) {
    std::uint8_t* e = s.lut + 12u * i;
    std::int32_t id;
    std::memcpy(&id, e + 4, 4);
    if (id == character) {
      std::memcpy(e, &s.bank, 4);
      return e;
    }
  }
  return nullptr;
}

// Slot 26: the image record of the movie's ".fsh" member whose entry name,
// read as a decimal number, is the character index.
void* GetImage(int slot, int character) {
  if (!g_host || slot < 0 || slot >= kKelHostSlots) return nullptr;
  Slot& s = g_host->slots[slot];
  if (!s.inUse) return nullptr;
  if (!s.fshLooked) {
    s.fshLooked = true;
    std::uint64_t size = 0;
    const std::uint8_t* fsh = Member(s, ".fsh", &size);
    if (fsh && SHAPE_checkfsh(fsh, static_cast<std::size_t>(size))) {
      s.fsh = const_cast<SHAPE*>(fsh);
      s.fshSize = static_cast<std::size_t>(size);
    }
    else if (fsh)
      KelTrace("KelHost: the image file of '%s' is damaged\n", s.name);
  }
  for (int i = 0; i < SHAPE_fshentrycount(s.fsh); ++i) {
    std::uint32_t word = 0;
    if (!SHAPE_fshentryname(s.fsh, i, &word)) continue;
    char name[5];
    std::memcpy(name, &word, 4);
    name[4] = 0;
    if (std::atoi(name) == character) {
      SHAPE* image = SHAPE_fshentry(s.fsh, i);
      return image && SHAPE_isimage(SHAPE_code(image)) ? image : nullptr;
    }
  }
  return nullptr;
}

// Slot 28: the image's texture goes into every mesh of the slot in place of
// the material named by the character index.
void BindImage(int slot, int character, void* image) {
  if (!g_host || !image || slot < 0 || slot >= kKelHostSlots) return;
  Slot& s = g_host->slots[slot];
  const auto* shape = static_cast<const SHAPE*>(image);
  int bits = SHAPE_bits(shape);
  // The texture takes plain 16- or 32-bit pixels only.
  if (bits != 16 && bits != 32) {
    KelTrace("KelHost: image %d of '%s' has %d-bit pixels, not bound\n", character, s.name, bits);
    return;
  }
  if (!g_services.findTexture) return;
  int w = SHAPE_width(shape), h = SHAPE_height(shape);
  std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(bits / 8);
  // The pixels the texture reads must lie inside the image file (an image
  // may keep them at an offset of its own).
  const SHAPE* pixels = SHAPE_pixels(shape);
  if (SHAPE_isswizzled(shape) || pixels < s.fsh || static_cast<std::size_t>(pixels - s.fsh) > s.fshSize ||
      size > s.fshSize - static_cast<std::size_t>(pixels - s.fsh)) {
    KelTrace("KelHost: image %d of '%s' does not fit its file, not bound\n", character, s.name);
    return;
  }
  void* texture = g_services.findTexture(w, h, bits, pixels, size, KelHostImageKey(s.name, character));
  if (!texture) return;
  char material[16];
  std::snprintf(material, sizeof material, "%d", character);
  if (g_services.replaceTexture)
    for (const Shape& mesh : s.shapes) g_services.replaceTexture(mesh.object, material, texture);
  if (g_services.releaseTexture) g_services.releaseTexture(texture);
}
void ReleaseNothing(void*) {}
void NoCommand(const char*, const char*) {}
void NoLink(void*) {}

char* HostText(const char* text) {
  std::size_t n = std::strlen(text);
  auto* out = static_cast<char*>(std::malloc(n + 1));
  if (out) std::memcpy(out, text, n + 1);
  return out;
}

char* Dispatch(const char* request) {
  char* r = g_services.dispatch ? g_services.dispatch(request) : nullptr;
  return r ? r : HostText("");
}

char* LoadVariables(const char* url) {
  char* r = Dispatch(url);
  if (!std::strncmp(r, "rtype=", 6)) return r;
  std::string text = std::string("rtype=simple&val=") + r;
  std::free(r);
  return HostText(text.c_str());
}

char* LoadVariablesNoUrl() {
  KelTrace("loadVariables: called with NULL parameters\n");
  return HostText("");
}

char* ExternGet(const char* member) { return Dispatch(member); }

void ExternSet(const char* member, const char* value) {
  std::string request = std::string(member) + "?" + member + "=" + value;
  std::free(Dispatch(request.c_str()));
}

void SendVariables(const char* url, const char* target, const char* method, const char* variables, int) {
  KelTrace("sendVariables : '%s' at target '%s ----%s ----%s '\n", variables, target, method, url);
}

int BytesTotal(const char* url, int kind) {
  KelTrace("getBytesTotal - '%s' '%d\n", url, kind);
  if (kind != 0) return 0;
  char path[kKelNameRoom];
  if (!KelHostArchivePath(url, path, sizeof path) || !FILE_exists(path)) return 0;
  std::uint64_t size = FILE_getsizeQuiet(path);
  return size > 0x7fffffff ? 0x7fffffff : static_cast<int>(size);
}

int BytesLoaded(const char* url, int kind) {
  KelTrace("getBytesLoaded - '%s' '%d\n", url, kind);
  return kind == 0 ? BytesTotal(url, kind) : 0;
}

}  // namespace

KelHostServices& KelGetHostServices() { return g_services; }

std::uint32_t KelHostImageKey(const char* movieName, int character) {
  char name[kKelNameRoom + 16];
  std::snprintf(name, sizeof name, "%s/%d", movieName, character);
  return NameHash(name);
}

bool KelHostArchivePath(const char* name, char* path, std::size_t room) {
  char request[kKelNameRoom];
  if (!RequestName(name, request, sizeof request)) {
    KelTrace("KelHost: movie name '%.64s' is refused (outside the movie folder or too long)\n", name);
    return false;
  }
  int n = std::snprintf(path, room, "%s%s.big", FeDir(), request);
  if (n < 0 || static_cast<std::size_t>(n) >= room) {
    KelTrace("KelHost: archive path of '%.64s' is too long\n", name);
    return false;
  }
  return true;
}

void KelHostStart(bool audio) {
  if (g_host) return;
  g_host = new Host();
  g_host->audio = audio;
  KelUserFunctions& f = g_KelUserFunctions;
  f.loadMovie = KelHostLoadMovie;
  f.releaseMovie = KelHostReleaseSlot;
  f.movieLinked = NoLink;
  f.fsCommand = NoCommand;
  f.loadVariables = LoadVariables;
  f.loadVariablesNoUrl = LoadVariablesNoUrl;
  f.externSet = ExternSet;
  f.externGet = ExternGet;
  f.sendVariables = SendVariables;
  f.getSound = GetSound;
  f.releaseSound = ReleaseNothing;
  f.getImage = GetImage;
  f.releaseImage = ReleaseNothing;
  f.bindImage = BindImage;
  f.getShape = GetShape;
  f.releaseShape = ReleaseNothing;
  f.getBytesTotal = BytesTotal;
  f.getBytesLoaded = BytesLoaded;
}

void KelHostStop() {
  if (!g_host) return;
  // The pending loads are cancelled first and the file layer is served
  // until every cancelled read has come to its end (an aborted read hands
  // nothing back; the file layer frees what it had read), so that no read
  // is still running into the host once it is gone. Then the movies the
  // requests held are released, from the last request to the first.
  for (Pending& p : g_host->pending)
    if (p.pending) ASYNCFILE_abort(p.read);
  for (;;) {
    bool running = false;
    for (Pending& p : g_host->pending) {
      if (!p.pending) continue;
      const int status = ASYNCFILE_isdone(p.read);
      if (status == 0) {
        running = true;
        continue;
      }
      void* buffer = nullptr;
      std::uint32_t size = 0;
      if (status > 0 && ASYNCFILE_release(p.read, &buffer, &size) >= 0 && buffer) FILE_free(buffer);
      p.pending = false;
    }
    if (!running) break;
    SYNCTASK_run(0);
    std::this_thread::yield();
  }
  for (int i = kKelPendingReads - 1; i >= 0; --i) {
    Pending& p = g_host->pending[i];
    if (p.movie) KelMovieRelease(p.movie);
    p = Pending();
  }
  for (int i = 0; i < kKelHostSlots; ++i)
    if (g_host->slots[i].inUse) KelHostReleaseSlot(i);
  KelHostFlushFrees();
  delete g_host;
  g_host = nullptr;
}

void KelHostSetPreload(const void* archive, std::size_t size) {
  if (!g_host) return;
  g_host->preload = archive;
  g_host->preloadSize = size;
}

void KelHostExpectCrc(const char* movieName, std::uint32_t crc) {
  if (g_host) g_host->crcs[movieName] = crc;
}

void KelHostLoadMovie(const char* name, MovieLoadHandle* movie) {
  if (!g_host || !movie) {
    if (movie) KelMovieRelease(movie);
    return;
  }
  char request[kKelNameRoom], path[kKelNameRoom];
  bool confined = KelHostArchivePath(name, path, sizeof path) && RequestName(name, request, sizeof request);
  const std::uint8_t* preloaded = nullptr;
  std::uint64_t preloadedSize = 0;
  if (confined && g_host->preload)
    preloaded = ARCHIVE_memberByName(g_host->preload, g_host->preloadSize, path, &preloadedSize);
  if (!preloaded && (!confined || !FILE_exists(path))) {
    if (confined) KelTrace("Cannot find %s\n", path);
    std::snprintf(path, sizeof path, "%sgui_new/notfound.big", FeDir());
    if (EndsMatchWhenMissing(name)) EndMatch();
    std::snprintf(request, sizeof request, "gui_new/notfound");
    if (g_host->preload)
      preloaded = ARCHIVE_memberByName(g_host->preload, g_host->preloadSize, path, &preloadedSize);
  }
  const char* movieName = BaseName(request);
  Opened o;
  if (preloaded) {
    o = OpenArchive(preloaded, static_cast<std::size_t>(preloadedSize), false, movieName);
  } else {
    std::uint64_t checkedSize = 0;
    void* checked = ReadForChecksum(path, &checkedSize);
    auto expected = g_host->crcs.find(movieName);
    if (!checked ||
        (expected != g_host->crcs.end() && CRC32_block(checked, static_cast<std::size_t>(checkedSize)) != expected->second))
      EndMatch();
    if (checked) SHELL_freeFile(checked);
    std::uint64_t size = 0;
    void* data = FILE_loadfileQuiet(path, &size, 0);
    if (data && PACK_unpackedSize(data, static_cast<std::size_t>(size))) {
      std::size_t unpacked = 0;
      std::uint8_t* plain = Unpack(static_cast<std::uint8_t*>(data), static_cast<std::size_t>(size), &unpacked);
      FILE_free(data);
      // A packed archive that does not decode counts as a failed read.
      data = plain;
      size = unpacked;
    }
    if (data) o = OpenArchive(static_cast<std::uint8_t*>(data), static_cast<std::size_t>(size), true, movieName);
  }
  Deliver(movie, o);
  KelMovieRelease(movie);
}

void KelHostLoadMovieAsync(const char* name, MovieLoadHandle* movie) {
  if (!g_host || !movie) {
    if (movie) KelMovieRelease(movie);
    return;
  }
  char path[kKelNameRoom];
  Pending* entry = nullptr;
  for (Pending& p : g_host->pending)
    if (!p.pending) {
      entry = &p;
      break;
    }
  if (!entry) {
    KelTrace("KelHost: all %d pending reads are in use, '%s' not loaded\n", kKelPendingReads, name);
  } else if (KelHostArchivePath(name, path, sizeof path) && std::strlen(name) < sizeof entry->name) {
    KelMovieAddRef(movie);
    if (entry->movie) KelMovieRelease(entry->movie);
    entry->movie = movie;
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
    entry->read = ASYNCFILE_load(path, 0);
    entry->pending = true;
  }
  KelMovieRelease(movie);
}

int KelHostPendingReads() {
  int n = 0;
  if (g_host)
    for (const Pending& p : g_host->pending) n += p.pending ? 1 : 0;
  return n;
}

void KelHostPollLoads() {
  if (!g_host) return;
  for (Pending& p : g_host->pending) {
    if (!p.pending) continue;
    int status = ASYNCFILE_isdone(p.read);
    if (status == 0) continue;
    void* buffer = nullptr;
    std::uint32_t size = 0;
    if (status > 0 && ASYNCFILE_release(p.read, &buffer, &size) >= 0) {
      MovieLoadHandle* movie = p.movie;
      KelMovieAddRef(movie);
      if (!buffer || size == 0) {
        KelTrace("couldn't load '%s'!\n", p.name);
        if (buffer) FILE_free(buffer);
        Deliver(movie, Opened());
      } else {
        std::size_t bytes = size;
        std::uint8_t* data = static_cast<std::uint8_t*>(buffer);
        if (PACK_unpackedSize(data, bytes)) {
          std::uint8_t* plain = Unpack(data, bytes, &bytes);
          FILE_free(data);
          data = plain;
        }
        Opened o;
        if (data) o = OpenArchive(data, bytes, true, BaseName(p.name));
        Deliver(movie, o);
      }
      KelMovieRelease(movie);
    }
    if (p.movie) KelMovieRelease(p.movie);
    p = Pending();
  }
}

void KelHostReleaseSlot(int slot) {
  if (!g_host || slot < 0 || slot >= kKelHostSlots || !g_host->slots[slot].inUse) return;
  Slot& s = g_host->slots[slot];
  for (const Shape& shape : s.shapes)
    if (g_services.destroyRenderObject) g_services.destroyRenderObject(shape.object);
  s.shapes.clear();
  if (g_host->audio && s.bank >= 0 && g_services.unregisterBank) g_services.unregisterBank(s.bank);
  if (s.owns) g_host->frees.push_back(const_cast<std::uint8_t*>(s.archive));
  if (s.kelCopy) g_host->frees.push_back(s.kelCopy);
  s = Slot();
}

void KelHostFlushFrees() {
  if (!g_host) return;
  std::vector<void*> blocks;
  blocks.swap(g_host->frees);
  for (void* b : blocks) FreeBlock(b);
}

int KelHostSlotsInUse() {
  int n = 0;
  if (g_host)
    for (const Slot& s : g_host->slots) n += s.inUse ? 1 : 0;
  return n;
}

int KelHostDeferredFrees() { return g_host ? static_cast<int>(g_host->frees.size()) : 0; }
