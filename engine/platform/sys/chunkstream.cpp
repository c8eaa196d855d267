// Chunk stream: the stream block's layout, the fill/parse pump driven by file
// completions, and the owner's take, release, cancel and flush.
//
// Ring positions are byte offsets from the block start. Between the consumer
// (C) and the parse position (P) every chunk is routed, taken, released or
// the one wrap marker; between P and the fill position (F) lie bytes read but
// not yet parsed. When the fill reaches the ring's end, the unparsed tail
// moves to the ring start behind a wrap marker at P; the fill can then never
// come closer than 65 bytes to the consumer, so F == C only when the ring is
// empty and at most one wrap marker lies between C and P.
#include "engine/platform/sys/chunkstream.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/thread.h"
#include "engine/platform/sys/timer.h"

namespace {

constexpr std::uint32_t kAlign = 64;
constexpr std::uint32_t kSizeMask = 0xFFFFFF;
constexpr std::uint32_t kHeaderBytes = 400, kRequestBytes = 296, kRouteBytes = 12, kChannelBytes = 16;
constexpr std::uint8_t kNormalPriority = 150, kUrgentPriority = 50, kContinuePriority = 49;
constexpr std::int16_t kNone = -1;

enum : std::uint8_t { REQ_FREE, REQ_QUEUED, REQ_READING, REQ_READ, REQ_CANCELLED };
enum : std::uint8_t { KIND_FILE, KIND_MEMORY };
enum : std::uint8_t { REQF_STOPPED = 1, REQF_ENDED = 2 };
// The file operation in flight.
enum : std::uint8_t { OP_NONE, OP_CLOSE, OP_OPEN, OP_READ };
enum : std::uint8_t { SF_PUMPING = 1, SF_OP_DONE = 2, SF_OP_FAILED = 4 };

struct Request {
  const std::uint8_t* memory;
  std::uint32_t id;
  std::uint8_t state, kind, flags, unused0;
  std::int16_t next, unused1;
  std::uint32_t start;  // file offset, or memory length
  std::uint32_t stopId;
  std::uint32_t ringPos;
  char name[260];
  std::uint32_t unused2;
};
static_assert(sizeof(Request) == kRequestBytes);

struct Route {
  std::uint32_t mask, value;
  std::int32_t channel;
};
static_assert(sizeof(Route) == kRouteBytes);

struct Channel {
  std::int32_t streamOffset;  // from the block start to this channel
  std::int32_t number;
  std::uint32_t available;
  std::uint32_t next;  // ring position of the next chunk; 0 for none
};
static_assert(sizeof(Channel) == kChannelBytes);

struct Stream {
  std::uint32_t tag;
  std::uint16_t requestCount;
  std::uint8_t routeCount, channelCount;
  std::uint8_t state, starving;
  std::uint8_t normalPriority, urgentPriority;
  std::uint8_t readPriority;  // of the next file operation
  std::uint8_t opKind;
  std::uint8_t flags;
  std::uint8_t unused;
  CS lock;
  std::uint32_t ringStart, ringEnd;
  std::uint32_t watermark, buffered;
  std::uint32_t consumer, parse, fill, wrapTarget;
  std::int16_t head, current, tail, freeList;
  FHANDLE file;
  std::uint32_t readPos, lastRead, readBlock;
  FILEOP op;
  char fileName[260];
};
static_assert(sizeof(Stream) == kHeaderBytes);

std::atomic<std::uint32_t> g_sequence{0};

std::uint32_t NextSequence() {
  for (;;) {
    std::uint32_t seq = (g_sequence.fetch_add(1) + 1) & kSizeMask;
    if (seq) return seq;
  }
}

std::uint8_t* Base(Stream* s) { return reinterpret_cast<std::uint8_t*>(s); }
Request* Requests(Stream* s) { return reinterpret_cast<Request*>(Base(s) + kHeaderBytes); }
Route* Routes(Stream* s) { return reinterpret_cast<Route*>(Base(s) + kHeaderBytes + kRequestBytes * s->requestCount); }
Channel* Channels(Stream* s) {
  return reinterpret_cast<Channel*>(Base(s) + kHeaderBytes + kRequestBytes * s->requestCount +
                                    kRouteBytes * s->routeCount);
}
STRM_CHUNK* At(Stream* s, std::uint32_t pos) { return reinterpret_cast<STRM_CHUNK*>(Base(s) + pos); }
std::uint32_t SizeOf(const STRM_CHUNK* c) { return c->size & kSizeMask; }
std::uint32_t ChannelOf(const STRM_CHUNK* c) { return c->size >> 24; }
std::uint32_t RingSize(const Stream* s) { return s->ringEnd - s->ringStart; }
std::uint32_t AlignUp(std::uint32_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

std::uint32_t ReadBlockFor(std::uint32_t ringSize) {
  if (ringSize < 16384) return 2048;
  if (ringSize < 32768) return 4096;
  if (ringSize < 65536) return 8192;
  if (ringSize < 131072) return 16384;
  if (ringSize < 262144) return 65536;
  return 131072;
}

// The largest chunk the ring can always complete: one starting up to 63 bytes
// into an otherwise empty ring still leaves a read block and the 64-byte end
// reserve. A larger size word ends the request like a stop chunk, where
// waiting for it would stall the stream for good.
std::uint32_t MaxChunk(const Stream* s) { return RingSize(s) - s->readBlock - 2 * kAlign; }

Stream* StreamOf(STRM_CHANNEL* handle) {
  if (!handle) return nullptr;
  auto* c = reinterpret_cast<Channel*>(handle);
  auto* s = reinterpret_cast<Stream*>(reinterpret_cast<std::uint8_t*>(c) - c->streamOffset);
  return s->tag == STRM_TAG ? s : nullptr;
}

class Locked {
 public:
  explicit Locked(Stream* s) : s_(s) { CS_enter(&s_->lock); }
  ~Locked() { CS_leave(&s_->lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Stream* s_;
};

bool SameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
    if (!x) return true;
  }
}

// --- request queue ---------------------------------------------------------

void PushFree(Stream* s, std::int16_t index) {
  Request& r = Requests(s)[index];
  r.state = REQ_FREE;
  r.next = s->freeList;
  s->freeList = index;
}

void Unlink(Stream* s, std::int16_t index) {
  Request* req = Requests(s);
  std::int16_t previous = kNone;
  for (std::int16_t i = s->head; i != kNone; previous = i, i = req[i].next) {
    if (i != index) continue;
    if (previous == kNone) {
      s->head = req[i].next;
    } else {
      req[previous].next = req[i].next;
    }
    if (s->tail == index) s->tail = previous;
    if (s->current == index) s->current = kNone;
    req[i].next = kNone;
    return;
  }
}

bool Started(const Request& r) { return r.state != REQ_QUEUED && r.state != REQ_FREE; }

// The oldest request goes back to the free list once it is finished and the
// consumer has passed all its data: it stands where the next started request
// begins, or at the parse position when none has started.
void FreeFinishedHead(Stream* s) {
  Request* req = Requests(s);
  while (s->head != kNone) {
    std::int16_t h = s->head;
    const Request& r = req[h];
    if (r.state != REQ_READ && r.state != REQ_CANCELLED) return;
    if (h == s->current && s->opKind != OP_NONE) return;
    std::int16_t n = r.next;
    const bool successor = n != kNone && Started(req[n]);
    if (s->consumer != (successor ? req[n].ringPos : s->parse)) return;
    Unlink(s, h);
    PushFree(s, h);
  }
}

// --- ring bookkeeping ------------------------------------------------------

void BumpReadInFlight(Stream* s) {
  if (s->opKind == OP_READ && s->op) FILESYS_setpriority(s->op, s->urgentPriority);
}

void SetStarving(Stream* s, bool starving) {
  s->starving = starving ? 1 : 0;
  if (starving) BumpReadInFlight(s);
}

void AddBuffered(Stream* s, std::uint32_t n) {
  const bool below = s->buffered < s->watermark;
  s->buffered += n;
  if (below && s->buffered >= s->watermark) s->starving = 0;
}

void SubtractBuffered(Stream* s, std::uint32_t n) {
  const bool above = s->buffered >= s->watermark;
  s->buffered -= n < s->buffered ? n : s->buffered;
  if (above && s->buffered < s->watermark) SetStarving(s, true);
}

// The consumer moves over released chunks and the wrap marker; finished
// requests behind it are freed on the way.
void AdvanceConsumer(Stream* s) {
  for (std::uint32_t guard = RingSize(s) / 8 + 2; guard; --guard) {
    FreeFinishedHead(s);
    if (s->consumer == s->parse) return;
    const STRM_CHUNK* c = At(s, s->consumer);
    if (c->id == STRM_WRAP_ID) {
      s->consumer = s->wrapTarget;
    } else if (c->id == STRM_RELEASED_ID) {
      s->consumer += SizeOf(c);
    } else {
      return;
    }
  }
}

// Calls visit(position, chunk) for each chunk from `from` up to `to`, following
// the wrap marker; stops early when visit returns false.
template <typename Visit>
void Walk(Stream* s, std::uint32_t from, std::uint32_t to, Visit visit) {
  std::uint32_t pos = from;
  for (std::uint32_t guard = RingSize(s) / 8 + 2; guard && pos != to; --guard) {
    STRM_CHUNK* c = At(s, pos);
    if (c->id == STRM_WRAP_ID) {
      pos = s->wrapTarget;
      continue;
    }
    if (!visit(pos, c)) return;
    pos += SizeOf(c);
  }
}

// The first chunk routed to channel `number` from `from` on; 0 for none.
std::uint32_t NextOfChannel(Stream* s, std::uint32_t from, std::uint32_t number) {
  std::uint32_t found = 0;
  Walk(s, from, s->parse, [&](std::uint32_t pos, STRM_CHUNK* c) {
    if (c->id != STRM_RELEASED_ID && ChannelOf(c) == number) {
      found = pos;
      return false;
    }
    return true;
  });
  return found;
}

// Takes the routed chunks in [from, to) out of their channels and releases
// them; a channel whose next chunk was among them looks past `to`.
void ReleaseRouted(Stream* s, std::uint32_t from, std::uint32_t to) {
  Channel* channels = Channels(s);
  bool moved[STRM_MAX_ROUTES + 1] = {};
  Walk(s, from, to, [&](std::uint32_t pos, STRM_CHUNK* c) {
    const std::uint32_t number = ChannelOf(c);
    if (c->id == STRM_RELEASED_ID || number < 1 || number > s->channelCount) return true;
    Channel& k = channels[number - 1];
    const std::uint32_t size = SizeOf(c);
    k.available -= size < k.available ? size : k.available;
    if (k.next == pos) moved[number] = true;
    c->id = STRM_RELEASED_ID;
    c->size = size;
    SubtractBuffered(s, size);
    return true;
  });
  for (std::uint32_t n = 1; n <= s->channelCount; ++n)
    if (moved[n]) channels[n - 1].next = channels[n - 1].available ? NextOfChannel(s, to, n) : 0;
}

int RouteOf(Stream* s, std::uint32_t id) {
  if (id == STRM_WRAP_ID || id == STRM_RELEASED_ID) return 0;
  const Route* routes = Routes(s);
  for (int i = 0; i < s->routeCount; ++i)
    if ((id & routes[i].mask) == routes[i].value)
      return routes[i].channel >= 1 && routes[i].channel <= s->channelCount ? routes[i].channel : 0;
  return 0;
}

// Parses the complete chunks between P and F into the channels.
void Parse(Stream* s, Request& r) {
  Channel* channels = Channels(s);
  while (s->fill - s->parse >= 8) {
    STRM_CHUNK* c = At(s, s->parse);
    std::uint32_t size = c->size;
    if (size > kSizeMask || size < 8 || size > MaxChunk(s)) {
      c->id = r.stopId;
      c->size = size = 8;
    }
    if (size > s->fill - s->parse) break;
    const bool stop = c->id == r.stopId;
    if (stop) {
      // The next request's data begin on a 64-byte boundary, unless that
      // would leave no room for a wrap marker before the ring's end (the
      // next fill then wraps to the ring start anyway).
      std::uint32_t end = s->ringStart + AlignUp(s->parse + size - s->ringStart);
      if (end > s->ringEnd - 8) end = s->ringEnd - 8;
      if (end > s->parse + size) size = end - s->parse;
    }
    const int number = RouteOf(s, c->id);
    if (number) {
      c->size = size | (std::uint32_t(number) << 24);
      Channel& k = channels[number - 1];
      k.available += size;
      if (!k.next) k.next = s->parse;
      AddBuffered(s, size);
    } else {
      c->id = STRM_RELEASED_ID;
      c->size = size;
    }
    s->parse += size;
    if (stop) {
      r.flags |= REQF_STOPPED;
      break;
    }
  }
  if (s->parse > s->fill) s->fill = s->parse;
}

std::uint32_t FreeSpace(const Stream* s) {
  if (s->fill >= s->consumer) return s->ringEnd - s->fill > kAlign ? s->ringEnd - s->fill - kAlign : 0;
  return s->consumer - s->fill > kAlign + 1 ? s->consumer - s->fill - kAlign - 1 : 0;
}

// Moves the unparsed tail to the ring start; false when the space before the
// consumer cannot take it yet.
bool Wrap(Stream* s, Request& r) {
  const std::uint32_t oldParse = s->parse;
  const std::uint32_t tail = s->fill - s->parse;
  // File reads keep going at 64-byte multiples from the ring start.
  const std::uint32_t pad = r.kind == KIND_FILE ? AlignUp(tail) - tail : 0;
  const std::uint32_t newParse = s->ringStart + pad;
  if (newParse == oldParse) return false;
  if (s->consumer == oldParse) {
    // Nothing is in use: no marker is needed, the consumer moves with the tail.
    std::memmove(Base(s) + newParse, Base(s) + oldParse, tail);
    s->consumer = newParse;
  } else {
    // The fill must end up strictly behind the consumer: F == C reads as
    // an empty ring.
    const std::uint32_t need = pad + tail + (r.kind == KIND_FILE ? kAlign : 0);
    if (s->consumer - s->ringStart <= need) return false;
    std::memmove(Base(s) + newParse, Base(s) + oldParse, tail);
    STRM_CHUNK* marker = At(s, oldParse);
    marker->id = STRM_WRAP_ID;
    marker->size = 8;
  }
  s->wrapTarget = newParse;
  s->parse = newParse;
  s->fill = newParse + tail;
  Request* req = Requests(s);
  for (std::int16_t i = s->head; i != kNone; i = req[i].next)
    if (Started(req[i]) && req[i].ringPos == oldParse) req[i].ringPos = newParse;
  return true;
}

// --- the pump ----------------------------------------------------------------

void Advance(Stream* s);

void OpDone(FILEOP handle, int status, void* userData) {
  auto* s = static_cast<Stream*>(userData);
  Locked lock(s);
  const std::int64_t result = FILESYS_completeop(handle);
  if (s->opKind == OP_OPEN) s->file = FHANDLE(result);
  if (s->opKind == OP_READ) s->lastRead = std::uint32_t(result);
  if (status != FILESTATUS_DONE) s->flags |= SF_OP_FAILED;
  s->flags |= SF_OP_DONE;
  Advance(s);
}

// A completion may come back at once on this thread (the operation finished
// before its callback was attached): the pump then picks it up.
void Issue(Stream* s, FILEOP op) {
  s->op = op;
  if (op) {
    FILESYS_callbackop(op, OpDone);
  } else {
    s->flags |= SF_OP_DONE | SF_OP_FAILED;
  }
}

void Begin(Stream* s, std::uint8_t kind) {
  s->opKind = kind;
  s->flags &= std::uint8_t(~(SF_OP_DONE | SF_OP_FAILED));
}

void QueueOpen(Stream* s, Request& r) {
  std::memcpy(s->fileName, r.name, sizeof s->fileName);
  Begin(s, OP_OPEN);
  Issue(s, FILE_queueOpen(r.name, FOPEN_READONLY, s->readPriority, s));
}

bool StartNext(Stream* s) {
  Request* req = Requests(s);
  std::int16_t pick = kNone;
  if (s->current != kNone && req[s->current].state == REQ_QUEUED) {
    pick = s->current;
  } else {
    for (std::int16_t i = s->head; i != kNone && pick == kNone; i = req[i].next)
      if (req[i].state == REQ_QUEUED) pick = i;
  }
  if (pick == kNone) {
    s->state = STRM_IDLE;
    return false;
  }
  s->readPriority = s->state == STRM_IDLE ? (s->starving ? s->urgentPriority : s->normalPriority) : s->urgentPriority;
  s->state = STRM_READING;
  Request& r = req[pick];
  r.state = REQ_READING;
  s->current = pick;
  s->fill = s->parse;
  r.ringPos = s->fill;
  s->readPos = 0;
  if (r.kind == KIND_FILE && (!s->file || !SameName(r.name, s->fileName))) {
    if (s->file) {
      Begin(s, OP_CLOSE);
      Issue(s, FILE_queueClose(s->file, s->readPriority, s));
    } else {
      QueueOpen(s, r);
    }
  }
  return true;
}

// A finished file operation.
void Finish(Stream* s) {
  const std::uint8_t kind = s->opKind;
  const bool failed = s->flags & SF_OP_FAILED;
  s->opKind = OP_NONE;
  s->op = 0;
  s->flags &= std::uint8_t(~(SF_OP_DONE | SF_OP_FAILED));
  Request* r = s->current != kNone ? &Requests(s)[s->current] : nullptr;
  const bool live = r && r->state == REQ_READING;
  switch (kind) {
    case OP_CLOSE:
      s->file = 0;
      s->fileName[0] = 0;
      if (live) QueueOpen(s, *r);
      break;
    case OP_OPEN:
      if (!s->file) {
        s->fileName[0] = 0;
        if (live) r->flags |= REQF_ENDED;
      }
      break;
    case OP_READ:
      if (!live) break;  // cancelled: the bytes read are dropped
      s->fill += s->lastRead;
      s->readPos += s->lastRead;
      if (failed || s->lastRead < s->readBlock) r->flags |= REQF_ENDED;
      Parse(s, *r);
      s->readPriority = kContinuePriority;
      break;
  }
}

bool Fill(Stream* s, Request& r) {
  AdvanceConsumer(s);
  std::uint32_t space = FreeSpace(s);
  if (space < s->readBlock && s->fill >= s->consumer) {
    if (!Wrap(s, r)) {
      s->state = STRM_STALLED;
      return false;
    }
    space = FreeSpace(s);
  }
  if (space < s->readBlock) {
    s->state = STRM_STALLED;
    return false;
  }
  s->state = STRM_READING;
  if (r.kind == KIND_MEMORY) {
    const std::uint32_t left = r.start - s->readPos;
    const std::uint32_t n = left < space ? left : space;
    std::memcpy(Base(s) + s->fill, r.memory + s->readPos, n);
    s->fill += n;
    s->readPos += n;
    if (s->readPos >= r.start) r.flags |= REQF_ENDED;
    Parse(s, r);
    return true;
  }
  Begin(s, OP_READ);
  Issue(s, FILE_queueRead(s->file, std::uint64_t(r.start) + s->readPos, Base(s) + s->fill, s->readBlock,
                       s->readPriority, s));
  return true;
}

// One step of the stream's work; false when it must wait for a completion, a
// release or a new request.
bool Step(Stream* s) {
  if (s->opKind != OP_NONE) {
    if (!(s->flags & SF_OP_DONE)) return false;
    Finish(s);
    return true;
  }
  if (s->current == kNone) return StartNext(s);
  Request& r = Requests(s)[s->current];
  if (r.state == REQ_READING && (r.flags & (REQF_STOPPED | REQF_ENDED))) r.state = REQ_READ;
  if (r.state != REQ_READING) return StartNext(s);
  return Fill(s, r);
}

void Advance(Stream* s) {
  if (s->flags & SF_PUMPING) return;
  s->flags |= SF_PUMPING;
  while (Step(s)) {
  }
  s->flags &= std::uint8_t(~SF_PUMPING);
}

std::uint32_t Queue(STRM_CHANNEL* handle, std::uint8_t kind, const char* path, const void* data,
                    std::uint32_t start, std::uint32_t stopId) {
  Stream* s = StreamOf(handle);
  if (!s) return 0;
  if (kind == KIND_FILE && (!path || std::strlen(path) > 259 || !FILESYS_initialised())) return 0;
  if (kind == KIND_MEMORY && !data) return 0;
  Locked lock(s);
  AdvanceConsumer(s);
  const std::int16_t index = s->freeList;
  if (index == kNone) return 0;
  Request& r = Requests(s)[index];
  s->freeList = r.next;
  r = Request{};
  r.id = (NextSequence() << 8) | std::uint32_t(index);
  r.state = REQ_QUEUED;
  r.kind = kind;
  r.next = kNone;
  r.start = start;
  r.stopId = stopId;
  r.memory = static_cast<const std::uint8_t*>(data);
  if (path) std::memcpy(r.name, path, std::strlen(path) + 1);
  if (s->tail == kNone) {
    s->head = index;
  } else {
    Requests(s)[s->tail].next = index;
  }
  s->tail = index;
  if (s->state == STRM_IDLE) Advance(s);
  return r.id;
}

}  // namespace

std::size_t STRM_overhead(int requests, int routes, int channels) {
  return kHeaderBytes + kAlign + std::size_t(kRequestBytes) * std::size_t(requests) +
         std::size_t(kRouteBytes) * std::size_t(routes) + std::size_t(kChannelBytes) * std::size_t(channels);
}

STRM_CHANNEL* STRM_create(int requests, int routes, int channels, void* block, std::size_t blockSize) {
  if (!block || requests < STRM_MIN_REQUESTS || requests > STRM_MAX_REQUESTS || routes < 1 ||
      routes > STRM_MAX_ROUTES || channels < 1 || routes < channels)
    return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(block);
  if (base % alignof(Stream) || blockSize > 0x7FFFFFFF) return nullptr;
  const std::size_t arrays = STRM_overhead(requests, routes, channels) - kAlign;
  const std::uintptr_t ring = (base + arrays + 1 + kAlign - 1) & ~std::uintptr_t(kAlign - 1);
  if (ring - base > blockSize || base + blockSize - ring < STRM_MIN_RING) return nullptr;
  std::memset(block, 0, arrays);
  auto* s = new (block) Stream{};
  s->requestCount = std::uint16_t(requests);
  s->routeCount = std::uint8_t(routes);
  s->channelCount = std::uint8_t(channels);
  s->normalPriority = kNormalPriority;
  s->urgentPriority = kUrgentPriority;
  s->ringStart = std::uint32_t(ring - base);
  s->ringEnd = std::uint32_t(blockSize);
  s->consumer = s->parse = s->fill = s->wrapTarget = s->ringStart;
  s->head = s->current = s->tail = s->freeList = kNone;
  s->readBlock = ReadBlockFor(RingSize(s));
  CS_init(&s->lock);
  for (int i = requests - 1; i >= 0; --i) PushFree(s, std::int16_t(i));
  for (int i = 0; i < routes; ++i) Routes(s)[i] = Route{0, 0, 1};
  Channel* ch = Channels(s);
  for (int i = 0; i < channels; ++i) {
    ch[i].streamOffset = std::int32_t(reinterpret_cast<std::uint8_t*>(&ch[i]) - Base(s));
    ch[i].number = i + 1;
  }
  s->tag = STRM_TAG;
  return reinterpret_cast<STRM_CHANNEL*>(&ch[0]);
}

STRM_CHANNEL* STRM_channel(STRM_CHANNEL* handle, int number) {
  Stream* s = StreamOf(handle);
  if (!s || number < 1 || number > s->channelCount) return nullptr;
  return reinterpret_cast<STRM_CHANNEL*>(&Channels(s)[number - 1]);
}

bool STRM_setroute(STRM_CHANNEL* handle, int index, std::uint32_t mask, std::uint32_t value, int channel) {
  Stream* s = StreamOf(handle);
  if (!s || index < 0 || index >= s->routeCount || channel > s->channelCount) return false;
  Locked lock(s);
  Routes(s)[index] = Route{mask, value, channel};
  return true;
}

std::uint32_t STRM_queuefile(STRM_CHANNEL* handle, const char* path, std::uint32_t offset, std::uint32_t stopId) {
  return Queue(handle, KIND_FILE, path, nullptr, offset, stopId);
}

std::uint32_t STRM_queuememory(STRM_CHANNEL* handle, const void* data, std::uint32_t length, std::uint32_t stopId) {
  if (data && length == 0) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (;;) {
      STRM_CHUNK c;
      std::memcpy(&c, p + length, sizeof c);
      const bool bad = c.size < 8 || c.size > kSizeMask;
      length += bad ? 8 : c.size;
      if (bad || c.id == stopId || length > 0x7FFFFFFF - kSizeMask) break;
    }
  }
  return Queue(handle, KIND_MEMORY, nullptr, data, length, stopId);
}

STRM_CHUNK* STRM_getchunk(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  if (!s) return nullptr;
  Locked lock(s);
  auto* k = reinterpret_cast<Channel*>(handle);
  if (!k->next || !k->available) return nullptr;
  STRM_CHUNK* c = At(s, k->next);
  const std::uint32_t size = SizeOf(c);
  c->size = size;
  k->available -= size < k->available ? size : k->available;
  k->next = k->available ? NextOfChannel(s, k->next + size, std::uint32_t(k->number)) : 0;
  return c;
}

void STRM_releasechunk(STRM_CHANNEL* handle, STRM_CHUNK* chunk) {
  Stream* s = StreamOf(handle);
  if (!s || !chunk) return;
  Locked lock(s);
  const auto* p = reinterpret_cast<std::uint8_t*>(chunk);
  if (p < Base(s) + s->ringStart || p + sizeof(STRM_CHUNK) > Base(s) + s->ringEnd) return;
  const auto pos = std::uint32_t(p - Base(s));
  // Only a taken chunk that the consumer has not passed: anything else
  // (inside a chunk, still routed, released before) would corrupt the counts.
  bool taken = false;
  Walk(s, s->consumer, s->parse, [&](std::uint32_t at, STRM_CHUNK* c) {
    if (at != pos) return true;
    taken = c->id != STRM_RELEASED_ID && ChannelOf(c) == 0;
    return false;
  });
  if (!taken) return;
  chunk->id = STRM_RELEASED_ID;
  SubtractBuffered(s, SizeOf(chunk));
  // Chunks are mostly released in order: with the consumer moved on, the
  // next release finds its chunk at once.
  AdvanceConsumer(s);
  if (s->state == STRM_STALLED) {
    s->state = STRM_READING;
    s->readPriority = s->starving ? s->urgentPriority : s->normalPriority;
    Advance(s);
  }
}

std::uint32_t STRM_available(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  if (!s) return 0;
  Locked lock(s);
  return reinterpret_cast<Channel*>(handle)->available;
}

std::uint32_t STRM_buffered(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  if (!s) return 0;
  Locked lock(s);
  return s->buffered;
}

int STRM_state(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  if (!s) return 0;
  Locked lock(s);
  return s->state;
}

std::uint32_t STRM_buffersize(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  return s ? RingSize(s) : 0;
}

std::uint32_t STRM_readblock(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  return s ? s->readBlock : 0;
}

void STRM_setwatermark(STRM_CHANNEL* handle, std::uint32_t bytes) {
  Stream* s = StreamOf(handle);
  if (!s) return;
  Locked lock(s);
  const bool wasBelow = s->buffered < s->watermark, isBelow = s->buffered < bytes;
  s->watermark = bytes;
  if (wasBelow != isBelow) SetStarving(s, isBelow);
}

void STRM_setstarving(STRM_CHANNEL* handle, bool starving) {
  Stream* s = StreamOf(handle);
  if (!s) return;
  Locked lock(s);
  SetStarving(s, starving);
}

bool STRM_starving(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  if (!s) return false;
  Locked lock(s);
  return s->starving != 0;
}

void STRM_cancel(STRM_CHANNEL* handle, std::uint32_t requestId) {
  Stream* s = StreamOf(handle);
  if (!s) return;
  Locked lock(s);
  const auto index = std::int16_t(requestId & 0xFF);
  if (index >= s->requestCount) return;
  Request* req = Requests(s);
  Request& r = req[index];
  if (r.id != requestId || r.state == REQ_FREE || r.state == REQ_CANCELLED) return;
  if (r.state == REQ_QUEUED) {
    Unlink(s, index);
    PushFree(s, index);
    return;
  }
  // Requests whose data the consumer has passed go first, so that every
  // request left starts at or after the consumer.
  AdvanceConsumer(s);
  if (r.state == REQ_FREE) return;
  r.state = REQ_CANCELLED;
  const std::uint32_t from = index == s->head ? s->consumer : r.ringPos;
  std::uint32_t to = s->parse;
  for (std::int16_t n = r.next; n != kNone; n = req[n].next)
    if (Started(req[n])) {
      to = req[n].ringPos;
      break;
    }
  ReleaseRouted(s, from, to);
  if (index == s->current && s->state == STRM_STALLED) {
    s->state = STRM_READING;
    Advance(s);
  }
}

void STRM_flush(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  if (!s) return;
  Locked lock(s);
  Request* req = Requests(s);
  for (std::int16_t i = s->head; i != kNone;) {
    const std::int16_t next = req[i].next;
    if (i == s->current && s->opKind != OP_NONE) {
      // Its operation is still out; the completion finds it cancelled.
      req[i].state = REQ_CANCELLED;
    } else {
      Unlink(s, i);
      PushFree(s, i);
    }
    i = next;
  }
  Channel* channels = Channels(s);
  for (int n = 0; n < s->channelCount; ++n) channels[n].available = channels[n].next = 0;
  Walk(s, s->consumer, s->parse, [](std::uint32_t, STRM_CHUNK* c) {
    c->id = STRM_RELEASED_ID;
    c->size &= kSizeMask;
    return true;
  });
  SubtractBuffered(s, s->buffered);
  if (s->opKind == OP_NONE) {
    s->consumer = s->parse = s->fill = s->wrapTarget = s->ringStart;
    s->state = STRM_IDLE;
  }
}

void STRM_destroy(STRM_CHANNEL* handle) {
  Stream* s = StreamOf(handle);
  if (!s) return;
  STRM_flush(handle);
  for (;;) {
    bool busy;
    {
      Locked lock(s);
      busy = s->opKind != OP_NONE;
    }
    if (!busy) break;
    if (THR_isCurrent(nullptr)) SYNCTASK_run(0);
    THR_sleep(0);
  }
  FHANDLE file;
  {
    Locked lock(s);
    s->tag = 0;
    file = s->file;
    s->file = 0;
  }
  CS_destroy(&s->lock);
  if (file) FILE_closeWait(file, 100);
}
