// The question cards' card types and result texts.
#include "client/data/managers/questioncard.h"

#include "client/core/app/localizedtext.h"
#include "client/core/framework/zxstring.h"

#include <algorithm>

// Maps a question card type to the player kinds it accepts and a result code to its message.
// SetType stores the type and its kinds together, and AllowsKind consults that stored list, so
// changing cardType directly would leave the old kinds in force.
void sBlackCardType::SetType(std::int32_t type)
{
    cardType = type;
    allowedKinds = KindsOf(type);
}

bool sBlackCardType::AllowsKind(std::int32_t kind) const
{
    return std::find(allowedKinds.begin(), allowedKinds.end(), kind) != allowedKinds.end();
}

std::vector<std::int32_t> sBlackCardType::KindsOf(std::int32_t type)
{
    switch (type) {
    case 0: return {0};
    case 1: return {2};
    case 2:
    case 3: return {0, 2};
    // An unknown type gets an empty list, so AllowsKind refuses every kind.
    default: return {};
    }
}

std::u16string GetQuestionCardResultText(int code, int maximum)
{
    ZXString<char16_t> text;
    switch (code) {
    case 1:
        text = FormatLocalized(u"카드를 오픈하려면 %d명의 선수를 선택해야 합니다.\n현재 선택된 선수가 없습니다.", maximum);
        break;
    // The maximum appears twice in this text, so it is passed twice.
    case 2: text = FormatLocalized(u"이미 %d명 선수를 선택했습니다.\n최대 %d명까지만 선택할 수 있습니다.", maximum, maximum); break;
    case 3:
        text = FormatLocalized(u"카드를 오픈하려면 %d명의 선수를 선택해야 합니다.\n선택된 선수가 부족합니다.", maximum);
        break;
    case 4: text = FormatLocalized(u"이미 해당 선수가 리스트에 선택 되어 있습니다."); break;
    case 5: text = FormatLocalized(u"존재 하지 않는 선수 입니다."); break;
    default: break;
    }
    return ToU16String(text);
}
