#pragma once
// A movie's .kel image and .const table, linked where they lie and released
// again. Nothing in the image is replaced by an address: references stay
// offsets from the image base, Push and ConstantPool indices become the
// numbers of the movie's own constant values (0, 1, 2 ... in walk order),
// With lengths become end offsets, and everything the runtime writes (host
// handles, label tables, the values) lives in storage of its own.
#include <cstdint>

#include "engine/vectorui/runtime/interp.h"

class KelNativeHash;

enum KelCharacterType : int {
  KEL_CHAR_SHAPE = 1,
  KEL_CHAR_EDIT_TEXT = 2,
  KEL_CHAR_FONT = 3,
  KEL_CHAR_BUTTON = 4,
  KEL_CHAR_SPRITE = 5,
  KEL_CHAR_SOUND = 6,
  KEL_CHAR_IMAGE = 7,
  KEL_CHAR_MORPH = 8,
  KEL_CHAR_MOVIE = 9,
  KEL_CHAR_STATIC_TEXT = 10,
};

class KEL_API KelMovieImage {
 public:
  // Validates, then links both files in place. A malformed pair gives a
  // trace line naming the fault and null, and neither file is changed.
  // Both buffers must stay valid (and kel 16-aligned) until Release.
  static KelMovieImage* Link(std::uint8_t* kel, std::uint32_t kelSize, std::uint8_t* constFile,
                             std::uint32_t constSize, int hostSlot);
  // The release pass: values and host handles let go, the files back in
  // their file form; the image object is freed.
  void Release();

  // A character the runtime makes for script (an empty clip, a text
  // field): one record as character kOwnedIndex of an image of its own,
  // counted by its creator and by every instance of it; the last release
  // frees it. The record's words are copied.
  static constexpr int kOwnedIndex = 1;
  static KelMovieImage* CreateOwned(const std::uint32_t* record, int words);
  bool IsOwned() const { return owned_; }
  void AddOwnedRef() { ++ownedRefs_; }
  void ReleaseOwned();

  const KelCodeImage& Code() const { return code_; }
  // The script version the movie file asks for (6 unless byte 8 is ':').
  int Version() const { return version_; }
  std::uint32_t MovieCharacter() const { return movieChar_; }
  int CharacterCount() const { return characterCount_; }
  // Offset of character i's record, 0 for an empty slot.
  std::uint32_t CharacterOffset(int i) const;
  // The host handle of a shape, sound or image character.
  void* Handle(int i) const { return handles_[i]; }
  // The frame-label table of a sprite or of the movie character.
  KelNativeHash* Labels(int i) const { return labels_[i]; }
  // The variables of button character i, which every instance of it
  // shares (button instances have no table of their own); null for other
  // characters.
  KelNativeHash* ButtonVariables(int i) const { return buttonVars_[i]; }
  // The button tables' values, for the collector.
  void TraceButtonVariables() const;
  // The image's bytes (the linker checked every record the stage reads).
  std::uint8_t* Bytes() const { return kel_; }
  std::uint32_t U32(std::uint32_t offset) const;

  // Imports and exports: names as the file gives them, the slot an import
  // fills, and the first export of a name (exact case), or -1.
  int ImportCount() const;
  const char* ImportMovie(int i) const;
  const char* ImportSymbol(int i) const;
  int ImportSlot(int i) const;
  int ExportCount() const;
  const char* ExportName(int i) const;
  int ExportIndex(int i) const;
  int FindExport(const char* symbol) const;
  // An import slot, once bound, names a character of another image.
  void BindImport(int slot, KelMovieImage* source, int sourceIndex);
  // The image and index that hold character i: i itself when this image
  // defines it, the bound source of an import slot, else false.
  bool Resolve(int i, KelMovieImage** image, int* index);

 private:
  KelMovieImage() = default;
  std::uint8_t* kel_ = nullptr;
  std::uint32_t kelSize_ = 0;
  std::uint8_t* const_ = nullptr;
  std::uint32_t constSize_ = 0;
  int hostSlot_ = 0;
  int version_ = 6;
  std::uint32_t movieChar_ = 0;
  int characterCount_ = 0;
  void** handles_ = nullptr;
  KelNativeHash** labels_ = nullptr;
  KelNativeHash** buttonVars_ = nullptr;
  KelMovieImage** importImage_ = nullptr;
  std::int32_t* importIndex_ = nullptr;
  KelCodeImage code_;
  bool owned_ = false;
  int ownedRefs_ = 0;
  friend class KelMovieWalker;
};
