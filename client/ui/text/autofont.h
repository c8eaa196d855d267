#pragma once
// Fonts chosen per character: the font configuration ("cfg\fontconfig.xml")
// lists Unicode or code-page ranges and the face of each; CAutoFont picks,
// for every character, the first range that covers it and draws it with that
// range's glyph font, so Korean, Latin, CJK and Thai share one line.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/ui/graphics/glyphfont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CodePageMap : public ZRefCounted {
public:
    // Reads "db\<code set>.db" (lower-cased) from the packs: records of a
    // hexadecimal character and its hexadecimal code.
    void Load(std::u16string const& codeSet);
    // Loads from a table text (for tests and the loader above).
    void LoadText(std::u16string const& text);
    std::uint16_t Code(char16_t c) const;

    std::u16string m_codeSet;
    ZMap<std::uint16_t, std::uint16_t> m_map;
};

struct SFontRange {
    std::uint16_t begin = 0;
    std::uint16_t end = 0;
    std::u16string face;
    std::uint32_t flags = 0;
    std::int32_t minHeight = 0;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::int32_t letterSpace = 0;
    std::int32_t codePage = 0;
    ZRef<CodePageMap> map;

    bool Covers(char16_t c) const;
};

struct SFontSet {
    std::int32_t spaceWidthOffset = 0;
    std::vector<SFontRange> ranges;
};

class CFontConfig {
public:
    enum : int { kGet = 0, kForget = 1, kCreate = 2 };
    // kGet: the instance (created on first use); kForget: drops it (tests,
    // exit); kCreate: creates it when absent. Null after kForget.
    static CFontConfig* Holder(int kind);
    static CFontConfig* Get() { return Holder(kGet); }
    // Tests, fuzzers and benchmarks: the instance becomes one read from this
    // text instead of the packs.
    static CFontConfig* InstallForTesting(std::u16string const& xml);

    // Reads the "default" set from a configuration text.
    void Read(std::u16string const& xml);
    SFontSet* FindSet(std::u16string const& name);

    std::vector<ZRef<CodePageMap>> m_maps;
    ZMap<ZXStringW, SFontSet*> m_sets;
    ~CFontConfig();
};

// True when the first "GB2312" code-page map of the configuration maps the
// character into the hanzi rows (low byte 0xA1-0xFE, high byte 0xB0-0xF7).
bool IsGB2312Hanzi(char16_t c);

// Registers the font files the configuration's "file" set names (from the
// program folder for nation 0, from the packs' "font\" folder otherwise).
// Returns how many were registered.
int LoadFontFiles();

class CAutoFont : public ZRefCounted {
public:
    CAutoFont() = default;
    ~CAutoFont() override;

    bool SetFont(std::u16string const& name, int size, std::uint32_t colour, std::uint32_t style);
    COBGraphFont* GetFontForChar(char16_t c, int* xOffset, int* yOffset);
    int GetTextWidth(std::u16string_view text);
    // How far the pen moves over the text: its width with a trailing blank
    // and the last letter's spacing, where the next piece of a line starts.
    int GetTextAdvance(std::u16string_view text);
    int FitChars(std::u16string_view text, int maxWidth, int* widthOut);
    void DrawText(std::u16string_view text, int x, int y, COBGraphCanvas* canvas);

    std::u16string const& Name() const { return m_name; }
    int Size() const { return m_size; }
    std::uint32_t Colour() const { return m_colour; }
    std::uint32_t Style() const { return m_style; }
    SFontSet* Set() const { return m_set; }
    int SpaceAdvance() const;

    int m_wordWrap = 1;

private:
    // Walks the text glyph by glyph (a Thai run as one); visit(start, count,
    // advance, font, yOffset, kind) returns false to stop. kind: 0 glyph,
    // 1 space, 2 tab, 3 line feed, 4 other control character.
    template <class F>
    void Walk(std::u16string_view text, int x, F&& visit);

    SFontSet* m_set = nullptr;
    std::u16string m_name;
    int m_size = 0;
    std::uint32_t m_colour = 0;
    std::uint32_t m_style = 0;
    std::vector<ZRef<COBGraphFont>> m_fonts;
};
