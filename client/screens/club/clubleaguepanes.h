#pragma once
// The club's card and the club league's small texts: the insignia panel
// (insignia, mark on its background, name, member count, founding date,
// master and the members on line), and the rules the league panes share —
// the name of a shared place, the time left before a league starts, its
// day count and period, the skin's text colours and a member's share of
// the league-tour score.
#include "client/core/framework/zxstring.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

namespace ClubLeague {
// A place's holder name: the name alone for one holder; with more
// "%s 외 %d명" (the others counted), a name of five or more characters cut
// to its first four and "...". The name is escaped for the markup.
std::u16string SharedPlaceName(const std::u16string& name, int holders);
// From now to the league start: "%d일", else "%d시간", else "%d분", else
// "0분".
std::u16string TimeLeft(const SYSTEMTIME& now, const SYSTEMTIME& start);
// The whole days from start to end, both taken at midnight, plus one.
int LeagueDays(const SYSTEMTIME& start, const SYSTEMTIME& end);
// "%d일" of LeagueDays.
std::u16string LeagueDaysText(const SYSTEMTIME& start, const SYSTEMTIME& end);
// "%d.%02d.%02d~%d.%02d.%02d".
std::u16string LeaguePeriod(const SYSTEMTIME& from, const SYSTEMTIME& to);
// The value and label colours of a skin (ARGB): skin 4 white and light
// grey, others dark grey and grey.
struct SSkinColours
{
    std::uint32_t value, label;
};
SSkinColours SkinColours(int skin);
// The member's points in percent of the club's score (0 without a score),
// in 64 bits: the product passes 32 bits above 21,474,836 points.
std::int64_t TourContribution(std::uint32_t points, std::uint32_t clubScore);
} // namespace ClubLeague

enum : int {
    kInsigniaImage = 0, kInsigniaMarkBg = 1, kInsigniaMark = 2, kInsigniaName = 3, kInsigniaCountLabel = 4,
    kInsigniaCount = 5, kInsigniaFoundedLabel = 6, kInsigniaFounded = 7, kInsigniaMasterLabel = 8,
    kInsigniaMaster = 9, kInsigniaOnlineLabel = 10, kInsigniaOnline = 11
};

class PClubInsignia : public CInrCtrl {
public:
    int OnInitialUpdate() override;
    void SetClub(int insignia, int mark, int markBg, const std::u16string& name, std::int32_t members,
                 const std::u16string& master, std::uint32_t online, const SYSTEMTIME& founded);
    // The model's record of the club; nothing changes without one.
    void ShowClub(std::uint32_t clubId);
};
