// Movie entries, the movie list and its pump, the movie manager's bindings
// and attachments, and the script paths that load movies and variables.
#include "engine/vectorui/runtime/movies.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelhost.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/stage.h"
#include "engine/vectorui/runtime/value.h"

namespace {

// A node stands for one reference to its entry. New nodes go in at the head, so every walk of the
// list meets the newest movie first.
struct MovieNode {
  MovieLoadHandle* entry;
  MovieNode* next;
};

// Ties a clip to the movie it is to show. It is made by a load, waits with attached false until
// Attach runs, and then stays, keeping the entry alive for as long as the clip shows it.
struct Binding {
  MovieLoadHandle* entry;  // one reference
  KelCIH* target;          // one reference
  bool attached;
  Binding* next;
};

struct Manager {
  MovieNode* movies = nullptr;
  Binding* bindings = nullptr;
  // Linked movies waiting for Attach, oldest first, each with a reference. It points at
  // inlineReady until a third movie has to wait, and after that at an allocated array.
  MovieLoadHandle** ready = nullptr;
  int readyCount = 0, readyCapacity = 0;
  MovieLoadHandle* inlineReady[2];
};

Manager* g_manager = nullptr;
// KelHoldMovies stops at this many; entries further down the list aren't held.
constexpr int kHoldCapacity = 96;
MovieLoadHandle* g_held[kHoldCapacity];
int g_heldCount = 0;

template <class T>
T* Alloc() {
  return new (KelMemAlloc(sizeof(T))) T();
}
template <class T>
void Free(T* p) {
  // The size goes back with the block, so T must be the type that Alloc made.
  p->~T();
  KelMemFreeSized(p, sizeof(T));
}

// The linked data goes (the host's shapes, sounds and images with it), the
// imports are let go and the host slot is released; the entry itself stays
// for whoever still holds it.
void ReleaseData(MovieLoadHandle* m) {
  // Each part is cleared as it goes, so a second call does nothing. KelUnloadAllMovies depends on
  // this: it calls here while others may still hold the entry, and Destroy calls again when the
  // last of them lets go.
  if (m->image) {
    m->image->Release();
    m->image = nullptr;
  }
  // The list is detached before anything is released. A release can destroy a source, and where
  // movies import each other that leads back to this entry, which must then show no imports.
  MovieLoadHandle** imports = m->imports;
  int n = m->importCount;
  m->imports = nullptr;
  m->importCount = 0;
  for (int i = 0; i < n; ++i) KelMovieRelease(imports[i]);
  if (imports) KelMemFree(imports);
  if (m->hostSlot >= 0) {
    int slot = m->hostSlot;
    // Cleared before the host is called, so the slot is handed back once even if the call leads
    // back here.
    m->hostSlot = -1;
    if (KelUserFunctions* f = KelHostFunctions(); f && f->releaseMovie) f->releaseMovie(slot);
  }
}

// Takes the entry's node off the movie list (its reference stays the caller's).
void Unlist(MovieLoadHandle* m) {
  // Entries may outlive the manager, for instance those in g_held, and their last release then has
  // no list to search.
  if (!g_manager) return;
  for (MovieNode** link = &g_manager->movies; *link; link = &(*link)->next)
    if ((*link)->entry == m) {
      MovieNode* dead = *link;
      *link = dead->next;
      KelMemFree(dead);
      return;
    }
}

// The first reference belongs to the list, so an entry gets here only after that one has been
// dropped too.
void Destroy(MovieLoadHandle* m) {
  Unlist(m);
  ReleaseData(m);
  Free(m);
}

bool Linked(const MovieLoadHandle* m) {
  return m->state == KEL_MOVIE_LINKED || m->state == KEL_MOVIE_LINKED_CACHED;
}

// Needs the manager, and doesn't look for an entry of the same name: callers try KelFindMovie
// first. The pointer returned carries no reference for the caller, since the only one is the
// list's.
MovieLoadHandle* Create(const char* name) {
  MovieLoadHandle* m = Alloc<MovieLoadHandle>();
  m->name = GWStringC(name);
  m->refs = 1;  // the list's
  auto* node = static_cast<MovieNode*>(KelMemAlloc(sizeof(MovieNode)));
  node->entry = m;
  node->next = g_manager->movies;
  g_manager->movies = node;
  return m;
}

// Queues a movie for Attach at most once, however many loads ask for it before the next update.
void AddReady(MovieLoadHandle* m) {
  Manager* g = g_manager;
  for (int i = 0; i < g->readyCount; ++i)
    if (g->ready[i] == m) return;
  if (g->readyCount == g->readyCapacity) {
    // Capacity runs 2, 4, 8 and so on.
    int grown = g->readyCapacity * 2;
    if (grown < g->readyCount + 1) grown = g->readyCount + 1;
    auto** items = static_cast<MovieLoadHandle**>(KelMemAlloc(sizeof(MovieLoadHandle*) * static_cast<unsigned>(grown)));
    for (int i = 0; i < g->readyCount; ++i) items[i] = g->ready[i];
    // The first array is part of the Manager itself and must not go to the allocator.
    if (g->ready != g->inlineReady) KelMemFree(g->ready);
    g->ready = items;
    g->readyCapacity = grown;
  }
  // The queue's reference, let go by Attach after the movie is handed out, or by
  // KelDestroyMovieManager.
  KelMovieAddRef(m);
  g->ready[g->readyCount++] = m;
}

// With attachedToo false only loads still waiting are dropped. The binding's reference to target
// goes as well, so a caller that uses target afterwards needs one of its own.
void DropBindingOf(KelCIH* target, bool attachedToo) {
  for (Binding** link = &g_manager->bindings; *link;) {
    Binding* b = *link;
    if (b->target == target && (attachedToo || !b->attached)) {
      *link = b->next;
      KelMovieRelease(b->entry);
      b->target->Release();
      KelMemFree(b);
    } else {
      link = &b->next;
    }
  }
}

// State 3 to 4: every import linked, each bound to its source's export.
bool TryLink(MovieLoadHandle* m) {
  // Nothing is changed until every import is linked, so Pump can try the same entry again later.
  for (int i = 0; i < m->importCount; ++i)
    if (!Linked(m->imports[i])) return false;
  KelMovieImage* image = m->image;
  for (int i = 0; i < m->importCount; ++i) {
    KelMovieImage* source = m->imports[i]->image;
    // An export that isn't found leaves the slot unbound, and the movie links all the same.
    // Resolve then fails for that slot and the loop below passes over it.
    int index = source ? source->FindExport(image->ImportSymbol(i)) : -1;
    if (index >= 0) image->BindImport(image->ImportSlot(i), source, index);
  }
  m->state = KEL_MOVIE_LINKED;
  KelUserFunctions* f = KelHostFunctions();
  for (int i = 0; i < image->CharacterCount(); ++i) {
    KelMovieImage* holder = nullptr;
    int at = -1;
    if (!image->Resolve(i, &holder, &at)) continue;
    // A record's first word is its kind, and 7 is an image. The host is told under this movie's
    // slot and its own number i, while the handle comes from the image that holds the character,
    // which for an import is another movie under another number.
    if (holder->U32(holder->CharacterOffset(at)) == 7 && f && f->bindImage)
      f->bindImage(m->hostSlot, i, holder->Handle(at));
  }
  AddReady(m);
  return true;
}

void Pump() {
  KelUserFunctions* f = KelHostFunctions();
  // Each change moves an entry's state on, so the walk ends; it starts over
  // whenever the host or a link may have changed the list.
  for (bool changed = true; changed;) {
    changed = false;
    for (MovieNode* node = g_manager->movies; node; node = node->next) {
      MovieLoadHandle* m = node->entry;
      if (m->state == KEL_MOVIE_REQUESTED) {
        // Moved on before the host is called: KelDeliverMovie takes data only in this state, and a
        // host may deliver from inside loadMovie. It also keeps the entry from being requested
        // twice.
        m->state = KEL_MOVIE_LOADING;
        // This reference keeps the entry alive across the host's call. The next one is the host's
        // to release; without a loadMovie function it is let go here.
        KelMovieAddRef(m);
        KelMovieAddRef(m);  // the host's
        if (f && f->loadMovie) f->loadMovie(m->name.c_str(), m);
        else KelMovieRelease(m);
        // Covers a host that delivered during the call. One that delivers later is picked up by
        // the check below in a later update.
        if (m->state == KEL_MOVIE_DELIVERED) TryLink(m);
        KelMovieRelease(m);
        changed = true;
        // The walk can't go on from this node, since a delivery puts entries for its imports at
        // the head of the list.
        break;
      }
      // This link may be the import another entry was waiting for, so the walk begins again.
      if (m->state == KEL_MOVIE_DELIVERED && TryLink(m)) {
        changed = true;
        break;
      }
    }
  }
}

void Attach() {
  Manager* g = g_manager;
  // The count is read afresh on each turn, so a movie queued while another is being attached is
  // handled in the same call.
  while (g->readyCount > 0) {
    // The queue's reference moves to m and is released at the end of the turn; the movie can't go
    // away while its bindings are served.
    MovieLoadHandle* m = g->ready[0];
    for (int i = 1; i < g->readyCount; ++i) g->ready[i - 1] = g->ready[i];
    --g->readyCount;
    for (Binding* b = g->bindings; b; b = b->next) {
      // A movie can be queued again for a new clip. Clips that already show it are passed over, so
      // they don't start from the beginning.
      if (b->entry != m || b->attached) continue;
      b->attached = true;
      KelAttachMovie(b->target, m);
    }
    KelMovieRelease(m);
  }
  // Runs on every update, also when nothing was attached, and only after all waiting movies have
  // their clips.
  KelProcessNewInstances();
  KelRunQueue();
}

}  // namespace

void KelMovieAddRef(MovieLoadHandle* m) { ++m->refs; }
// The last release also lets go of the entry's imports, so one call can destroy a whole chain of
// movies.
void KelMovieRelease(MovieLoadHandle* m) {
  if (--m->refs == 0) Destroy(m);
}

// Letter case is ignored for a to z, and both slashes count as the same: "UI\Menu" equals
// "ui/menu". Unequal lengths settle it at once, as no folding changes a length.
bool KelMovieNamesEqual(const GWStringC& a, const char* b) {
  const char* s = a.c_str();
  std::size_t n = static_cast<std::size_t>(a.Size());
  if (std::strlen(b) != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = s[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x == '\\') x = '/';
    if (y == '\\') y = '/';
    if (x != y) return false;
  }
  return true;
}

// The entry is borrowed: a caller that keeps it must add a reference.
MovieLoadHandle* KelFindMovie(const char* name, bool linkedOnly) {
  if (!g_manager) return nullptr;
  for (MovieNode* n = g_manager->movies; n; n = n->next)
    if (KelMovieNamesEqual(n->entry->name, name) && (!linkedOnly || Linked(n->entry))) return n->entry;
  return nullptr;
}

int KelMovieCount() {
  int n = 0;
  for (MovieNode* node = g_manager ? g_manager->movies : nullptr; node; node = node->next) ++n;
  return n;
}

// Counts from the newest movie, so a new entry shifts the others up by one. An index below 0 or
// past the end gives null.
MovieLoadHandle* KelMovieAt(int index) {
  for (MovieNode* node = g_manager ? g_manager->movies : nullptr; node; node = node->next)
    if (index-- == 0) return node->entry;
  return nullptr;
}

// Replaces whatever the clip shows or waits for. An empty name binds nothing new, so it only
// unloads. Values that aren't display objects are ignored.
void KelLoadMovieIntoTarget(KelValue* value, const GWStringC& name) {
  if (!g_manager || !value || !value->IsDefined() || !KelIsDisplayType(value->GetType())) return;
  auto* target = static_cast<KelCIH*>(value);
  // Held for the whole function, as dropping the clip's binding gives up a reference that could be
  // its last.
  target->AddRef();
  MovieLoadHandle* entry = nullptr;
  if (name.Size()) {
    // A linked movie needs no loading and goes straight to the ready queue; it isn't attached
    // before the next Attach, by which time the binding below exists. A movie still on its way is
    // shared, and only an unknown name makes a new entry.
    entry = KelFindMovie(name.c_str(), true);
    if (entry) AddReady(entry);
    else if (!(entry = KelFindMovie(name.c_str(), false))) entry = Create(name.c_str());
  }
  KelCIH* kept = target;
  KelCIH* placeholder = KelMakePlaceholder(target);
  if (placeholder != kept) {
    // The target went into the removed-sprite cache: its binding goes, its
    // movie is marked as held there, and the load binds the new handle.
    DropBindingOf(kept, true);
    if (KelCharacterSpriteInstBase* s = kept->Sprite(); s && kept->GetType() == KEL_TYPE_CIH_MOVIE)
      if (MovieLoadHandle* held = static_cast<KelCharacterAnimationInst*>(s)->movieEntry)
        held->state = KEL_MOVIE_LINKED_CACHED;
    // The function's own reference changes over to the placeholder, so the single Release at the
    // end fits both cases.
    placeholder->AddRef();
    target->Release();
    target = placeholder;
  }
  // A clip has one binding at most, so the latest of several loads wins.
  DropBindingOf(target, true);
  if (entry) {
    auto* b = static_cast<Binding*>(KelMemAlloc(sizeof(Binding)));
    KelMovieAddRef(entry);
    target->AddRef();
    *b = {entry, target, false, g_manager->bindings};
    g_manager->bindings = b;
  }
  target->Release();
}

void KelLoadMovieInto(const char* movieName, const char* targetPath) {
  KelActionInterpreter* in = KelActionInterpreter::Get();
  // Happens before any check, so the colour is reset even when the path finds no clip.
  KelResetBackgroundColour();
  KelCIH* level0 = KelLevel(0);
  if (!in || !level0 || !targetPath) return;
  // The path is resolved from level 0, not from the script's current clip, so script callers have
  // to pass a full path.
  KelValue* target = in->getVariable(level0, nullptr, GWStringC(targetPath), false, false);
  KelLoadMovieIntoTarget(target, GWStringC(movieName ? movieName : ""));
}

// A movie that is already attached stays; only a load still waiting is given up.
void KelCancelLoadInto(KelCIH* target) {
  if (g_manager) DropBindingOf(target, false);
}

void KelDeliverMovie(MovieLoadHandle* m, std::uint8_t* kel, std::uint32_t kelSize, std::uint8_t* constBytes,
                     std::uint32_t constSize, int hostSlot) {
  if (!m) return;
  // Keeps the entry alive to the end of the call, whatever the host releases in the callback
  // below.
  KelMovieAddRef(m);
  // The host slot is the runtime's to release from here on, whatever the link says.
  if (hostSlot >= 0) m->hostSlot = hostSlot;
  // Data counts only while the entry is being loaded. With a null kel or a pair that doesn't link
  // the state stays as it is, so Pump won't ask for the movie again.
  if (kel && m->state == KEL_MOVIE_LOADING) {
    KelMovieImage* image = KelMovieImage::Link(kel, kelSize, constBytes, constSize, hostSlot);
    if (!image) {
      KelTrace("KelDeliverMovie: '%s' does not link\n", m->name.c_str());
    } else {
      m->image = image;
      m->kel = kel;
      m->constBytes = constBytes;
      m->state = KEL_MOVIE_DELIVERED;
      int n = image->ImportCount();
      if (n > 0) {
        m->imports = static_cast<MovieLoadHandle**>(KelMemAlloc(sizeof(MovieLoadHandle*) * static_cast<unsigned>(n)));
        for (int i = 0; i < n; ++i) {
          // An entry in any state will do as a source; one made here is requested by Pump. TryLink
          // waits until all of them are linked.
          MovieLoadHandle* source = KelFindMovie(image->ImportMovie(i), false);
          if (!source) source = Create(image->ImportMovie(i));
          KelMovieAddRef(source);
          m->imports[i] = source;
        }
        // Set only when every slot of the array is filled, since the walks over imports go by this
        // count.
        m->importCount = n;
      }
      // The host hears of it once this pair is linked, which can be well before its imports are.
      if (KelUserFunctions* f = KelHostFunctions(); f && f->movieLinked) f->movieLinked(constBytes);
    }
  }
  KelMovieRelease(m);
}

void KelCreateMovies() {
  if (g_manager) return;
  g_manager = Alloc<Manager>();
  g_manager->ready = g_manager->inlineReady;
  g_manager->readyCapacity = 2;
}

void KelMovieManagerUpdate() {
  if (!g_manager) return;
  // Goes first, so a movie that gets linked in this update is also attached in it.
  Pump();
  Attach();
}

// Lets go of the bindings and the ready queue, which KelUnloadAllMovies doesn't release. The
// manager and its movie list stay for that call, and the queue is put back to its starting state.
void KelDestroyMovieManager() {
  Manager* g = g_manager;
  if (!g) return;
  while (Binding* b = g->bindings) {
    // Taken off the list before the releases, which may destroy a movie or a clip.
    g->bindings = b->next;
    KelMovieRelease(b->entry);
    b->target->Release();
    KelMemFree(b);
  }
  for (int i = 0; i < g->readyCount; ++i) KelMovieRelease(g->ready[i]);
  g->readyCount = 0;
  if (g->ready != g->inlineReady) KelMemFree(g->ready);
  g->ready = g->inlineReady;
  g->readyCapacity = 2;
}

namespace {

// A growable array of entry pointers for the shutdown walk.
struct EntryStack {
  // Plain pointers without references: an entry stays valid because it is on the movie list until
  // the walk unloads it.
  MovieLoadHandle** items = nullptr;
  int count = 0, capacity = 0;
  ~EntryStack() {
    if (items) KelMemFree(items);
  }
  void Push(MovieLoadHandle* m) {
    if (count == capacity) {
      int grown = capacity ? capacity * 2 : 16;
      auto** fresh = static_cast<MovieLoadHandle**>(KelMemAlloc(sizeof(MovieLoadHandle*) * static_cast<unsigned>(grown)));
      for (int i = 0; i < count; ++i) fresh[i] = items[i];
      if (items) KelMemFree(items);
      items = fresh;
      capacity = grown;
    }
    items[count++] = m;
  }
  // Keeps movies that import each other from being pushed for ever: a source already on the walk
  // isn't pushed again.
  bool Contains(const MovieLoadHandle* m) const {
    for (int i = 0; i < count; ++i)
      if (items[i] == m) return true;
    return false;
  }
};

bool OnList(const MovieLoadHandle* m) {
  for (MovieNode* n = g_manager->movies; n; n = n->next)
    if (n->entry == m) return true;
  return false;
}

// Whether a movie that a binding holds imports m.
bool ImportedByBound(const MovieLoadHandle* m) {
  for (Binding* b = g_manager->bindings; b; b = b->next)
    for (int i = 0; i < b->entry->importCount; ++i)
      if (b->entry->imports[i] == m) return true;
  return false;
}

// The next import of m that must be unloaded before m, or null.
MovieLoadHandle* PendingImport(const MovieLoadHandle* m, const EntryStack& walk) {
  // Relies on the order of the states: an entry below delivered has no imports to look at.
  if (m->state < KEL_MOVIE_DELIVERED) return nullptr;
  for (int i = 0; i < m->importCount; ++i) {
    MovieLoadHandle* source = m->imports[i];
    // Sources already unloaded, already on the walk or shared with a bound movie don't hold m
    // back. A shared one is unloaded when the outer loop reaches it.
    if (OnList(source) && !walk.Contains(source) && !ImportedByBound(source)) return source;
  }
  return nullptr;
}

}  // namespace

void KelUnloadAllMovies() {
  Manager* g = g_manager;
  if (!g) return;
  // Head first; each movie after the imports that no bound movie shares, so
  // a movie's sources reach the host's release before the movie itself.
  // The walk keeps its own stack: an import chain is as long as the list.
  EntryStack walk;
  while (g->movies) {
    // If A imports B, A is pushed, then B on top of it; B is unloaded first, and A follows when it
    // is asked again and finds B off the list.
    walk.Push(g->movies->entry);
    while (walk.count > 0) {
      MovieLoadHandle* m = walk.items[walk.count - 1];
      if (MovieLoadHandle* source = PendingImport(m, walk)) {
        walk.Push(source);
        continue;
      }
      --walk.count;
      Unlist(m);
      // Unloaded now, whoever still holds the entry (an import list, the
      // host's pending reads): dropping the imports here also ends movies
      // that import each other.
      KelMovieAddRef(m);
      // Needs the reference taken just above: where two movies import each other, releasing the
      // source can give up a reference to m in turn.
      ReleaseData(m);
      KelMovieRelease(m);  // the walk's
      KelMovieRelease(m);  // the list's
    }
  }
  // The list is empty by now. With g_manager null, an entry released later skips the list and
  // still frees itself.
  Free(g);
  g_manager = nullptr;
}

// Adds a reference to each entry. KelDropMovies has to come before the next hold, because the
// count starts again from 0 here.
void KelHoldMovies() {
  g_heldCount = 0;
  for (MovieNode* n = g_manager ? g_manager->movies : nullptr; n && g_heldCount < kHoldCapacity; n = n->next) {
    KelMovieAddRef(n->entry);
    g_held[g_heldCount++] = n->entry;
  }
}

void KelDropMovies() {
  int n = g_heldCount;
  // Cleared before the releases, so a nested call finds nothing to release twice.
  g_heldCount = 0;
  for (int i = 0; i < n; ++i) KelMovieRelease(g_held[i]);
}

// --- variables ------------------------------------------------------------------------------

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Valid only for characters that IsHex accepts. Digits sort below letters, and | 0x20 makes a
// letter lower case: 'B' gives 11.
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// URL-decodes [p, end) into out.
void Decode(const char* p, const char* end, GWStringC& out) {
  out = GWStringC();
  char buffer[256];
  int n = 0;
  auto put = [&](char c) {
    // A full buffer is handed on before the next character is stored, so the length of the text
    // has no limit here.
    if (n == static_cast<int>(sizeof buffer)) {
      out.AppendCount(buffer, n);
      n = 0;
    }
    buffer[n++] = c;
  };
  while (p < end) {
    char c = *p++;
    // Cases by example: "+" is a space, "%41" is 'A', "%4z" is the character 4 and then 'z', "%zq"
    // is just 'q', and a '%' at the very end stands for itself.
    if (c == '+') {
      put(' ');
    } else if (c != '%' || p == end) {
      put(c);
    } else if (IsHex(*p)) {
      int v = HexValue(*p++);
      if (p < end && IsHex(*p)) v = v * 16 + HexValue(*p++);
      put(static_cast<char>(v));
    } else {
      ++p;  // the character after the '%' is dropped
      if (p < end) put(*p++);
    }
  }
  out.AppendCount(buffer, n);
}

}  // namespace

void KelUrlDecode(const char* p, const char* end, GWStringC& out) { Decode(p, end, out); }

void KelDecodeVariables(const char* text, void (*set)(void*, const GWStringC&, const GWStringC&), void* context) {
  const char* p = text;
  while (*p) {
    const char* end = std::strchr(p, '&');
    if (!end) end = p + std::strlen(p);
    // The last '=' of a pair divides it: "a=b=c" sets "a=b" to "c". Dividing comes before
    // decoding, so an encoded "%3D" or "%26" stays part of the text.
    const char* eq = nullptr;
    for (const char* q = p; q < end; ++q)
      if (*q == '=') eq = q;
    // A pair without '=' ends the whole run, not just itself: "a=1&b&c=2" sets only a.
    if (!eq) return;
    GWStringC name, value;
    Decode(p, eq, name);
    Decode(eq + 1, end, value);
    set(context, name, value);
    if (!*end) return;
    p = end + 1;
  }
}

void KelLoadVariables(KelValue* target, const char* url) {
  KelUserFunctions* f = KelHostFunctions();
  if (!f) return;
  // The host returns storage from malloc, which is freed here with std::free and not with the
  // runtime's allocator.
  char* text = url ? (f->loadVariables ? f->loadVariables(url) : nullptr)
                   : (f->loadVariablesNoUrl ? f->loadVariablesNoUrl() : nullptr);
  if (!text) return;
  // The text is fetched even when there is nothing to set it on; the request itself is still made.
  if (target && target->IsDefined()) {
    target->AddRef();
    KelDecodeVariables(
        text,
        [](void* t, const GWStringC& name, const GWStringC& value) {
          KelActionInterpreter::Get()->setVariable(static_cast<KelValue*>(t), nullptr, name,
                                                   KelString::Create(value), true, false, true);
        },
        target);
    target->Release();
  }
  std::free(text);
}

// --- GetURL and GetURL2 ----------------------------------------------------------------------

namespace {

bool EndsWithSwf(const char* s, std::size_t n) {
  // Keeps t from pointing before the start of a short string.
  if (n < 4) return false;
  const char* t = s + n - 4;
  return t[0] == '.' && (t[1] | 0x20) == 's' && (t[2] | 0x20) == 'w' && (t[3] | 0x20) == 'f';
}

// Longest URL that GetURL accepts; its copy has one byte more for the zero.
constexpr std::size_t kUrlRoom = 259;

}  // namespace

void KelOpGetURL(KelActionInterpreter&, KelActionContext& ctx) {
  kelop::Align(ctx);
  // Both operands are read before any test, the URL first and the target second.
  const char* url = kelop::Text(ctx, kelop::U32(ctx));
  const char* target = kelop::Text(ctx, kelop::U32(ctx));
  KelUserFunctions* f = KelHostFunctions();
  // The prefix must match in exact case. "FSCommand:quit" passes on "quit", with the target text
  // as its argument. Without a host function the URL is still used up and never taken for a movie
  // name.
  if (!std::strncmp(url, "FSCommand:", 10)) {
    if (f && f->fsCommand) f->fsCommand(url + 10, target);
    return;
  }
  std::size_t n = std::strlen(url);
  // A URL too long for the copy names no movie: nothing happens.
  if (n > kUrlRoom) {
    KelTrace("GetURL: a URL of %zu characters is ignored\n", n);
    return;
  }
  if (EndsWithSwf(url, n)) {
    char name[kUrlRoom + 1];
    // The extension is cut off: "menu.swf" has 8 characters, and the first 4 give the movie name
    // "menu".
    std::memcpy(name, url, n - 4);
    name[n - 4] = 0;
    KelLoadMovieInto(name, target);
  } else if (n == 0) {
    KelLoadMovieInto("", target);
  }
}

void KelOpGetURL2(KelActionInterpreter& in, KelActionContext& ctx) {
  // The target was pushed last, so it is on top with the URL below it.
  KelValue* targetValue = in.stackAt(0);
  KelValue* urlValue = in.stackAt(1);
  if (!targetValue || !urlValue) {
    // With too few operands, only the values above blockBase are dropped, so those of the calling
    // block stay.
    in.stackPop(in.stackSize() - in.blockBase > 0 ? in.stackSize() - in.blockBase : 0);
    return;
  }
  // Both texts are copied out because the values are popped before the load runs.
  GWStringC url, target;
  ToString(urlValue, url);
  ToString(targetValue, target);
  KelUserFunctions* f = KelHostFunctions();
  if (!std::strncmp(url.c_str(), "FSCommand:", 10)) {
    if (f && f->fsCommand) f->fsCommand(url.c_str() + 10, target.c_str());
    in.stackPop(2);
    return;
  }
  std::size_t n = static_cast<std::size_t>(url.Size());
  if (n == 0 || EndsWithSwf(url.c_str(), n)) {
    // Here the URL is either empty or at least the four characters of ".swf", so n > 3 tells the
    // two apart.
    GWStringC name = n > 3 ? url.Left(static_cast<int>(n - 4)) : url;
    // KelLoadMovieInto looks from level 0, so a path relative to the current clip is turned into
    // the clip's full path first. A path that finds no clip is passed on as it stands.
    KelValue* clip = in.getVariable(ctx.target, ctx.withTarget, target, true, false);
    if (clip && clip->IsDefined() && KelIsDisplayType(clip->GetType()))
      KelTargetPath(static_cast<KelCIH*>(clip), target);
    in.stackPop(2);
    KelLoadMovieInto(name.c_str(), target.c_str());
    return;
  }
  // Any other URL loads variables. A string target is a path to resolve; any other value is itself
  // the object to fill.
  KelValue* into = targetValue;
  if (KelString::OfStringValue(targetValue))
    into = in.resolveTargetPath(ctx.target, ctx.withTarget, target);
  // The stack may hold the only reference to the target, so one is taken before the pop.
  if (into) into->AddRef();
  in.stackPop(2);
  KelLoadVariables(into, url.c_str());
  if (into) into->Release();
}
