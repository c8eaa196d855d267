// Deck and ability tables.
#include "client/core/app/translation_test.h"
#include "client/data/static/staticdata_test.h"

// The id-0 line goes through the string table.
TEST(DeckTables, TheZeroIdLineIsTranslated)
{
    // Has to be in place before the load, which looks the text up while it reads the rows.
    STestTranslations translations {{u"dksljfskldfjs %d", u"condition id 0 in record %d"}};
    TestWorld w;
    // A tilde ends a row and a bar ends a column. The row with id 0 comes second, and the message
    // must carry that 2.
    w.Set(u"Deck_Condition.db", u"5|A|0|d~0|Zero|0|d~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadDeckConditionTable(), 1);
    EXPECT_EQ(log.Count("condition id 0 in record 2"), 1);
}

TEST(DeckTables, ConditionsKeepTheirColumns)
{
    TestWorld w;
    // Id 5 comes first and last to show which row wins, with a plain id 6 and an id 0 between
    // them. The row for 6 carries numbers too large for 8 bits in columns 11 and 12.
    w.Set(u"Deck_Condition.db", u"5|Tall|1|two\\nlines|15|180|185|9|10|x\\n|3|1|0~"
                                u"6|Kind|0|d|1|2|3|4|5|6|300|258|0~"
                                u"0|Zero|0|d|||||||0|0|0~"
                                u"5|Again|0|d|||||||7|0|0~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadDeckConditionTable(), 1);
    // No translation is set up here, so the message appears as its untranslated key with the
    // record number filled in.
    EXPECT_EQ(log.Count("dksljfskldfjs 3"), 1); // the third record has id 0
    EXPECT_EQ(log.Count("Load [Deck_Condition.db] success"), 1);
    ASSERT_NE(s->FindDeckCondition(0), nullptr); // stored all the same
    const SCondition* kind = s->FindDeckCondition(6);
    ASSERT_NE(kind, nullptr);
    // 258 less 256 leaves 2, and in the next check 300 less 256 leaves 44.
    EXPECT_EQ(kind->executer, 2);        // 258 cut to 8 bits
    EXPECT_EQ(kind->requiredCount, 44);  // 300 cut to 8 bits
    EXPECT_EQ(W(kind->clauseB.param2), u"6");
    const SCondition* again = s->FindDeckCondition(5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(W(again->name), u"Again"); // a later row replaces the earlier

    // A second store holds the first row alone, since in the store above the last row has taken
    // its place under id 5.
    TestWorld t;
    t.Set(u"Deck_Condition.db", u"5|Tall|1|two\\nlines|15|180|185|9|10|x\\n|3|1|0~");
    auto one = t.Make();
    ASSERT_EQ(one->LoadDeckConditionTable(), 1);
    const SCondition* c = one->FindDeckCondition(5);
    ASSERT_NE(c, nullptr);
    // The same two written characters, backslash and n, stand in the description and in the last
    // clause text. Only the description may change.
    EXPECT_EQ(W(c->description), u"two\nlines");
    EXPECT_EQ(W(c->clauseB.param2), u"x\\n"); // clause texts stay as written
    EXPECT_EQ(W(c->clauseA.type), u"15");
    EXPECT_EQ(W(c->clauseA.param1), u"180");
    EXPECT_EQ(W(c->clauseA.param2), u"185");
    EXPECT_EQ(c->valueC, 1);
    EXPECT_EQ(c->requiredCount, 3);
    EXPECT_EQ(c->executer, eEXECUTER_AND);
}

TEST(DeckTables, AbilitiesAndIncreasesLiveApart)
{
    TestWorld w;
    w.Set(u"Deck_Condition.db", u"7|Cond|0|d|||||||1|0|0~");
    // The empty column is the second parameter of clauseA. If it were dropped, each later column
    // would move by one, which the checks on clauseB and holderType would show.
    w.Set(u"Ability.db", u"7|Abil|2|a\\nb|100|1||15|180|185|68|-5|9~");
    std::u16string attr = u"3";
    // Columns 1 to 23 hold the last digit of their number: 1 to 9, then 0, then 1 again, ending
    // with 3.
    for (int i = 1; i <= 23; ++i)
        attr += std::u16string(u"|") + static_cast<char16_t>(u'0' + i % 10);
    w.Set(u"Deck_Attr.db", attr + u"~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadDeckConditionTable(), 1);
    ASSERT_EQ(s->LoadAbilityTable(), 1);
    ASSERT_EQ(s->LoadDeckAttrTable(), 1);
    EXPECT_EQ(log.Count("Load [Ability.db] success"), 1);
    EXPECT_EQ(log.Count("Load [Deck_Attr.db] success"), 1);
    const SAbility* a = s->FindAbility(7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(W(a->name), u"Abil");
    EXPECT_EQ(W(a->description), u"a\nb");
    EXPECT_EQ(a->valueC, 2);
    EXPECT_EQ(a->holderType, 68);
    EXPECT_EQ(a->value, -5);
    EXPECT_EQ(a->secondValue, 9);
    EXPECT_EQ(W(a->clauseA.type), u"100");
    EXPECT_EQ(W(a->clauseB.param2), u"185");
    EXPECT_EQ(W(s->FindDeckCondition(7)->name), u"Cond"); // same id, own map
    const STrainingAttrUp* up = s->FindDeckAttr(3);
    ASSERT_NE(up, nullptr);
    // Index 0 holds column 1, hence the i + 1: index 9 must be 0 and index 22 must be 3.
    for (int i = 0; i < STrainingAttrUp::kAttributes; ++i)
        EXPECT_EQ(up->increases[i], (i + 1) % 10) << i;
    // Id 7 is in the other two maps, so a shared map would be found out here.
    EXPECT_EQ(s->FindDeckAttr(7), nullptr);
}

TEST(DeckTables, MissingTablesReadNoRowsAndReloadReplaces)
{
    TestWorld w;
    w.Set(u"Ability.db", u"1|A|0|d|||||||24|1|0~");
    auto s = w.Make();
    // Neither of these two files was set, yet both loads must report success.
    EXPECT_EQ(s->LoadDeckConditionTable(), 1);
    EXPECT_EQ(s->LoadDeckAttrTable(), 1);
    ASSERT_EQ(s->LoadAbilityTable(), 1);
    EXPECT_TRUE(s->m_deckConditions.IsEmpty());
    EXPECT_TRUE(s->m_deckAttrs.IsEmpty());
    ASSERT_NE(s->FindAbility(1), nullptr);
    w.Set(u"Ability.db", u"2|B|0|d|||||||24|1|0~");
    auto again = w.Make();
    // Puts id 1 into the new store by hand, as if left by an earlier load. The file now holds only
    // id 2, so id 1 must be gone afterwards.
    again->m_abilities.SetAt(1, SAbility {});
    ASSERT_EQ(again->LoadAbilityTable(), 1);
    EXPECT_EQ(again->FindAbility(1), nullptr); // a load replaces the map
    EXPECT_NE(again->FindAbility(2), nullptr);
}
