#pragma once
// Text formats: the attribute record script objects and text fields hold,
// the TextFormat class, and the text-field methods that move formats.
#include <cstdint>

#include "engine/vectorui/runtime/gwstring.h"
#include "engine/vectorui/runtime/object.h"

struct KelTextFormatRecord {
  static constexpr std::uint32_t kBold = 0x1, kItalic = 0x10, kUnderline = 0x100;
  static constexpr std::uint32_t kBoldSet = 0x10000, kItalicSet = 0x100000, kUnderlineSet = 0x1000000;
  static constexpr std::uint32_t kNoStyle = 0x2;
  GWStringC font;
  float size = -1.0f;
  std::int32_t colour = -1;
  std::int32_t align = 3;  // 0 left, 1 right, 2 center, 3 unset
  std::uint32_t style = kNoStyle;
  std::int32_t indent = -1, leftMargin = -1, rightMargin = -1;
  // Copies every field the source sets.
  void Merge(const KelTextFormatRecord& from);
};

// A TextFormat object (type 36).
class KEL_API KelTextFormat : public KelObject {
 public:
  static KelTextFormat* Create() { return new KelTextFormat(); }
  KelTextFormatRecord record;
  KelValue* GetBuiltinMember(KelValue* owner, const GWStringC& name) override;
  bool SetBuiltinMember(KelValue* owner, const GWStringC& name, KelValue* value) override;

 private:
  KelTextFormat() : KelObject(KEL_TYPE_TEXT_FORMAT, 8) {}
};

// new TextFormat(font, size, color, bold, italic, underline, url, target,
// align, leftMargin, rightMargin, indent, leading): argument i on the
// value stack at depth i; null for a missing one.
KelTextFormat* KelNewTextFormat(KelValue* const* args, int argc);
// getNewTextFormat, getTextFormat and setTextFormat of text fields, or null.
KelValue* KelTextFormatMethod(const GWStringC& name);
void KelReleaseTextFormatMethods();
