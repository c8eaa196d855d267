#pragma once
// Small valid contents of the rule and text tables (growth, schedules,
// banned words, ...) for the test and fuzz worlds, which otherwise hold
// only the world tables: file name, text.
#include <string>
#include <utility>
#include <vector>

// LeagueNews.db: one row per news id, 70 in all.
inline std::u16string LeagueNewsFixture()
{
    std::u16string t;
    for (int i = 0; i < 70; ++i) {
        std::string id = std::to_string(i);
        t += std::u16string(id.begin(), id.end()) + u"|1|1|제목|본문 %s|셋째|0|0|0|0|0|0|0|0|0|0|0|0|0|0||0|0~";
    }
    return t;
}

// growth.db rows 0 to n - 1: every column set (column 10 a fraction,
// column 40 the players' default 7).
inline std::u16string GrowthFixture(int n)
{
    std::u16string t;
    for (int i = 0; i < n; ++i) {
        std::string row = std::to_string(i);
        for (int column = 2; column <= 46; ++column)
            row += "|" + (column == 10 ? std::to_string(i) + ".5" : column == 40 ? "7" : std::to_string(column * 10 + i));
        t += std::u16string(row.begin(), row.end()) + u"~";
    }
    return t;
}

// Rows of count position weights (position code i, then 23 weights).
inline std::u16string WeightRowsFixture(int count, std::u16string const& prefix, bool endRow)
{
    std::u16string t;
    for (int i = 0; i < count; ++i) {
        std::string row = std::to_string(endRow && i == count - 1 ? 33 : i);
        for (int k = 0; k < 23; ++k)
            row += "|" + std::to_string((i * 7 + k * 3) % 100);
        t += prefix + std::u16string(row.begin(), row.end()) + u"~";
    }
    return t;
}

// Best players of every position code the test worlds' formations use,
// all player 100.
inline std::u16string BestPlayersFixture()
{
    std::u16string t;
    for (int code : {0, 3, 4, 5, 6, 7, 15, 16, 17, 18, 19, 27, 30}) {
        std::string row = std::to_string(code);
        for (int rank = 1; rank <= 5; ++rank)
            row += "|100|" + std::to_string(6 - rank) + ".5";
        t += std::u16string(row.begin(), row.end()) + u"~";
    }
    return t;
}

inline const std::vector<std::pair<std::u16string, std::u16string>>& RuleTablesFixture()
{
    static const std::vector<std::pair<std::u16string, std::u16string>> tables = {
        {u"growth.db", GrowthFixture(3)},
        {u"curves.db", u"0|flat|50|50|50~1|rise|10|20|30|40~"},
        {u"schedule.db", u"2|1|1&2~4|1|1&4|2&3~4|2|3&1|4&2~4|3|1&2|3&4~6|1|1&6|2&5|3&4~6|2|5&1|6&4|2&3~"
                         u"6|3|1&4|5&3|6&2~6|4|3&1|4&2|5&6~6|5|1&2|3&6|4&5~"},
        {u"curses.db", u"바보\u260E멍청이\u261EAdmin\u260EStupid\n\u260Eidiot\u261E"},
        {u"difficulty.db", u"1|100|5|6|7~2|200~"},
        {u"clubname.db", u"1|FC 서울~2|Busan Sailors~"},
        {u"clubnamelow.db", u"1|fc 서울~2|busan sailors~"},
        {u"LeagueInfo.db", u"13|Premier|첫 줄\\n둘째 줄~"},
        {u"CountryInfo.db", u"14|England|종주국~"},
        {u"LoadingMessage.db", u"0|팁 하나~1|Tip two~2|셋\\n넷~"},
        {u"formationinfo.db", u"1|1|3|4|1|5|6|수비적인\\n포메이션~"},
        {u"BestPlayersAtEachPosition.db", BestPlayersFixture()},
        {u"PosAdaptabilityWeight.db", WeightRowsFixture(32, u"", false)},
        {u"FormationHiddenStats.db", WeightRowsFixture(12, u"1|", true)},
        {u"BoundaryBoxSize.db", u"1|2|10|20|30|40~"},
        {u"SpecialMatch.db", u"10|1|2|100|100|100~"},
        {u"PCBang_TS_Bonus.db", u"60|1|2|0|5|3|-1|7~120|4|5|6|7|8|9|1~"},
        {u"weeklyleaderboard.db", u"1|Win three|3승|x~"},
        {u"DreamteamCoupon_Teams.db", u"10~"},
        {u"DreamteamCoupon_Players.db", u"100~"},
        {u"SpecialEvent.db", u"1|100|200|300~"},
        {u"WorldCupReward.db", u"1|100|5|0|7|2~1|150|1|1~2|200|3|3~"},
        {u"WorldCupMatchReward.db", u"1|2|3|4|5|16강 진출~"},
        {u"questinfo.db", u"1|1|0|0|첫 경기|경기를 하세요|0|1|0|0|0|0|0|0|0|0|0|0|I|0|K~"
                          u"2|1|0|0|Second|Win once|1|2|0|0|0|0|0|0|0|0|5|0|I|0|K~"},
        {u"DailyQuestSet.db", u"5|0|0|2|9|0|0~"},
        {u"BingoReward.db", u"0|100|1~1|101|1~2|102|1~3|103|1~4|104|1~5|105|2~"},
        {u"LevelUpReward.db", u"0|10|1~1|11|1~2|12|1~3|13|1~4|14|1~5|15|1~6|16|1~7|17|1~8|18|1~9|19|1~10|20|1~"},
        {u"LevelUpReward2.db", u"1|2|보상~"},
        {u"LimitedCards.db", u"100|0~101|2~"},
        {u"ExpExtractor.db", u"1|10|100|0~11|20|200|0~21|30|600|0~"},
        {u"RandomItem.db", u"0|5001~101|1~102|2~0|5002~103|3~"},
        {u"LeagueNews.db", LeagueNewsFixture()},
        {u"OfflineGameResultStatic.db", u"1|3|7|1|Player bonus~2|2|14|0|팀 보너스~"},
        {u"UniformCardTerm.db", u"1|300|1|2|3|4~"},
        {u"ZipItem.db", u"7|1|2|3|4|5|6~"},
        {u"WorldTour_SkillPoint_Weight.db", u"0|1~100|2~300|3~"},
        {u"ClubLeagueTour.db", u"14|England|1000|10|20|30|40|0|1|2|3|4|5|0|0|0|0~0|국가대표|2000|0|0|0|0|6|0|0|0|0|0|0|0|0|0~"},
        {u"TrainingRegion.db", u"1|1|1|1|1|1|1|5|10|20|24|48|72|100|200|300|-1|알프스|120|80|0|높은 산\\n맑은 공기|500~"},
        {u"CoopInstanceGame.db", u"0|1|3|2|0|0|0|0|1|2|3|4|5|0|0|0|0|0|100|200|300|400|500~"},
    };
    return tables;
}
