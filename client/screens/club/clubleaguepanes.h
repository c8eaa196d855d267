#pragma once
// The club's card and the club league's small texts: the insignia panel
// (insignia, mark on its background, name, member count, founding date,
// master and the members on line), and the rules the league panes share —
// the name of a shared place, the time left before a league starts, its
// day count and period, the skin's text colours and a member's share of
// the league-tour score — and the league result pane with its four places,
// in the popup of a league that ended without a prize.
#include "client/core/framework/zxstring.h"
#include "client/data/managers/clubrecords.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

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

namespace Club {
// One place of a finished league: place (0 the champion), the holders'
// names, the prize in LP and whether the user holds it.
struct SClubLeagueResultItem : CTRLDATA
{
    std::int32_t place = 0;
    ZXStringW names = u"-";
    std::uint32_t prize = 0;
    std::uint32_t mine = 0;
};
} // namespace Club

namespace ClubLeague {
// The league record's values by what they hold.
enum : int { kRecordPlace = 2, kRecordKey = 3, kRecordPoints = 4, kRecordWins = 6, kRecordPrize = 12 };
// "우승", "준우승", "3위", "4위", then "%d위".
std::u16string PlaceName(int place);
// The four places of the league: each record with points holding it, the
// user's own marked (by user number `me`).
std::vector<Club::SClubLeagueResultItem> ResultPlaces(const Club::SClubLeague& league, std::uint32_t me);
} // namespace ClubLeague

class PClubLeagueResultListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PClubLeagueResultList : public TSelCtrl<Club::SClubLeagueResultItem> {
public:
    PClubLeagueResultList();
};

enum : int { kResultParticipants = 4, kResultDays = 5, kResultOwn = 6, kResultList = 7 };
enum : int { kResultRowMine = 0, kResultRowPlace = 1, kResultRowNames = 2, kResultRowPrize = 3 };

class PClubLeagueResult : public CInrCtrl {
public:
    PClubLeagueResult();
    void SetLeague(const Club::SClubLeague* league);
    PClubLeagueResultList* List() { return GetChild<PClubLeagueResultList>(kResultList); }
};

constexpr char16_t kClubLeagueThirdPlaceLayout[] = u"xml\\_club_league_result_thirdplace_popup.xml";
enum : int { kThirdTitle = 1, kThirdResult = 2, kThirdOk = 3, kThirdHidden = 4 };

class PClubLeagueResultThirdPlacePopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubLeagueResultThirdPlacePopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void SetLeague(const Club::SClubLeague* league);
};

constexpr char16_t kClubLeagueFirstPlaceLayout[] = u"xml\\_club_league_result_firstplace_popup.xml";
constexpr char16_t kClubLeagueSecondPlaceLayout[] = u"xml\\_club_league_result_secondplace_popup.xml";
enum : int {
    kPrizeTitle = 1, kPrizeHeadline = 2, kPrizeCaption = 3, kPrizeAmount = 4, kPrizeResult = 5, kPrizeOk = 6,
    kPrizeHidden = 7
};

// The congratulations of a finished league that paid the user a prize:
// the place and the prize from the user's own record in the league, then
// the league's result. The winner's popup (place 0) and the runner-up's
// (places 1 to 3) differ only in their texts.
class PClubLeaguePrizePopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubLeaguePrizePopup(const char16_t* layout, const char* logName);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Without the user's own record only the fixed texts show.
    void SetResult(const Club::SClubLeague* league);

protected:
    // The place's own texts; the winner's are fixed.
    virtual void ShowPlace(int /*place*/) {}

private:
    const char* m_logName;
};

class PClubLeagueResultFirstplacePopup : public PClubLeaguePrizePopup {
public:
    PClubLeagueResultFirstplacePopup();
    int OnInitialUpdate() override;
};

class PClubLeagueResultSecondplacePopup : public PClubLeaguePrizePopup {
public:
    PClubLeagueResultSecondplacePopup();

protected:
    void ShowPlace(int place) override;
};

namespace ClubLeague {
// The club league record's values by what they hold: the opener's user
// number, the entry fee and the prizes of places 1 to 4; its dates the
// application start, the league start and its end.
enum : int { kLeagueOpener = 0, kLeagueFee = 1, kLeaguePrize1 = 2 };
enum : int { kLeagueApplied = 0, kLeagueStart = 1, kLeagueEnd = 2 };
} // namespace ClubLeague

constexpr char16_t kClubLeagueOpenNotiLayout[] = u"xml\\_club_league_open_noti_popup.xml";
constexpr char16_t kClubLeagueStartLayout[] = u"xml\\_club_league_start_popup.xml";
constexpr char16_t kClubLeagueRewardInfoLayout[] = u"xml\\_club_league_reward_info_popup.xml";
enum : int { kOpenNotiOpener = 5, kOpenNotiPeriod = 6, kOpenNotiDays = 7, kOpenNotiOk = 8 };
enum : int { kStartOpener = 10, kStartDays = 11, kStartParticipants = 12, kStartPrize1 = 13, kStartOk = 17 };
enum : int { kRewardTitle = 1, kRewardText = 2, kRewardRange1 = 3, kRewardRange2 = 24, kRewardClose = 31 };

// The notice of a newly opened league: who opened it, the application
// period and the league's days.
class PClubLeagueOpenNotiPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubLeagueOpenNotiPopup();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void SetLeague(const Club::SClubLeague* league);
};

// The start of a league: the opener, the days, the participants and the
// four prizes.
class PClubLeagueStartPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubLeagueStartPopup();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void SetLeague(const Club::SClubLeague* league);
};

// The prize rules, modal.
class PClubLeagueRewardInfoPopup : public TInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    PClubLeagueRewardInfoPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

enum : int {
    kStateTitle = 0, kStateFeeLabel = 1, kStateFee = 2, kStateApplyLabel = 3, kStateTimeLeft = 4, kStateApply = 5,
    kStateLeadersLabel = 6, kStateLeaders = 7, kStateRanking = 8, kStatePlayersLabel = 9, kStatePlayers = 10,
    kStatePeriodLabel = 11, kStatePeriod = 12, kStateNone1 = 13, kStateNone2 = 14, kStateOpen = 15
};

namespace ClubLeague {
// The leaders' text: "-" without records with points, else the first's
// name (shared places counted).
std::u16string Leaders(const Club::SClubLeague& league);
} // namespace ClubLeague

// A club's current league: applications (fee, time left, apply), running
// (leaders, ranking) or none (open one).
class PClubLeagueState : public CInrCtrl {
public:
    // 0 applications, 1 running, 2 none.
    int SetLeague(bool interactive, const Club::SClubLeague* league, bool mayOpen, bool member);
    void SetSkinColours(int skin);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    bool m_interactive = false, m_member = false;
};
