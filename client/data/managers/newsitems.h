#pragma once
// The seventy league news items: one class per news id, each composing its
// title, text and third text from the news table and the user's data, and
// carrying the effect markers of its id.
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/newsboard.h"

#include <cstdint>

// What the items read of the user's data. The default reads the user state
// (CMyInfo) and its league context; what it cannot find there it reports
// missing, and the items that need it compose empty texts.
class INewsItemData
{
public:
    virtual ~INewsItemData() = default;
    virtual std::int32_t MyTeamId();
    virtual ZXStringW Nickname();
    virtual std::int32_t LeagueId();
    // The cup state as the user record keeps it (each 1-based); false
    // without a user record.
    virtual bool CupState(std::int32_t& round, std::int32_t& group, std::int32_t& day);
    // The champions cup's schedule, or the Asian cup's; null when none.
    virtual const OBCupSchedule* CupSchedule(bool asian);
    // The captain's player id (0 when none is kept).
    virtual std::int32_t CaptainId();
    // The formation of each league day and the current day number; null
    // when there is no history.
    virtual const ZMap<std::int16_t, std::int16_t, std::int16_t>* FormationHistory();
    virtual std::int16_t CurrentDay();
};
// Null restores the default.
void SetNewsItemData(INewsItemData* data);

// Registers the classes of all seventy ids with the board.
void RegisterLeagueNewsItems();

// The icons third texts start with.
inline constexpr char16_t kNewsConditionUpIcon[] = u"<img>teammanagement\\_condition1.tga</img>";
inline constexpr char16_t kNewsConditionDownIcon[] = u"<img>teammanagement\\_condition5.tga</img>";
inline constexpr char16_t kNewsLPIcon[] = u"<img>common\\_lp_coin.tga</img>";
