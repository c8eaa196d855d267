#pragma once
// The coloured text lines: a help text with line breaks and colour tags
// ("{c=red}", "{cc}" and the button tags "{0}".."{5}") split into coloured
// segments, each with its line number, for the HUD to draw line by line.
// One process-wide instance. Main thread only.
#include <cstdint>
#include <string>

namespace RenderManager {

struct TextSegment {
    std::u16string text;
    std::int32_t words[2] = {-1, -1};
    std::uint32_t colour = 0xffffffffu;
    std::int32_t setWord = -1;  // 0 when set, -1 when reset
    std::int32_t line = -1;
    std::uint8_t mark = 0;      // 1 for a button tag
    void Reset() { *this = TextSegment{}; }
};

class ColouredTextLines {
public:
    static constexpr int kSegments = 30;
    static constexpr std::uint32_t kDefaultColour = 0xffffffffu;  // -1
    static constexpr std::uint32_t kRed = 0xffa9c9ffu;

    void Reset();
    void SetText(const char16_t* text);

    TextSegment segments[kSegments];
    std::int32_t lastSegment = -1;
    std::int32_t words[2] = {-1, -1};
    std::int32_t changed = 0;
    std::u16string source;
    std::uint32_t currentColour = kDefaultColour;
    // Segments dropped since the instance was made (past the 30th).
    std::int32_t dropped = 0;

private:
    void ParseLine(const char16_t* begin, const char16_t* end, std::int32_t line);
    void Add(const char16_t* begin, const char16_t* end, std::int32_t line, std::uint8_t mark);
};

ColouredTextLines& GetColouredTextLines();

}  // namespace RenderManager
