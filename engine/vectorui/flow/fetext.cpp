// Front-end text helpers.
#include "engine/vectorui/flow/fetext.h"

#include "engine/data/text/textutil.h"
#include "engine/vectorui/flow/guiflow.h"

// Fills numbered placeholders by handing arguments to a TextTemplate in order, the first one
// becoming {0}, and converts 16-bit text to UTF-8. Integers are turned into text first, and the
// text-id form looks up its format through the flow services before it joins the integer form.
InlineString FormatText1(const char* format, const char* a) {
  TextTemplate t(format);
  t.Arg(a);
  return t.Text();
}

InlineString FormatInts2(const char* format, std::int32_t a, std::int32_t b) {
  TextTemplate t(format);
  t.Arg(std::to_string(a).c_str());
  t.Arg(std::to_string(b).c_str());
  return t.Text();
}

InlineString FormatTextId2(std::int32_t textId, std::int32_t a, std::int32_t b) {
  const GuiFlowServices& s = GuiGetFlowServices();
  // With no language service installed the format is empty, so the lookup is skipped rather than
  // called through null.
  const std::string text = s.languageText ? s.languageText(textId) : std::string();
  return FormatInts2(text.c_str(), a, b);
}

InlineString FormatText5(const char* format, const InlineString* five) {
  TextTemplate t(format);
  for (int i = 0; i < 5; ++i) t.Arg(five[i]);
  return t.Text();
}

InlineString WideToUtf8(const char16_t* text, std::int32_t length) {
  std::string out;
  for (std::int32_t i = 0; i < length; ++i) {
    const std::uint32_t u = text[i];
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits: 0x20AC gives E2, 82, AC.
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return InlineString(out.c_str(), std::int32_t(out.size()));
}

InlineString Utf8ToCodePage(const char* text) { return InlineString(text ? text : ""); }
