#pragma once
// The collect-word event dialog of message 149: the letter just won in its
// position's colour, a sentence saying so, a pointer to the event page and
// the whole word as a row of letter tiles with the count of each letter.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kCollectWordLayout[] = u"xml\\_collectworddialog.xml";
constexpr char16_t kCollectWordLetterLayout[] = u"xml\\_collectwordletter.xml";
constexpr int kCollectWordLayoutFlags = 2;
constexpr int kCollectWordTileY = 186;
constexpr int kCollectWordColours = 10;
constexpr int kCollectWordTileStyles = 3;
constexpr char16_t kCollectWordWonText[] = u"경기결과 보너스로  %c  을 받았습니다.";
constexpr char16_t kCollectWordPageText[] = u"이벤트에 대한 자세한 내용은 홈페이지를 참고 하세요.";

enum : int {
    kCollectWordBackground = 1,
    kCollectWordLetter = 2,
    kCollectWordSentence = 3,
    kCollectWordPage = 4,
    kCollectWordClose = 5,
    // In a tile.
    kTileStyle = 0,
    kTileLetter = 1,
    kTileCount = 3,
};

// The opaque colour of a letter position; positions past the ten colours
// take them again from the first.
std::uint32_t CollectWordColour(int position);

class CCollectWordLetterPane : public CPane {};

class CCollectWordEventDialog : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    CCollectWordEventDialog(std::uint32_t letterIndex, std::u16string letters, std::vector<std::uint32_t> counts,
                            std::u16string word);

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    std::vector<ZRef<CCollectWordLetterPane>> const& Tiles() const { return m_tiles; }

private:
    std::uint32_t m_letterIndex;
    std::u16string m_letters;
    std::vector<std::uint32_t> m_counts;
    std::u16string m_word;
    std::vector<ZRef<CCollectWordLetterPane>> m_tiles;
};

// Opens the dialog for the message's fields; false when it did not open.
bool OpenCollectWordDialog(std::uint32_t letterIndex, std::u16string letters, std::vector<std::uint32_t> counts,
                           std::u16string word);
