// The font server, face families and family handles.
#include "engine/hud/font/fnt_server.h"

#include <cstdio>
#include <cstring>

#include "engine/hud/font/fnt_font.h"
#include "engine/hud/font/fnt_scaler.h"

namespace {

// Groups the faces of registered font files into families by name and opens one family at a time,
// so that it draws as a single font. Adding a file opens its faces just long enough to read their
// names; activating a family opens them again from the stored stream. A handle ties a family to a
// transform, and its low seven bits pick the slot that holds the open members. Activation hooks
// FamilyLoader into the last member's scaler, which passes a glyph on to the member that has it.
// An error in the open family bars its handle until release.
template <class T>
void Grow(FNT_Context* c, T*& p, std::int32_t& capacity, std::int32_t need) {
  if (need <= capacity) return;
  // Need 1 gives room for 5, need 6 for 13. The capacity is written after the allocation, so a
  // raise leaves array and capacity in step.
  const std::int32_t cap = need + need / 2 + 4;
  p = static_cast<T*>(p ? FNT_realloc(c, p, sizeof(T) * std::size_t(cap)) : FNT_alloc(c, sizeof(T) * std::size_t(cap)));
  capacity = cap;
}

bool SameName(const FNT_FaceRecord& a, const FNT_FaceRecord& b) {
  if (a.has8 && b.has8) return std::strcmp(a.name8, b.name8) == 0;
  // Compares all 64 units, also those past the terminator, so it relies on records being zeroed
  // before the name is read.
  if (a.has16 && b.has16) return std::memcmp(a.name16, b.name16, sizeof a.name16) == 0;
  const FNT_FaceRecord& narrow = a.has8 ? a : b;
  const FNT_FaceRecord& wide = a.has8 ? b : a;
  if (!narrow.has8 || !wide.has16) return false;
  for (int k = 0; k < 64; ++k) {
    // Going through uint8_t prevents sign extension: byte 0xE9 must become 0x00E9, not 0xFFE9, to
    // match.
    const char16_t c = char16_t(std::uint8_t(narrow.name8[k]));
    if (c != wide.name16[k]) return false;
    if (!c) return true;
  }
  return true;
}

// Puts the record into the first family that has a member of the same name, else starts a new
// family. Members stay in the order they were added, and FamilyLoader depends on that order.
void JoinFamily(FNT_Server* s, std::int32_t face) {
  for (std::int32_t f = 0; f < s->familyCount; ++f) {
    FNT_Family& fam = s->families[f];
    for (std::int32_t m = 0; m < fam.memberCount; ++m)
      if (SameName(s->faces[fam.members[m]], s->faces[face])) {
        fam.members = static_cast<std::uint16_t*>(
            FNT_realloc(s->context, fam.members, sizeof(std::uint16_t) * std::size_t(fam.memberCount + 1)));
        fam.members[fam.memberCount++] = static_cast<std::uint16_t>(face);
        return;
      }
  }
  Grow(s->context, s->families, s->familyCapacity, s->familyCount + 1);
  FNT_Family& fam = s->families[s->familyCount++];
  fam.memberCount = 1;
  fam.members = FNT_allocArray<std::uint16_t>(s->context, 1);
  fam.members[0] = static_cast<std::uint16_t>(face);
}

// Closes the members of the active family (their fonts, scalers, contexts).
void CloseActive(FNT_Server* s) {
  if (s->activeHandle < 0) return;
  FNT_HandleSlot& slot = s->slots[s->activeHandle & 0x7F];
  // Scaler, font and context are closed in the reverse of the order they were made. The arrays
  // stay allocated with null entries for the handle's next activation.
  for (std::int32_t m = 0; m < slot.memberCount; ++m) {
    std::int32_t e = 0;
    if (slot.scalers && slot.scalers[m]) FNT_closeScaler(slot.scalers[m], &e);
    if (slot.fonts && slot.fonts[m]) FNT_closeFont(slot.fonts[m], &e);
    if (slot.contexts && slot.contexts[m]) FNT_destroyContext(slot.contexts[m]);
    if (slot.scalers) slot.scalers[m] = nullptr;
    if (slot.fonts) slot.fonts[m] = nullptr;
    if (slot.contexts) slot.contexts[m] = nullptr;
  }
  s->activeHandle = -1;
  s->activeScaler = nullptr;
  s->activeFont = nullptr;
}

// Here s is the last member's scaler, the one the caller holds, so the result must end up in
// s->glyph whichever member drew it.
void FamilyLoader(FNT_Scaler* s, void* user, std::uint32_t code, std::int32_t b, std::int32_t c, std::int32_t mode,
                  std::uint32_t flags) {
  auto* server = static_cast<FNT_Server*>(user);
  FNT_HandleSlot& slot = server->slots[server->activeHandle & 0x7F];
  const std::int32_t n = slot.memberCount;
  FNT_Scaler* renderer = s;
  std::uint32_t what = code;
  if ((flags & FNT_RENDER_GLYPH_INDEX) && n > 1) {
    renderer = nullptr;
    // Glyph indexes run on from member to member. If member 0 has 3 glyphs, index 4 is not below
    // 3, base becomes 3, and member 1 draws its glyph 1.
    std::uint32_t base = 0;
    for (std::int32_t m = 0; m < n && !renderer; ++m) {
      const std::uint32_t count = std::uint32_t(FNT_glyphCount(slot.fonts[m]));
      if (code < base + count) {
        renderer = slot.scalers[m];
        what = code - base;
      }
      base += count;
    }
    // An index beyond all members draws glyph 0 of s.
    if (!renderer) {
      renderer = s;
      what = 0;
    }
  } else if (!(flags & FNT_RENDER_GLYPH_INDEX)) {
    // The search runs from the last member down, so a face added later wins. Member 0 is not
    // asked: it gets the character when no other member has it.
    renderer = slot.scalers[0];
    for (std::int32_t m = n - 1; m >= 1; --m) {
      if (FNT_charToGlyph(slot.fonts[m], code)) {
        renderer = slot.scalers[m];
        break;
      }
      FNT_releaseGlyph(slot.scalers[m], 1);
    }
  }
  if (renderer != s) {
    renderer->allocator = s->allocator;
    renderer->allocatorUser = s->allocatorUser;
    renderer->allocatorEnabled = s->allocatorEnabled;
  }
  FNT_renderFaceGlyph(renderer, what, b, c, mode, flags);
  if (renderer != s) {
    renderer->allocatorEnabled = 0;
    // s gives up its own glyph before the copy overwrites the pointers to it.
    FNT_releaseGlyph(s, 1);
    s->glyph = renderer->glyph;
    // The member keeps its bitmap and hands it back at its next render.
    s->glyph.bitmapNotOwned = 1;
  }
}

}  // namespace

FNT_Server* FNT_newServer(std::int32_t* outError) {
  FNT_Context* c = FNT_newContext(outError);
  if (!c) return nullptr;
  return FNT_guard<FNT_Server*>(c, outError, nullptr, [&]() -> FNT_Server* {
    auto* s = FNT_allocZeroed<FNT_Server>(c);
    s->context = c;
    // Zero is a valid handle, so zeroed memory cannot mark a slot as free. For the same reason
    // activeHandle uses -1 for none.
    for (FNT_HandleSlot& slot : s->slots) slot.handle = FNT_NO_HANDLE;
    s->activeHandle = -1;
    s->namePlatform = 3;
    s->nameEncoding = 1;
    s->nameLanguage = 1033;
    s->nameId = 4;
    s->resolutionX = s->resolutionY = 72;
    return s;
  });
}

// Names are read while a file is added, so a new query leaves the records and families already
// made as they are.
void FNT_setNameQuery(FNT_Server* s, std::int32_t platform, std::int32_t encoding, std::int32_t language,
                      std::int32_t nameId) {
  s->namePlatform = static_cast<std::int16_t>(platform);
  s->nameEncoding = static_cast<std::int16_t>(encoding);
  s->nameLanguage = static_cast<std::int16_t>(language);
  s->nameId = static_cast<std::int16_t>(nameId);
}

// The stream is kept in the file record and read again at each activation, so the caller must keep
// it open for as long as the server may use it.
void FNT_addFontFile(FNT_Server* s, FNT_Stream* stream, std::int32_t value, std::int32_t* outError) {
  if (outError) *outError = 0;
  const std::int32_t kind = FNT_detectFormat(stream);
  if (kind < 0) {
    if (outError) *outError = FNT_ERR_UNKNOWN_FORMAT;
    return;
  }
  // A bad file adds no faces and leaves the server and the faces it holds
  // as they were.
  const std::int32_t facesBefore = s->faceCount, familiesBefore = s->familyCount;
  // Holds until the first face is open and gives the real count.
  std::int32_t faceTotal = 1;
  for (std::int32_t i = 0; i < faceTotal; ++i) {
    std::int32_t e = 0;
    FNT_Context* c = FNT_newContext(&e);
    if (!c) {
      if (outError) *outError = e;
      return;
    }
    FNT_Font* font = FNT_openFont(c, kind, i, stream, value, nullptr, &e);
    if (!font) {
      if (outError) *outError = e;
      s->faceCount = facesBefore;
      s->familyCount = familiesBefore;
      return;
    }
    font->queryPlatform = s->namePlatform;
    font->queryEncoding = s->nameEncoding;
    faceTotal = font->faceCount > 0 ? font->faceCount : 1;
    if (faceTotal > 0x7FFF) faceTotal = 0x7FFF;
    FNT_FaceRecord rec{};
    // The index the file gets when it is stored after the loop.
    rec.file = static_cast<std::uint16_t>(s->fileCount);
    rec.faceIndex = static_cast<std::uint16_t>(i);
    e = 0;
    // The raise is caught here so that the font and its context are closed on both paths.
    try {
      const std::int32_t got = FNT_getName(font, s->nameLanguage, s->nameId, rec.name8, rec.name16);
      rec.has8 = got & 1;
      rec.has16 = (got >> 1) & 1;
    } catch (const FNT_Raise& r) {
      e = r.code;
    }
    FNT_closeFont(font, nullptr);
    FNT_destroyContext(c);
    if (e) {
      if (outError) *outError = e;
      s->faceCount = facesBefore;
      s->familyCount = familiesBefore;
      return;
    }
    if (!rec.has8 && !rec.has16) {
      // A nameless face is named after its own index, the third one 2, so that nameless faces do
      // not gather in one family.
      std::snprintf(rec.name8, sizeof rec.name8, "%d", s->faceCount);
      rec.has8 = 1;
    }
    try {
      Grow(s->context, s->faces, s->faceCapacity, s->faceCount + 1);
      s->faces[s->faceCount] = rec;
      // JoinFamily reads the record at faces[faceCount], so it is written before and counted
      // after.
      JoinFamily(s, s->faceCount);
      ++s->faceCount;
    } catch (const FNT_Raise& r) {
      if (outError) *outError = r.code;
      return;
    }
  }
  try {
    Grow(s->context, s->files, s->fileCapacity, s->fileCount + 1);
    s->files[s->fileCount++] = {static_cast<std::int16_t>(kind), stream, value};
  } catch (const FNT_Raise& r) {
    if (outError) *outError = r.code;
  }
}

std::int32_t FNT_familyOfFile(const FNT_Server* s, std::int32_t fileIndex) {
  if (!s || fileIndex < 0 || fileIndex >= s->fileCount) return -1;
  for (std::int32_t f = 0; f < s->familyCount; ++f) {
    const FNT_Family& fam = s->families[f];
    for (std::int32_t m = 0; m < fam.memberCount; ++m) {
      const FNT_FaceRecord& face = s->faces[fam.members[m]];
      if (face.file == fileIndex && face.faceIndex == 0) return f;
    }
  }
  return -1;
}

// Handles come from a running counter. Handles 5 and 133 share slot 5 and cannot be live together;
// the slot stores the full number, which tells a released handle from its successor.
std::uint16_t FNT_createFamilyHandle(FNT_Server* s, std::int32_t familyIndex, std::int32_t* outWrapped,
                                     const FNT_Fixed* transform, const std::int32_t* extra, std::int32_t* outError) {
  if (outError) *outError = 0;
  // With all 128 slots taken the search below would never end.
  if (s->liveHandles >= FNT_HANDLE_SLOTS) {
    if (outError) *outError = FNT_ERR_HANDLES_FULL;
    return FNT_NO_HANDLE;
  }
  if (familyIndex < 0 || familyIndex >= s->familyCount) {
    if (outError) *outError = FNT_ERR_FAMILY_RANGE;
    return FNT_NO_HANDLE;
  }
  std::uint16_t handle = 0;
  for (;;) {
    // 0xFFFF means no handle, so 65534 is followed by 0. outWrapped is written on a wrap alone;
    // the caller clears it beforehand.
    if (s->counter == 0xFFFF) {
      if (outWrapped) *outWrapped = 1;
      s->counter = 1;
      handle = 0;
    } else {
      handle = s->counter++;
    }
    if (s->slots[handle & 0x7F].handle == FNT_NO_HANDLE) break;
  }
  FNT_HandleSlot& slot = s->slots[handle & 0x7F];
  slot = {};
  slot.family = static_cast<std::uint16_t>(familyIndex);
  slot.handle = handle;
  if (transform)
    for (int k = 0; k < 4; ++k) slot.transform[k] = transform[k];
  if (extra)
    for (int k = 0; k < 6; ++k) slot.extra[k] = extra[k];
  ++s->liveHandles;
  return handle;
}

FNT_Scaler* FNT_activateFamily(FNT_Server* s, std::uint16_t handle, std::int32_t* outError) {
  if (outError) *outError = 0;
  FNT_HandleSlot& slot = s->slots[handle & 0x7F];
  // A free slot 127 holds 0xFFFF, which would match FNT_NO_HANDLE itself, so that value needs its
  // own test.
  if (slot.handle != handle || handle == FNT_NO_HANDLE) {
    if (outError) *outError = FNT_ERR_BAD_HANDLE;
    return nullptr;
  }
  if (slot.failed) {
    if (outError) *outError = FNT_ERR_CONTEXT_STATE;
    return nullptr;
  }
  if (s->activeHandle == handle && s->activeScaler) return s->activeScaler;
  CloseActive(s);
  const FNT_Family& fam = s->families[slot.family];
  const std::int32_t n = fam.memberCount;
  try {
    if (!slot.scalers) {
      slot.scalers = FNT_allocArray<FNT_Scaler*>(s->context, std::size_t(n));
      slot.fonts = FNT_allocArray<FNT_Font*>(s->context, std::size_t(n));
      slot.contexts = FNT_allocArray<FNT_Context*>(s->context, std::size_t(n));
    }
  } catch (const FNT_Raise& r) {
    if (outError) *outError = r.code;
    return nullptr;
  }
  slot.memberCount = n;
  // Members open from the last down, and a failure midway walks the whole slot, so entries not yet
  // reached must be null.
  for (std::int32_t m = 0; m < n; ++m) {
    slot.scalers[m] = nullptr;
    slot.fonts[m] = nullptr;
    slot.contexts[m] = nullptr;
  }
  // Set before any member opens, because FNT_serverFamilyFailed finds the slot through it.
  s->activeHandle = handle;
  std::int32_t first = 0xFFFF, last = 0;
  for (std::int32_t m = n - 1; m >= 0; --m) {
    const FNT_FaceRecord& face = s->faces[fam.members[m]];
    const FNT_FileRecord& file = s->files[face.file];
    std::int32_t e = 0;
    FNT_Context* c = FNT_newContext(&e);
    FNT_Font* font = c ? FNT_openFont(c, file.kind, face.faceIndex, file.stream, file.value, nullptr, &e) : nullptr;
    FNT_Scaler* scaler = font ? FNT_newScaler(c, font, &e) : nullptr;
    if (scaler) {
      font->queryPlatform = s->namePlatform;
      font->queryEncoding = s->nameEncoding;
      scaler->server = s;
      FNT_setTransform(scaler, true, s->resolutionX, s->resolutionY, slot.transform, &e);
    }
    if (!scaler || e) {
      // The context went with the error; the family is not opened again.
      FNT_serverFamilyFailed(s, nullptr);
      if (outError) *outError = e ? e : FNT_ERR_NO_MEMORY;
      return nullptr;
    }
    slot.contexts[m] = c;
    slot.fonts[m] = font;
    slot.scalers[m] = scaler;
    try {
      FNT_getScalerName(scaler, s->nameLanguage, s->nameId);
    } catch (const FNT_Raise& r) {
      FNT_serverFamilyFailed(s, nullptr);
      if (outError) *outError = r.code;
      return nullptr;
    }
    if (font->firstChar < first) first = font->firstChar;
    if (font->lastChar > last) last = font->lastChar;
  }
  // The last member stands for the family: it carries the loader and the joint character range of
  // all members.
  FNT_Scaler* top = slot.scalers[n - 1];
  top->loader = FamilyLoader;
  top->loaderUser = s;
  top->firstChar = first;
  top->lastChar = last;
  s->activeScaler = top;
  s->activeFont = slot.fonts[n - 1];
  return top;
}

void FNT_serverFamilyFailed(FNT_Server* s, FNT_Context* failing) {
  if (s->activeHandle < 0) {
    if (failing) FNT_freeContextAll(failing);
    return;
  }
  FNT_HandleSlot& slot = s->slots[s->activeHandle & 0x7F];
  bool member = false;
  for (std::int32_t m = 0; m < slot.memberCount; ++m) member = member || (slot.contexts && slot.contexts[m] == failing);
  // A member's context is left to the loop below; freeing it here too would free it twice.
  if (failing && !member) FNT_freeContextAll(failing);
  for (std::int32_t m = 0; m < slot.memberCount; ++m) {
    if (slot.contexts && slot.contexts[m]) FNT_freeContextAll(slot.contexts[m]);
    if (slot.scalers) slot.scalers[m] = nullptr;
    if (slot.fonts) slot.fonts[m] = nullptr;
    if (slot.contexts) slot.contexts[m] = nullptr;
  }
  // The mark lasts until the handle is released; a new handle for the same family starts without
  // it.
  slot.failed = 1;
  s->activeHandle = -1;
  s->activeScaler = nullptr;
  s->activeFont = nullptr;
}

void FNT_serverSyncTransform(FNT_Server* s, FNT_Scaler* scaler, bool apply, std::int32_t dpiX, std::int32_t dpiY,
                             const FNT_Fixed* transform) {
  // Scalers other than the active one are turned away, so a transform given to a member below does
  // not spread again, nor does one set during activation.
  if (s->activeHandle < 0 || scaler != s->activeScaler) return;
  FNT_HandleSlot& slot = s->slots[s->activeHandle & 0x7F];
  for (std::int32_t m = 0; m < slot.memberCount; ++m) {
    FNT_Scaler* member = slot.scalers[m];
    if (!member || member == scaler) continue;
    std::int32_t e = 0;
    FNT_setTransform(member, apply, dpiX, dpiY, transform, &e);
    if (e) return;  // the family failed with it
  }
}

void FNT_releaseFamilyHandle(FNT_Server* s, std::uint16_t handle, std::int32_t* outError) {
  if (outError) *outError = 0;
  FNT_HandleSlot& slot = s->slots[handle & 0x7F];
  if (slot.handle != handle || handle == FNT_NO_HANDLE) {
    if (outError) *outError = FNT_ERR_BAD_HANDLE;
    return;
  }
  if (s->activeHandle == handle) CloseActive(s);
  try {
    FNT_free(s->context, slot.scalers);
    FNT_free(s->context, slot.fonts);
    FNT_free(s->context, slot.contexts);
  } catch (const FNT_Raise& r) {
    if (outError) *outError = r.code;
  }
  slot = {};
  // Zeroing left 0 here, a valid handle number, and the search in FNT_createFamilyHandle would
  // take the slot for occupied.
  slot.handle = FNT_NO_HANDLE;
  --s->liveHandles;
}

// Members have contexts of their own and are closed first. The server lives in s->context, so s is
// gone after this call.
void FNT_destroyServer(FNT_Server* s, std::int32_t* outError) {
  if (outError) *outError = 0;
  if (!s) return;
  CloseActive(s);
  FNT_freeContextAll(s->context);
}
