#pragma once
// Small valid contents of the rule and text tables (growth, schedules,
// banned words, ...) for the test and fuzz worlds, which otherwise hold
// only the world tables: file name, text.
#include <string>
#include <utility>
#include <vector>

inline const std::vector<std::pair<std::u16string, std::u16string>>& RuleTablesFixture()
{
    static const std::vector<std::pair<std::u16string, std::u16string>> tables = {
        {u"curses.db", u"바보\u260E멍청이\u261EAdmin\u260EStupid\n\u260Eidiot\u261E"},
    };
    return tables;
}
