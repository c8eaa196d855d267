// The speech system: language choice, loading the rule file and the bank
// headers for a match, the request rules, playing the engine's lines on the
// speech stream, and the banter history kept between matches.
#include "engine/audio/speech.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/audio/astrm.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/matchview.h"
#include "engine/audio/spch.h"
#include "engine/audio/tuning.h"
#include "engine/data/db/langdb.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/util/allocator.h"
#include "engine/platform/xml/config.h"
#include "engine/platform/sys/print.h"

// One-shot callback: SPEECH_update clears it before running it, once the speech stream is almost
// idle, so whoever wants another call has to set it again.
void (*g_speechIdleHook)() = nullptr;
// SPEECH_decide consumes the pending flag on the next event that gets past its opening guard, and
// zeroes the value unless that event is the matching follow-up.
SpeechFollowUp g_speechFollowUp{};

namespace {

// Set by SPEECH_init. Until then SpeechMemAlloc returns null, so the code that allocates through
// it has to cope with a null block.
GW::Allocator::IAllocator* g_speechAllocator = nullptr;
// The data archive's directory while a match loads.
std::vector<std::uint8_t> g_speechDirectory;

void* SpeechMemAlloc(std::size_t bytes) {
  static const GW::Allocator::Attribute kName{GW::Allocator::ATTRIBUTE_NAME, "SPCH", nullptr};
  return g_speechAllocator ? g_speechAllocator->Alloc(bytes, &kName) : nullptr;
}
void SpeechMemFree(void* block) {
  // A null block is reported, not fatal: the free that follows ignores it.
  if (!block) {
    PRINT_alert("Audio::SpeechSystem::MemFreeCallback called with invalid pointer.");
    return;
  }
  if (g_speechAllocator) g_speechAllocator->Free(block);
}
// The rule engine's text formatter: into one 512-character buffer, as its
// callers expect; the length written (the buffer's text is cut to fit).
char g_speechFormatted[512];
int SpeechFormat(const char* format, ...) {
  if (!format) return 0;
  va_list values;
  va_start(values, format);
  // vsnprintf returns the length the full text would have had, not what fitted. A 600-character
  // result therefore comes back as 511, the characters really in the buffer, and an encoding error
  // comes back as 0.
  const int n = std::vsnprintf(g_speechFormatted, sizeof g_speechFormatted, format, values);
  va_end(values);
  return n < 0 ? 0 : std::min(n, int(sizeof g_speechFormatted) - 1);
}

bool SpeechSameNoCase(const char* a, const char* b) {
  // Stops at the end of the shorter string. The final comparison is then true only when both ended
  // together, so a mere prefix does not match. The unsigned char casts keep tolower defined for
  // bytes above 127.
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// Only the upper end is limited: a level of 200 plays at 127, and lower values pass through
// unchanged.
int SpeechLevelCapped(const SpeechSystem* s) { return s->level > 127 ? 127 : s->level; }

// Changes nothing in the system when it fails, so SPEECH_loadMatch can try one language code after
// another. The length test comes first so that the copy into s->language cannot be cut short; that
// text later names the header and data archives.
bool SpeechRulesLoad(SpeechSystem* s, const char* code) {
  if (!code || !*code || std::strlen(code) >= sizeof s->language) return false;
  char name[32];
  std::snprintf(name, sizeof name, "pbp_%s.evt", code);
  std::uint32_t size = 0;
  void* block = AUDIO_loadBankMember(name, 1024, &size);
  if (!block) return false;
  s->rules = static_cast<std::uint8_t*>(block);
  s->rulesSize = size;
  std::snprintf(s->language, sizeof s->language, "%s", code);
  return true;
}

void SpeechStreamOpen() {
  // Both a match load and an unload touch the stream, so an already open one is kept rather than
  // opened a second time.
  if (ASTRM_isOpen(&g_speechStream)) return;
  ASTRM_open(&g_speechStream, g_audioTuning.STREAM_MAXREQUESTS_SPEECH, g_audioTuning.STREAM_MAXCHUNKS_SPEECH,
             std::size_t(g_audioTuning.STREAM_SIZE_SPEECH));
}

// Reads the data archive's directory: its header length, then the header.
void SpeechReadDirectory(const char* archive) {
  g_speechDirectory.clear();
  const FHANDLE file = AUDIO_openSpeechData(archive);
  if (!file) return;
  std::uint8_t head[16] = {};
  // Two reads are needed because the directory's length is known only from the first 16 bytes. The
  // second read starts at offset 0 again, so the vector holds the whole header, those 16 bytes
  // included. A failed or short read leaves the vector empty, which the loaders test before
  // looking anything up.
  if (FILE_readWait(file, 0, head, sizeof head, 100) == sizeof head) {
    const std::uint32_t length = ARCHIVE_headerLength(head, sizeof head);
    constexpr std::uint32_t kMaxDirectory = 4u << 20;
    // A length below the 16 bytes already read or above 4 MiB is treated as no directory, which
    // also bounds the allocation that follows.
    if (length >= sizeof head && length <= kMaxDirectory) {
      g_speechDirectory.resize(length);
      if (FILE_readWait(file, 0, g_speechDirectory.data(), length, 100) != length) g_speechDirectory.clear();
    }
  }
  FILE_closeWait(file, 100);
}

bool SpeechLineNear(const SpeechSystem* s, int ms) {
  // With no line on record (lastItem is -1) the answer is true, so a silent stream counts as one
  // that is about to end.
  return s->lastItem < 0 || ASTRM_itemNearEnd(ms, s->lastItem);
}

// Database ids by slot, the home side in the first half and the away side in the second; 0 marks
// an empty slot. Name loading reads them, so SPEECH_setSquads has to run before SPEECH_loadMatch.
std::int32_t g_speechSquads[SPEECH_PLAYER_SLOTS] = {};

// Registers one header: copied into the header buffer at *used and given
// the next table row. Null when the buffer or the table is full (logged).
SpeechSampleRow* SpeechAddHeader(SpeechSystem* s, const char* name, const std::uint8_t* bytes, std::uint64_t size,
                                 std::size_t* used, int* row) {
  // Tested before anything is copied or counted, so a refused header leaves the buffer, *used and
  // *row as they were.
  if (!s->headers || *used + size > SPEECH_HEADER_BYTES || *row >= SPEECH_TABLE_ROWS) {
    PRINT_alert("Speech: header buffer or sample table full; %s and later headers are not loaded", name);
    return nullptr;
  }
  std::uint8_t* copy = s->headers + *used;
  std::memcpy(copy, bytes, std::size_t(size));
  SpeechSampleRow& r = s->table[std::size_t((*row)++)];
  // The bank is registered on the copy, not on the caller's bytes, because the callers free their
  // archive or file soon afterwards. *used then moves to the next multiple of four, so a 13-byte
  // header takes up 16 bytes and the next one starts aligned.
  r.handle = SPCH_registerBank(copy, std::size_t(size));
  *used += (std::size_t(size) + 3) & ~std::size_t(3);
  return &r;
}

// The call-name archive of the language: the configured "audio_callnames"
// name with the language code in place of its "%s", in the audio folder.
// A name with any other '%' directive, a parent folder or a leading slash
// names no archive (the setting is not a format for us to run). Null when
// there is none; freed with SHELL_freeFile.
std::uint8_t* SpeechLoadCallNames(const char* language, std::uint32_t* size) {
  const char* format = GWLAB::Config::Instance().GetGlobal()->Find("audio_callnames");
  if (!format || !*format) return nullptr;
  std::string name;
  bool substituted = false;
  for (const char* c = format; *c; ++c) {
    // Substitution is done by hand: with language "eng", a setting of "names_%s.big" gives
    // "names_eng.big". A second "%s", or a lone '%' at the end of the text, falls through to the
    // refusal below.
    if (*c != '%') {
      name += *c;
    } else if (c[1] == 's' && !substituted) {
      name += language;
      substituted = true;
      ++c;
    } else {
      PRINT_alert("Speech: the call-name archive \"%s\" is not a name with one %%s; no call names", format);
      return nullptr;
    }
  }
  // Checked on the finished name, so the substituted language code is covered as well as the
  // configured text.
  if (name.find("..") != std::string::npos || name[0] == '/' || name[0] == '\\') {
    PRINT_alert("Speech: the call-name archive \"%s\" leaves the audio folder; no call names", format);
    return nullptr;
  }
  return static_cast<std::uint8_t*>(AUDIO_loadAudioFile(name.c_str(), size));
}

// One player's name in memory: its header and data bytes registered, the
// data copied into the row.
bool SpeechAddNameInMemory(SpeechSystem* s, int slot, const char* header, const std::uint8_t* bytes,
                           std::uint64_t size, const std::uint8_t* data, std::uint64_t dataSize, std::size_t* used,
                           int* row) {
  SpeechSampleRow* r = SpeechAddHeader(s, header, bytes, size, used, row);
  if (!r) return false;
  s->nameCalls[slot] = 1;
  // The data is copied because the caller still owns these bytes and frees them. A non-empty
  // r->memory is also what makes SPEECH_playLine queue from memory instead of reading the data
  // archive.
  if (data) {
    r->memory.assign(data, data + dataSize);
    r->size = dataSize;
  }
  return true;
}

// The Chinese edition (the settings' "ISO_TYPE" is "chi", as the vector-UI
// scripts test it) leaves the headers of the skip list out.
bool SpeechChineseEdition() {
  const Settings& settings = Settings::Instance();
  const char* iso = settings.IsInitialised() ? settings.GetStringOr("ISO_TYPE", "") : "";
  return iso && std::strcmp(iso, "chi") == 0;
}

bool SpeechLoadNameCallsFrom(SpeechSystem* s, const std::uint8_t* calls, std::uint32_t callSize, const void* archive,
                             std::uint32_t archiveSize, std::size_t* used, int* row) {
  const bool chinese = SpeechChineseEdition();
  for (int slot = 0; slot < SPEECH_PLAYER_SLOTS; ++slot) {
    const std::int32_t id = g_speechSquads[slot];
    // Ids outside 1 to 99999 do not fit the five-digit member name; 42 becomes "pn00042.hdr". An
    // id found in an earlier slot counts as seen, so its header takes buffer space and a table row
    // once.
    bool seen = id <= 0 || id > 99999;
    for (int earlier = 0; earlier < slot && !seen; ++earlier) seen = g_speechSquads[earlier] == id;
    if (seen) continue;
    char header[32], data[32], loose[64];
    std::snprintf(header, sizeof header, "pn%05d.hdr", int(id));
    std::snprintf(data, sizeof data, "pn%05d.dat", int(id));
    if (chinese && SPEECH_isSkippedHeader(header)) continue;
    std::snprintf(loose, sizeof loose, "players/%s", header);
    std::uint32_t looseSize = 0;
    if (std::uint8_t* file = static_cast<std::uint8_t*>(AUDIO_loadAudioFile(loose, &looseSize))) {
      std::snprintf(loose, sizeof loose, "players/%s", data);
      std::uint32_t dataSize = 0;
      std::uint8_t* bytes = static_cast<std::uint8_t*>(AUDIO_loadAudioFile(loose, &dataSize));
      // The result is kept until both file buffers have been released, so the early return on a
      // full table does not leak them.
      const bool fits = SpeechAddNameInMemory(s, slot, header, file, looseSize, bytes, dataSize, used, row);
      SHELL_freeFile(file);
      if (bytes) SHELL_freeFile(bytes);
      if (!fits) return false;
      continue;
    }
    std::uint64_t size = 0, dataSize = 0;
    if (const std::uint8_t* h = calls ? ARCHIVE_memberByName(calls, callSize, header, &size) : nullptr) {
      const std::uint8_t* d = ARCHIVE_memberByName(calls, callSize, data, &dataSize);
      if (!SpeechAddNameInMemory(s, slot, header, h, size, d, dataSize, used, row)) return false;
      continue;
    }
    const std::uint8_t* bytes = archive ? ARCHIVE_memberByName(archive, archiveSize, header, &size) : nullptr;
    if (!bytes) continue;
    SpeechSampleRow* r = SpeechAddHeader(s, header, bytes, size, used, row);
    if (!r) return false;
    s->nameCalls[slot] = 1;
    std::uint64_t offset = 0;
    // This row streams from the data archive, so it needs the member's position there. The lookup
    // is by name, unlike the bank headers in SPEECH_loadMatch, which are paired by index.
    if (!g_speechDirectory.empty() &&
        ARCHIVE_findMember(g_speechDirectory.data(), g_speechDirectory.size(), data, &offset, &dataSize)) {
      r->offset = offset;
      r->size = dataSize;
    }
  }
  return true;
}

// The player-name calls of the squads: "pn%05d.hdr" by database id, first
// as a loose file under "players" in the audio folder (its ".dat" beside
// it), then as a member of the call-name archive (both held in memory),
// then as a member of the header archive (its data the data archive's
// member of the same name). A name found nowhere is skipped. False when the
// buffer or the table is full.
bool SpeechLoadNameCalls(SpeechSystem* s, const void* archive, std::uint32_t archiveSize, std::size_t* used,
                         int* row) {
  // callSize stays 0 when there is no call-name archive, and the loader then goes straight on to
  // the header archive.
  std::uint32_t callSize = 0;
  std::uint8_t* calls = SpeechLoadCallNames(s->language, &callSize);
  const bool fits = SpeechLoadNameCallsFrom(s, calls, callSize, archive, archiveSize, used, row);
  if (calls) SHELL_freeFile(calls);
  return fits;
}

void SpeechQueueSilence(SpeechSystem* s, const char* path) {
  // Without a "silence.dat" member in the data archive there is no offset to play from, so the
  // request is dropped.
  if (!s->haveSilence) return;
  ASTRM_playFile(path, &g_speechStream, std::uint32_t(s->silenceOffset));
}

}  // namespace

// ---- life cycle -------------------------------------------------------------

void SPEECH_init(GW::Allocator::IAllocator* allocator) {
  // Bound before the first test of g_speechOn, so that the test sees the configured setting.
  Settings::Instance().BindInt("SPEECH", &g_speechOn);
  AUDIO_record("SPEECH_init");
  if (!g_speechOn || !g_speech) return;
  g_speech->table.assign(SPEECH_TABLE_ROWS, SpeechSampleRow{});
  // The allocator, the host services and the memory callbacks are all in place before SPCH_init,
  // so any allocation or service call made from there on finds them.
  g_speechAllocator = allocator;
  SpchHostServices* host = SPCH_getHostServices();
  host->format = &SpeechFormat;
  host->print = &std::printf;
  host->clock = &TIMER_getcount;
  SPCH_setMemFuncs(&SpeechMemAlloc, &SpeechMemFree);
  g_speech->seed = AUDIO_random() % 1000;
  // SPEECH_playLine is handed over here as the rule engine's play callback: requests go in through
  // SPCH_request, and chosen lines come back through this function as play records.
  SPCH_init(&SPEECH_playLine, g_speech->seed, SPCH_bytesPer100ms(22050, 16, 1));
  g_speech->baseLevel = g_audioTuning.SPEECH_VOLUME;
}

// Forgets the banter history, which SPEECH_unloadMatch on its own keeps for the next match.
void SPEECH_shutdown() {
  AUDIO_record("SPEECH_shutdown");
  if (!g_speechOn) return;
  if (g_speech) g_speech->banterHistory.clear();
  ASTRM_close(&g_speechStream);
  SPCH_shutdown();
}

// The order matters: the rules fix the language, the language names both archives, the bank table
// must exist before headers are registered, and the data directory must be read before rows can be
// given their offsets. The closing SPEECH_reset puts the request state at its start values.
void SPEECH_loadMatch() {
  AUDIO_record("SPEECH_loadMatch");
  SpeechSystem* s = g_speech;
  if (!g_speechOn || !s) return;
  SpeechStreamOpen();
  using Tabrin::Database::LangDB;
  LangDB& db = LangDB::Instance();
  const std::string current = LangDB::GetCode().c_str();
  // Compared before SpeechRulesLoad overwrites s->language, which still holds the previous match's
  // language here. Banter history from another language does not belong to the new bank.
  if (current != s->language && !s->banterHistory.empty()) s->banterHistory.clear();
  const Settings& settings = Settings::Instance();
  std::string code = settings.GetStringOr("OPTIONS/DEFAULT_AUDIO_LANGUAGE", "");
  if (code.empty() || !db.IsAvailable(code.c_str())) code = settings.GetStringOr("OPTIONS/DEFAULT_TEXT_LANGUAGE", "eng");
  // Tries the audio language, or the text language when the first is unset or unavailable, then
  // the database's current code, and finally the available languages in turn until one has a rule
  // file.
  bool loaded = SpeechRulesLoad(s, code.c_str()) || (!current.empty() && SpeechRulesLoad(s, current.c_str()));
  // The list ends with an empty code.
  for (const char* other = db.FirstAvailable(); !loaded && other && *other; other = db.NextAvailable())
    loaded = SpeechRulesLoad(s, other);
  if (!loaded) {
    // With no rule file in any language tried, the SPEECH setting that g_speechOn is bound to is
    // switched off, and nothing else is loaded.
    Settings::Instance().SetInt("SPEECH", 0);
    return;
  }
  SPCH_registerEvents(s->rules, s->rulesSize, 0);
  s->table.assign(SPEECH_TABLE_ROWS, SpeechSampleRow{});
  s->registry = SpeechMemAlloc(SPCH_bankTableBytes(SPEECH_TABLE_ROWS));
  if (s->registry) SPCH_setBankTable(SPEECH_TABLE_ROWS, s->registry);
  s->headers = static_cast<std::uint8_t*>(SpeechMemAlloc(SPEECH_HEADER_BYTES));
  char name[32];
  std::snprintf(name, sizeof name, "hdr_%s.big", s->language);
  std::uint32_t archiveSize = 0;
  void* archive = AUDIO_loadBankMember(name, 256, &archiveSize);
  std::snprintf(s->dataArchive, sizeof s->dataArchive, "dat_%s.big", s->language);
  SpeechReadDirectory(s->dataArchive);
  s->haveSilence = false;
  s->silenceOffset = 0;
  s->banterLive = nullptr;
  std::size_t used = 0;
  int row = 0;
  bool full = false;
  const std::uint32_t members = archive ? ARCHIVE_count(archive, archiveSize) : 0;
  const bool chinese = SpeechChineseEdition();
  for (std::uint32_t i = 0; i < members && s->headers; ++i) {
    char member[256];
    // The index i ties a header to its data: member i of the header archive belongs to member i of
    // the data archive. Skipped headers still advance i, while row advances only for registered
    // ones, so the two can differ.
    if (!ARCHIVE_memberName(archive, archiveSize, i, member, sizeof member)) break;
    if (chinese && SPEECH_isSkippedHeader(member)) continue;
    // The player-name headers are expected after the banks. The loop ends at the first one,
    // because SpeechLoadNameCalls picks out just those the squads need.
    if (std::strncmp(member, "pn", 2) == 0) break;
    std::uint64_t size = 0;
    const std::uint8_t* bytes = ARCHIVE_memberByIndex(archive, archiveSize, i, &size);
    if (!bytes) continue;
    // The banter header registers with the history of earlier matches of
    // this language when there is one (the saved history wins).
    const bool banter = std::strcmp(member, "EMOTION_BANTER.hdr") == 0;
    // The saved history stands in for the archive's header only when the sizes agree. A different
    // size means a different bank, and the history is then started afresh at the new size.
    const bool history = banter && !s->banterHistory.empty() && s->banterHistory.size() == size;
    const std::size_t at = used;
    SpeechSampleRow* added = SpeechAddHeader(s, member, history ? s->banterHistory.data() : bytes, size, &used, &row);
    if (!added) {
      full = true;
      break;
    }
    if (banter) {
      if (!history) s->banterHistory.assign(std::size_t(size), 0);
      s->banterSize = std::uint32_t(size);
      // Points at the registered copy inside s->headers, which SPEECH_reset and SPEECH_unloadMatch
      // read back. It is valid only while that buffer lives.
      s->banterLive = s->headers + at;
      s->banterLines = size > 5 ? s->banterLive[5] : 0;
    }
    SpeechSampleRow& r = *added;
    std::uint64_t offset = 0, dataSize = 0;
    char dataName[256] = "";
    if (!g_speechDirectory.empty() &&
        ARCHIVE_lookupMember(g_speechDirectory.data(), g_speechDirectory.size(), nullptr, i, &offset, &dataSize)) {
      ARCHIVE_memberName(g_speechDirectory.data(), g_speechDirectory.size(), i, dataName, sizeof dataName);
      r.offset = offset;
      r.size = dataSize;
      if (std::strcmp(dataName, "silence.dat") == 0) {
        s->haveSilence = true;
        s->silenceOffset = offset;
      }
    }
  }
  std::memset(s->nameCalls, 0, sizeof s->nameCalls);
  // Once the buffer or table has filled up, names are not attempted. The flags were cleared just
  // before, so SPEECH_hasNameCall answers false for every slot.
  if (!full) SpeechLoadNameCalls(s, archive, archiveSize, &used, &row);
  if (archive) SHELL_freeFile(archive);
  g_speechDirectory.clear();
  SPEECH_reset();
}

void SPEECH_setSquads(const std::int32_t* home, int homeCount, const std::int32_t* away, int awayCount) {
  constexpr int kSide = SPEECH_PLAYER_SLOTS / 2;
  const std::int32_t* ids[2] = {home, away};
  const int counts[2] = {homeCount, awayCount};
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < kSide; ++i) g_speechSquads[side * kSide + i] = ids[side] && i < counts[side] ? ids[side][i] : 0;
}

bool SPEECH_hasNameCall(int slot) {
  return g_speech && slot >= 0 && slot < SPEECH_PLAYER_SLOTS && g_speech->nameCalls[slot] != 0;
}

// Silences speech and forgets the last event and line. It also decides whether banter progress
// carries on or starts over, judged by the lines played and requested against the lines in the
// bank.
void SPEECH_reset() {
  AUDIO_record("SPEECH_reset");
  SpeechSystem* s = g_speech;
  if (!g_speechOn || !s) return;
  s->speaking = false;
  ASTRM_stop(&g_speechStream);
  SPCH_flush();
  if (!s->banterHistory.empty() && s->banterLive) {
    const std::int32_t L = s->banterLines, P = s->banterPlayed, R = s->banterRequests;
    const float T = float(g_audioTuning.BANTER_TRACKING_RATIO);
    // The live block is saved before the reseed and copied back after it, so anything the new seed
    // changes there is undone. With 10 lines, a ratio of 0.5, 3 played and 4 requested, 4 is below
    // 5 and progress is kept.
    if (P < L && float(R) < float(L) * T) std::memcpy(s->banterHistory.data(), s->banterLive, s->banterSize);
    s->seed += 337;
    SPCH_setPartitionSeed(s->seed);
    if (P != L && float(R) < float(L) * T) {
      std::memcpy(s->banterLive, s->banterHistory.data(), s->banterSize);
    } else {
      // Reached when exactly all lines have been played or the requests have hit the ratio, such
      // as 5 requests for 10 lines at 0.5. The block as it stands after the reseed becomes the new
      // history, and counting restarts.
      std::memcpy(s->banterHistory.data(), s->banterLive, s->banterSize);
      s->banterPlayed = s->banterRequests = 0;
    }
  } else {
    s->seed += 337;
    SPCH_setPartitionSeed(s->seed);
  }
  s->guard = 0;
  s->lastEvent = s->lastWord0 = -1;
  s->lastLine = -1;
  s->lastLineTick = 0;
  s->lastItem = -1;
}

// Undoes the load in dependency order: banks are unregistered while their headers still exist, the
// banter block is saved before s->headers is freed, and the rule engine lets go of the bank table
// and the events before their memory goes.
void SPEECH_unloadMatch() {
  AUDIO_record("SPEECH_unloadMatch");
  SpeechSystem* s = g_speech;
  if (!g_speechOn || !s) return;
  for (SpeechSampleRow& r : s->table)
    if (r.handle >= 0) SPCH_unregisterBank(r.handle);
  s->table.clear();
  if (s->banterLive && s->banterHistory.size() == s->banterSize)
    std::memcpy(s->banterHistory.data(), s->banterLive, s->banterSize);
  s->banterLive = nullptr;
  SPCH_setBankTable(0, nullptr);
  if (s->registry) SpeechMemFree(s->registry);
  if (s->headers) SpeechMemFree(s->headers);
  s->registry = nullptr;
  s->headers = nullptr;
  if (s->rules) {
    SPCH_unregisterEvents(s->rules, 0);
    SHELL_freeFile(s->rules);
  }
  s->rules = nullptr;
  ASTRM_close(&g_speechStream);
}

// ---- playing ------------------------------------------------------------------

void SPEECH_setLevel(std::int32_t level) {
  // Only stored here. SPEECH_update applies it to the stream on its next pass, unless speech is
  // paused.
  if (g_speech) g_speech->level = level;
}
std::int32_t SPEECH_playLevel() { return g_speech ? SpeechLevelCapped(g_speech) : 0; }

void SPEECH_playLine(const SpchPlayRecord* record) {
  SpeechSystem* s = g_speech;
  if (!s || !record || s->table.empty()) return;
  const std::size_t rows = s->table.size();
  // A handle often equals its row index, so that row is tried first. A negative handle converts to
  // a huge value and falls back to row 0; a wrong guess costs only the linear search below.
  const std::size_t guess = std::size_t(record->bankHandle) < rows ? std::size_t(record->bankHandle) : 0;
  const SpeechSampleRow* row = s->table[guess].handle == record->bankHandle ? &s->table[guess] : nullptr;
  for (std::size_t i = 0; !row && i < rows; ++i)
    if (s->table[i].handle == record->bankHandle) row = &s->table[i];
  if (!row) return;
  // A range past its data member plays nothing.
  if (row->size != 0 && record->byteOffset >= row->size) return;
  char path[521];
  if (!AUDIO_audioPath(path, sizeof path, s->dataArchive)) return;
  // The event number is the low 16 bits, matching the 16-bit number SPEECH_request puts into the
  // word.
  const std::int32_t event = std::int32_t(record->eventWord & 0xffff);
  if (event == 83) {
    // Event 83 gets silence in front as well as the silence queued after it further down.
    SpeechQueueSilence(s, path);
    AiAUDIO_rotateLineStamps(AUDIO_matchView().tick);
  }
  if (event == 108) ++s->banterPlayed;
  // Streamed lines start at the member's offset plus the record's offset within it. In-memory
  // lines are clipped to what is left: with 1000 bytes held, an offset of 900 and 300 requested,
  // 100 are queued.
  const std::int32_t item =
      row->memory.empty()
          ? ASTRM_playFile(path, &g_speechStream, std::uint32_t(row->offset + record->byteOffset))
          : ASTRM_queueSpeechMemory(row->memory.data() + record->byteOffset,
                                    std::uint32_t(std::min<std::uint64_t>(record->byteSize, row->size - record->byteOffset)));
  if (item >= 0) s->lastItem = item;
  // The played-sample log: which bank (by its minor key) each line's
  // segments came from, the phrase's first segment marked.
  AUDIO_record("SPEECH_playLine " + std::to_string(event) + " " + std::to_string(record->minorKey) + " " +
               std::to_string(record->lead));
  s->lastLine = event;
  s->lastLineTick = AUDIO_matchView().tick;
  // Event 129 is followed directly, with no silence between it and whatever is queued next.
  if (event != 129) SpeechQueueSilence(s, path);
  s->speaking = true;
  if (ASTRM_getVolume(&g_speechStream) > 0) AUDIOEVT_send(184);
}

void SPEECH_update() {
  AUDIO_record("SPEECH_update");
  SpeechSystem* s = g_speech;
  if (!g_speechOn || !s) return;
  if (ASTRM_isAlmostIdle(&g_speechStream)) {
    if (void (*hook)() = g_speechIdleHook) {
      // Cleared before the call, so a hook that installs a successor does not have it wiped out.
      g_speechIdleHook = nullptr;
      hook();
    }
    if (s->speaking) {
      if (s->lastLine == 129) s->guard = 2;
      AUDIOEVT_send(185);
      s->speaking = false;
      s->lastLine = -1;
      s->lastItem = -1;
    }
    // Runs after speaking and lastLine are cleared, so a line started from inside this call
    // through SPEECH_playLine keeps the state it sets.
    SPCH_update(0);
  }
  // The level is reapplied on each unpaused update. While paused it is left alone so the fade
  // begun by SPEECH_pause can finish, and the stream is stopped once its volume reaches 0.
  if (!s->paused) ASTRM_setVolume(SpeechLevelCapped(s), &g_speechStream, 0);
  else if (s->speaking && ASTRM_getVolume(&g_speechStream) == 0) ASTRM_stop(&g_speechStream);
  if (s->guard > 0) --s->guard;
}

void SPEECH_pause() {
  SpeechSystem* s = g_speech;
  if (!s) return;
  // Bit 8 of the match flags leaves the current line playing and the queue intact; the paused flag
  // is set either way.
  if (g_speechOn && !(AUDIO_matchView().matchFlags & 8)) {
    ASTRM_setVolume(0, &g_speechStream, 750);
    SPCH_flush();
    AUDIOEVT_send(185);
  }
  s->paused = true;
}

void SPEECH_resume() {
  SpeechSystem* s = g_speech;
  if (!s) return;
  if (g_speechOn) {
    // Ends what is left of the line that was fading, so that raising the volume again does not
    // bring its tail back.
    if (!(AUDIO_matchView().matchFlags & 8)) ASTRM_stop(&g_speechStream);
    SPCH_flush();
    ASTRM_setVolume(SpeechLevelCapped(s), &g_speechStream, 0);
  }
  s->paused = false;
}

// ---- requests -------------------------------------------------------------------

SpeechDecision SPEECH_decide(SpeechSystem* s, std::int32_t e, std::int32_t w0, std::int32_t w1,
                             const SpeechStreamState& stream) {
  // Applies the request rules and returns what the caller should do. It also changes state: it may
  // clear the guard, consume the follow-up and reset lastEvent, so it must be called once per
  // request.
  SpeechDecision d{true, false, false};
  const bool nearOrEmpty800 = stream.empty || stream.endsWithin800ms;
  auto restart = [&] {
    // Near its end or empty, the stream may run out by itself and only the queued phrases are
    // dropped. With more than 800 ms left, the line is cut off.
    if (nearOrEmpty800) d.flush = true;
    else d.interrupt = true;
  };
  if (s->lastLine == 129 || s->lastLine == 127 || s->guard > 0) {
    if (e == 2 || e == 16) {
      restart();
      s->guard = 0;
    } else if (e == 84 || e == 88) {
      d.interrupt = true;
    } else if (e != 129) {
      d.pass = false;
      return d;
    }
  } else if (e == 2 || e == 16) {
    restart();
  } else if (e == 84 || e == 88) {
    d.interrupt = true;
  }
  if (e == 16 && w0 == 4) d.interrupt = true;
  if (g_speechFollowUp.pending) {
    g_speechFollowUp.pending = false;
    // The value survives only for event 28 with first word 1 and one of these three second words.
    // Any other event reaching this point discards it.
    if (!(e == 28 && w0 == 1 && (w1 == 0x10 || w1 == 0x20000 || w1 == 0x4000000))) g_speechFollowUp.value = 0;
  }
  const bool lineLong500 = !stream.empty && !stream.endsWithin500ms;
  const bool lineLong800 = !stream.empty && !stream.endsWithin800ms;
  if (e == 28) {
    // Event 28 cuts in on the line only when it directly follows event 102 with one of these bits
    // in its first word. Clearing lastEvent uses that permission up.
    if (s->lastEvent == 102 && (s->lastWord0 & (0x10 | 0x40 | 0x20000))) {
      s->lastEvent = -1;
      d.interrupt = true;
    }
  } else if (e == 1 && w0 == 1 && (w1 == 0x1000 || w1 == 0x2000)) {
    // Dropped when the current line has more than 500 ms to run, and let through on an empty
    // stream.
    if (lineLong500) d.pass = false;
  } else if (e == 2) {
    bool special = false;
    if (w0 == 0x100 && w1 == 0x400000) {
      special = true;
      d.interrupt = false;
      if (stream.matchPhase == 4) d.flush = true;
    } else if (w0 == 0x40) {
      special = true;
      // With more than 800 ms left the event is dropped; otherwise it waits its turn, and the
      // flush chosen by the restart rule still clears the queue.
      if (lineLong800) d.pass = false;
      else d.interrupt = false;
    } else if (w0 == 1 && w1 == 0x4000000) {
      special = true;
      d.interrupt = false;
    }
    if (special && s->lastLine == 2) d.interrupt = false;
    if (w0 == 0x20 && w1 == 0x8000 && s->speaking) d.pass = false;
  } else if (e == 34 && (w1 & (0x100 | 0x80))) {
    // With either bit set, event 34 makes sense only straight after event 2, so any other
    // predecessor drops it.
    if (s->lastEvent != 2) d.pass = false;
  } else if (e == 21 && w0 == 1 && w1 == 0x20) {
    d.interrupt = false;
  } else if ((e == 101 || e == 115) && s->lastEvent == 15 && s->lastWord0 == 8) {
    d.interrupt = false;
  }
  // A dropped event stops nothing, but a flush the restart rule asked for
  // has already happened.
  if (!d.pass) {
    // For example, event 2 with words 0x20 and 0x8000, arriving 300 ms before the end of a spoken
    // line, is dropped yet still returns flush set, and SPEECH_request acts on that flush.
    d.interrupt = false;
    return d;
  }
  // These late rules override the earlier choices: the listed predecessors, and event 84 below,
  // are not cut off, whichever rule asked for it. The new event still passes and is queued.
  if (s->lastEvent == 6 || s->lastEvent == 76 || s->lastEvent == 80) d.interrupt = false;
  if (e == 10) {
    for (std::int32_t v : {1, 2, 4, 8, 0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000})
      if (w0 == v) d.interrupt = false;
  }
  if (d.interrupt && s->lastEvent == 84) d.interrupt = false;
  return d;
}

void SPEECH_request(std::int32_t event, int count, const std::int32_t* words) {
  std::string call = "SPEECH_request " + std::to_string(event);
  for (int i = 0; i < count && words; ++i) call += " " + std::to_string(words[i]);
  AUDIO_record(call);
  SpeechSystem* s = g_speech;
  if (!g_speechOn || !s || !s->rules || Settings::Instance().GetInt("PRACTICE_MODE") > 10) return;
  // The shared word array: a request with fewer than two words leaves the
  // earlier values in place.
  static std::int32_t shared[26] = {};
  // Limits the count to the 26 words the shared array holds; a negative count becomes 0.
  const int n = count < 0 ? 0 : (count > 26 ? 26 : count);
  for (int i = 0; i < n && words; ++i) shared[i] = words[i];
  SpeechStreamState stream{};
  stream.empty = ASTRM_isEmpty(&g_speechStream);
  stream.endsWithin500ms = SpeechLineNear(s, 500);
  stream.endsWithin800ms = SpeechLineNear(s, 800);
  stream.matchPhase = AUDIO_matchView().matchPhase;
  // Decided on the shared array, so a request with no words is judged by the first two words of
  // earlier ones.
  const SpeechDecision d = SPEECH_decide(s, event, shared[0], shared[1], stream);
  // Done before the pass test, because a dropped event can still ask for the queue to be cleared.
  if (d.flush) SPCH_flush();
  if (!d.pass) return;
  if (d.interrupt) {
    ASTRM_stop(&g_speechStream);
    SPCH_flush();
  }
  if (event == 108) ++s->banterRequests;
  SPCH_request(SPCH_eventWord(s->rules[8], s->rules[9], std::uint16_t(event)), n, shared);
  // Recorded only for events that were passed on, so the rules about the preceding event skip over
  // dropped ones. A request without words leaves lastWord0 from an earlier event.
  s->lastEvent = event;
  if (n > 0) s->lastWord0 = shared[0];
}

const char* SPEECH_getLanguage() { return g_speechOn && g_speech ? g_speech->language : nullptr; }

bool SPEECH_isSkippedHeader(const char* name) {
  static const char* const kSkipped[] = {"C_SHOT_SHOT.hdr", "DELAYED_BARELY.hdr", "RECOVERED_P.hdr",
                                         "pn50542.hdr",     "pn45577.hdr",        "ALMOST_PENALTY.hdr",
                                         "BARELY_MOVED.hdr", "NIL_NIL.hdr",       "NO_BALL.hdr"};
  // Matches whole names without regard to case. The loaders consult it only for the Chinese
  // edition.
  if (!name) return false;
  for (const char* k : kSkipped)
    if (SpeechSameNoCase(k, name)) return true;
  return false;
}
