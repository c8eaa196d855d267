/*
 * Stores commands as bytes in one fixed buffer and runs them in order when a tick or restart is
 * pushed. CMDQ_push encodes; ExecuteQueue walks the bytes with ReadCommand and hands each command
 * to Execute, which validates it and passes it to the controller records, the teams, the event bus
 * or the random generators. CMDQ_replay decodes a recorded stream with the same reader and feeds
 * it back through CMDQ_push. The state is global to the file, and nothing is stored until
 * CMDQ_allocate has run.
 */
#include "engine/sim/match/cmdq.h"

#include <cstring>
#include <memory>

#include "engine/platform/util/rand.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/ssrand.h"

namespace {

constexpr std::uint32_t kMatchFlagControllerReassigned = 0x04;

std::unique_ptr<std::uint8_t[]> buffer;
std::size_t writePos = 0;
std::int32_t queued = 0;
std::int32_t ticks = 0;
bool setUp = false;
int sourceMode = 0;
// Set while the queue is walked, so a tick or restart pushed by a handler does not start a second
// walk inside the first.
bool flushing = false;
ControllerRecords* controllers = nullptr;
MatchTeams* teams = nullptr;

bool DroppedWhenPushed(std::uint8_t op) { return op == 30 || (op >= 34 && op <= 37); }

// The payload points into the buffer that was read and is not owned, so it is usable only while
// those bytes stay unchanged.
struct Command {
  std::uint8_t opcode;
  const std::uint8_t* payload;
  std::size_t length;
};

// Reads one encoded command at pos; false when it runs past size.
bool ReadCommand(const std::uint8_t* data, std::size_t size, std::size_t* pos, Command* out) {
  if (*pos >= size) return false;
  out->opcode = data[*pos];
  if (CMDQ_payloadSize(out->opcode) == 0) {
    out->payload = nullptr;
    out->length = 0;
    *pos += 1;
    return true;
  }
  if (size - *pos < 3) return false;
  const std::size_t length = data[*pos + 1] | (std::size_t{data[*pos + 2]} << 8);
  // Compares with the bytes left, which the check above keeps at 3 or more, so the subtraction
  // cannot wrap. The length is the one in the stream, not the opcode's own: a command of the wrong
  // size is stepped over whole and the walk stays aligned.
  if (size - *pos - 3 < length) return false;
  out->payload = data + *pos + 3;
  out->length = length;
  *pos += 3 + length;
  return true;
}

// Assembles the low byte first whatever the host's byte order or the alignment of p; four 0xFF
// bytes give -1.
std::int32_t ReadInt(const std::uint8_t* p) {
  std::uint32_t v = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
  return static_cast<std::int32_t>(v);
}

// Runs one command; returns false when it restarted the stream.
bool Execute(const Command& c) {
  // A rejected command is skipped and the walk goes on. The reads below rely on this check for the
  // payload's size.
  if (!CMDQ_isValid(c.opcode, c.payload, c.length)) return true;
  const std::uint8_t* p = c.payload;
  if (c.opcode < kControllerSlots) {
    if (controllers) controllers->SetState(c.opcode, p);
    return true;
  }
  switch (c.opcode) {
    case kCmdControllerSwitch:
      GAME_assignController(static_cast<std::uint32_t>(ReadInt(p)), ReadInt(p + 4), ReadInt(p + 8), ReadInt(p + 12));
      break;
    case kCmdShowEvent15: EVENTBUS_send(15); break;
    case kCmdShowEvent161: EVENTBUS_send(161); break;
    case kCmdSeed: {
      const std::int32_t seed = ReadInt(p);
      RAND_seed(static_cast<std::uint32_t>(seed));
      SSRand::Seed(seed);
      PRES_seed(static_cast<std::uint32_t>(seed));
      break;
    }
    case kCmdSubstitution:
      // The record holds {team, keyB, keyA}; the request takes keyA first.
      if (teams) teams->RequestSubstitution(ReadInt(p), ReadInt(p + 8), ReadInt(p + 4));
      break;
    case kCmdTeamWriteBack:
      if (teams) teams->WriteBackTeam(ReadInt(p));
      break;
    case kCmdTick: ++ticks; break;
    case kCmdRestart:
      // The release must come first, because CMDQ_setup returns at once while setUp is true.
      // Source mode 0 then makes the setup wipe the buffer, so the walk has to stop here.
      CMDQ_release();
      CMDQ_resetSourceMode();
      CMDQ_setup();
      return false;
    default: break;
  }
  return true;
}

void ExecuteQueue() {
  if (!buffer) return;
  flushing = true;
  std::size_t pos = 0;
  // Count and end are fixed before the walk, so commands pushed by handlers meanwhile are not run
  // in it.
  const std::int32_t n = queued;
  const std::size_t end = writePos;
  Command c;
  for (std::int32_t i = 0; i < n && ReadCommand(buffer.get(), end, &pos, &c); ++i)
    if (!Execute(c)) break;  // a restart emptied the queue under the walk
  flushing = false;
}

}  // namespace

// CMDQ_push and ReadCommand both use this to decide whether a length field follows the opcode, so
// changing an entry between zero and nonzero changes how recorded streams decode.
std::uint16_t CMDQ_payloadSize(std::uint8_t op) {
  if (op < kControllerSlots) return kControllerStateBytes;
  switch (op) {
    case 25: return 16;
    case 26: return 8;
    case 29: return 4;
    case 31: return 12;
    case 32: return 0x4000;
    case 33: return 4;
    case 34: return 0x4000;
    case 35: return 12;
    case 36: case 37: case 38: case 39: case 40: return 4;
    case 42: return 64;
    default: return 0;
  }
}

bool CMDQ_isValid(std::uint8_t opcode, const std::uint8_t* payload, std::size_t length) {
  const std::size_t want = CMDQ_payloadSize(opcode);
  if (length != want || (want && !payload)) return false;
  switch (opcode) {
    // As unsigned, a negative slot becomes huge, so one comparison rejects both ends: -1 reads as
    // 4294967295.
    case kCmdControllerSwitch: return static_cast<std::uint32_t>(ReadInt(payload)) < kControllerSlots;
    case kCmdSubstitution:
    case kCmdTeamWriteBack: {
      const std::int32_t team = ReadInt(payload);
      return team == 0 || team == 1;
    }
    default: return true;
  }
}

// The pointers are kept without ownership; both objects must outlive the connection or be
// disconnected with nulls first.
void CMDQ_connect(ControllerRecords* c, MatchTeams* t) {
  controllers = c;
  teams = t;
}

void CMDQ_allocate() {
  if (!buffer) buffer = std::make_unique<std::uint8_t[]>(kCmdqBufferBytes);
}

void CMDQ_free() {
  buffer.reset();
  setUp = false;
  writePos = 0;
  queued = 0;
}

void CMDQ_setup() {
  if (setUp) return;
  queued = 0;
  ticks = 0;
  if (controllers) controllers->ClearStates();
  setUp = true;
  if (sourceMode == 0) {
    writePos = 0;
    if (buffer) std::memset(buffer.get(), 0, kCmdqBufferBytes);
  }
}

void CMDQ_release() { setUp = false; }
void CMDQ_resetSourceMode() { sourceMode = 0; }

void CMDQ_push(std::uint8_t opcode, const void* payload, std::size_t length) {
  if (DroppedWhenPushed(opcode)) return;
  const bool hasPayload = CMDQ_payloadSize(opcode) > 0;
  // The length travels as 16 bits; a longer or missing payload cannot be
  // written faithfully and is dropped like one that does not fit.
  const bool encodable = !hasPayload || (length <= 0xFFFF && (payload || length == 0));
  const std::size_t size = hasPayload ? length + 3 : 1;
  // The strict comparison leaves at least one byte of the buffer unused. A length that is wrong
  // for the opcode is still stored here and rejected only at execution.
  if (buffer && encodable && writePos + size < kCmdqBufferBytes) {
    ++queued;
    std::uint8_t* w = buffer.get() + writePos;
    w[0] = opcode;
    if (hasPayload) {
      w[1] = static_cast<std::uint8_t>(length & 0xFF);
      w[2] = static_cast<std::uint8_t>(length >> 8);
      if (length) std::memcpy(w + 3, payload, length);
    }
    writePos += size;
  }
  // The flush does not depend on the tick having been stored: with a full buffer the queue still
  // runs, but the tick count stays as it was.
  if ((opcode == kCmdTick || opcode == kCmdRestart) && !flushing) {
    ExecuteQueue();
    queued = 0;
    writePos = 0;
  }
}

// Ticks inside the stream run what was pushed before them; commands after the last tick stay
// queued.
std::size_t CMDQ_replay(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0, n = 0;
  Command c;
  while (ReadCommand(data, size, &pos, &c)) {
    CMDQ_push(c.opcode, c.payload, c.length);
    ++n;
  }
  return n;
}

std::int32_t CMDQ_queuedCount() { return queued; }
std::size_t CMDQ_bytesUsed() { return writePos; }
std::int32_t CMDQ_tickCount() { return ticks; }
void CMDQ_setTickCount(std::int32_t count) { ticks = count; }
bool CMDQ_isSetUp() { return setUp; }

void GAME_assignController(std::uint32_t slot, std::int32_t team, std::int32_t /*reserved*/, std::int32_t value) {
  if (!controllers || !teams || !teams->TeamZeroReady() || slot >= kControllerSlots) return;
  const int s = static_cast<int>(slot);
  if (controllers->IsLastSwitched(s)) controllers->ForgetLastSwitched();
  // The old player is released before the search, so he counts as free and may be picked again. A
  // team other than 0 or 1 stops after this release.
  if (Player* old = controllers->ControlledPlayer(s)) {
    teams->AddHumanControllers(teams->TeamOf(old), -1);
    teams->SetPlayerController(old, -1);
    controllers->SetPlayer(s, nullptr);
  }
  if (team == 0 || team == 1) {
    Player* next = nullptr;
    Player* taker = teams->PendingSetPieceTaker();
    if (teams->GameState() != 9 && taker && teams->TeamOf(taker) == team && !teams->HasController(taker))
      next = taker;
    else
      next = teams->NearestFreePlayerToBall(team);
    if (next) {
      teams->AddHumanControllers(team, 1);
      teams->SetPlayerController(next, s);
      controllers->SetPlayer(s, next);
      controllers->StoreValue(s, value);
      controllers->RefreshPlayerState(s);
    }
  }
  teams->SetMatchFlag(kMatchFlagControllerReassigned);
  controllers->ClearSwitchTimer(s);
  controllers->RefreshMapping(s);
}
