// The question cards' card types and the texts of the list's result codes.
#include "client/data/managers/questioncard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

// Checks the table of kinds for each card type, the list maximum, and the text of each result
// code, including codes and types outside the known range.
TEST(QuestionCard, KindsPerCardType)
{
    struct SCase {
        std::int32_t type;
        std::vector<std::int32_t> kinds;
    } const cases[] = {{0, {0}}, {1, {2}}, {2, {0, 2}}, {3, {0, 2}}, {4, {}}, {-1, {}}};
    for (SCase const& c : cases) {
        sBlackCardType t;
        // Type 7 empties the list first, so the kinds checked below must come from the second call
        // and not from the default {0}.
        t.SetType(7);
        t.SetType(c.type);
        EXPECT_EQ(t.cardType, c.type);
        EXPECT_EQ(t.allowedKinds, c.kinds) << c.type;
        // Kinds no card lists, such as 1 and 10, are probed as well to show they are refused.
        for (std::int32_t kind : {0, 1, 2, 3, 4, 10}) {
            const bool listed = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
            EXPECT_EQ(t.AllowsKind(kind), listed) << c.type << " kind " << kind;
        }
    }
    // A fresh view serves the black card until its popup sets the type.
    sBlackCardType fresh;
    EXPECT_EQ(fresh.cardType, 0);
    EXPECT_TRUE(fresh.AllowsKind(0));
    EXPECT_FALSE(fresh.AllowsKind(2));
    EXPECT_EQ(QuestionCardMaximum(1), 40);
    for (std::int32_t type : {0, 2, 3, 9}) EXPECT_EQ(QuestionCardMaximum(type), 30) << type;
}

TEST(QuestionCard, ResultTexts)
{
    // Case 2 uses 40 rather than 30 and expects it in both places; codes 4 and 5 show no number,
    // and codes outside 1 to 5 give the empty text.
    struct SCase {
        int code;
        int maximum;
        std::u16string text;
    } const cases[] = {
        {0, 30, u""},
        {1, 30, u"카드를 오픈하려면 30명의 선수를 선택해야 합니다.\n현재 선택된 선수가 없습니다."},
        {2, 40, u"이미 40명 선수를 선택했습니다.\n최대 40명까지만 선택할 수 있습니다."},
        {3, 30, u"카드를 오픈하려면 30명의 선수를 선택해야 합니다.\n선택된 선수가 부족합니다."},
        {4, 30, u"이미 해당 선수가 리스트에 선택 되어 있습니다."},
        {5, 30, u"존재 하지 않는 선수 입니다."},
        {6, 30, u""},
        {-1, 30, u""},
    };
    for (SCase const& c : cases) EXPECT_EQ(GetQuestionCardResultText(c.code, c.maximum), c.text) << c.code;
}
