// The insignia panel and the club league panes' rules.
#include "client/screens/club/clubleaguepanes.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/clubmanager.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubmanagement.h"
#include "client/screens/club/clubrules.h"
#include "client/screens/club/myclub.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/panes/paneman.h"

#include <cmath>

namespace ClubLeague {

// Turns club and club league records into the texts, images and button states of the club panes.
// The free functions in ClubLeague and the unnamed namespace hold the wording and ranking rules;
// each pane's SetLeague, SetClub or SetResult calls them and writes the answers into child
// controls found by index. Places count from 0 throughout, and a record without points holds no
// place. Users' names are escaped before they reach a text, as the controls read markup. The panes
// keep no pointer to a league, so a changed record shows only after the setter is called again.
// The state pane does remember two flags from SetLeague, which decide what its buttons do.
std::u16string SharedPlaceName(const std::u16string& name, int holders)
{
    // The name is cut before it is escaped; the other way round, the cut could fall inside an
    // escape sequence and the escape's own characters would count towards the four.
    const std::u16string shown = EscapeMarkupText(name.size() < 5 ? name : name.substr(0, 4));
    // Zero holders also ends here, which is how the "-" of an empty place passes through
    // unchanged.
    if (holders < 2)
        return EscapeMarkupText(name);
    // The format must follow the same length test as the cut above. For "abcdef" with 3 holders
    // the text is "abcd... 외 2명", for "abcd" it is "abcd 외 2명": the named holder is not among the
    // counted others.
    const ZXStringW format = ZXStringW(Localized(name.size() < 5 ? u"%s 외 %d명" : u"%s... 외 %d명").c_str());
    return ToU16String(ZXStringW::Formatted(format.c_str(), shown.c_str(), holders - 1));
}

// Picks the largest unit that fits and drops the rest, so 40 hours (144000 s) show as "1일" and 59
// seconds as "0분".
std::u16string TimeLeft(const SYSTEMTIME& now, const SYSTEMTIME& start)
{
    const double seconds = SystemTimeDiffSeconds(start, now);
    // A start that has already passed counts as 0 seconds and ends in the last return, so no
    // negative time is shown.
    const std::int64_t s = seconds > 0 ? static_cast<std::int64_t>(seconds) : 0;
    if (s >= 86400)
        return ClubFormat(u"%d일", static_cast<int>(s / 86400));
    if (s >= 3600)
        return ClubFormat(u"%d시간", static_cast<int>(s / 3600));
    if (s >= 60)
        return ClubFormat(u"%d분", static_cast<int>(s / 60));
    return Localized(u"0분");
}

// Counts calendar days with both ends included, whatever the hours. From the 1st at 22:00 to the
// 3rd at 01:00 gives 2 + 1 = 3, while the raw difference of 27 hours would give only 2.
int LeagueDays(const SYSTEMTIME& start, const SYSTEMTIME& end)
{
    // The zeroed hour, minute and second fields are what put both dates at midnight; only year,
    // month and day are copied over them.
    SYSTEMTIME a {}, b {};
    a.wYear = start.wYear;
    a.wMonth = start.wMonth;
    a.wDay = start.wDay;
    b.wYear = end.wYear;
    b.wMonth = end.wMonth;
    b.wDay = end.wDay;
    return static_cast<int>(SystemTimeDiffSeconds(b, a) / 86400) + 1;
}

std::u16string LeagueDaysText(const SYSTEMTIME& start, const SYSTEMTIME& end)
{
    return ClubFormat(u"%d일", LeagueDays(start, end));
}

std::u16string LeaguePeriod(const SYSTEMTIME& from, const SYSTEMTIME& to)
{
    return ToU16String(ZXStringW::Formatted(u"%d.%02d.%02d~%d.%02d.%02d", from.wYear, from.wMonth, from.wDay,
                                            to.wYear, to.wMonth, to.wDay));
}

SSkinColours SkinColours(int skin)
{
    if (skin == 4)
        return {0xFFFFFFFFu, 0xFFB8B8B8u};
    return {0xFF333333u, 0xFF666666u};
}

// The division drops the fraction, so 1 point of 300 gives 0 and 50 of 200 gives 25. Nothing caps
// the result at 100 if the points exceed the score.
std::int64_t TourContribution(std::uint32_t points, std::uint32_t clubScore)
{
    // Guards the division below against a zero divisor.
    if (clubScore == 0)
        return 0;
    return static_cast<std::int64_t>(points) * 100 / clubScore;
}

} // namespace ClubLeague

// ---------------------------------------------------------------- the insignia panel

int PClubInsignia::OnInitialUpdate()
{
    ClubSetText(GetChildByIndex(kInsigniaCountLabel), Localized(u"클럽인원"));
    ClubSetText(GetChildByIndex(kInsigniaFoundedLabel), Localized(u"클럽 개설일"));
    ClubSetText(GetChildByIndex(kInsigniaMasterLabel), Localized(u"클럽장"));
    ClubSetText(GetChildByIndex(kInsigniaOnlineLabel), Localized(u"접속 중인 클럽원"));
    return CInrCtrl::OnInitialUpdate();
}

// Fills the value controls; the labels beside them are set once in OnInitialUpdate. Each image
// control is looked up and skipped if the layout has none.
void PClubInsignia::SetClub(int insignia, int mark, int markBg, const std::u16string& name, std::int32_t members,
                            const std::u16string& master, std::uint32_t online, const SYSTEMTIME& founded)
{
    if (CPane* p = GetChildByIndex(kInsigniaImage))
        p->SetBkImage(ToU16String(GetClubInsigniaPath(insignia, 0)), 0, 0);
    if (CPane* p = GetChildByIndex(kInsigniaMark))
        p->SetBkImage(ToU16String(GetClubMarkPath(mark, 1)), 0, 0);
    if (CPane* p = GetChildByIndex(kInsigniaMarkBg))
        p->SetBkImage(ToU16String(GetClubMarkBgPath(markBg, 1)), 0, 0);
    // The club's name and its master's are users' texts.
    ClubSetText(GetChildByIndex(kInsigniaName), EscapeMarkupText(name));
    // A member count below 1 is shown as unknown rather than as a number.
    ClubSetText(GetChildByIndex(kInsigniaCount), members >= 1 ? ClubNumberText(members) : u"-");
    ClubSetText(GetChildByIndex(kInsigniaFounded),
                ToU16String(ZXStringW::Formatted(u"%d.%d.%d", founded.wYear, founded.wMonth, founded.wDay)));
    ClubSetText(GetChildByIndex(kInsigniaMaster), EscapeMarkupText(master));
    // The label and the number are shown or hidden together, so with nobody on line the whole row
    // disappears. The number's old text then stays in the hidden control until a later call with a
    // count above 0 replaces it.
    ClubShowChild(this, kInsigniaOnlineLabel, online > 0);
    ClubShowChild(this, kInsigniaOnline, online > 0);
    if (online > 0)
        ClubSetText(GetChildByIndex(kInsigniaOnline), ClubNumberText(online));
}

void PClubInsignia::ShowClub(std::uint32_t clubId)
{
    const CClubManager_Client& m = ClubModel();
    const Club::SClubInfo* club = m.FindClub(clubId);
    if (!club)
        return;
    // The record keeps its picture numbers in another order than SetClub takes them: mark[2] is
    // the insignia, mark[0] the mark and mark[1] the mark's background.
    SetClub(static_cast<int>(club->mark[2]), static_cast<int>(club->mark[0]), static_cast<int>(club->mark[1]),
            ToU16String(club->name), static_cast<std::int32_t>(club->memberCount), ToU16String(club->leaderName),
            static_cast<std::uint32_t>(m.CountDazuriMembers()), club->founded);
}

// ---------------------------------------------------------------- the league result

namespace ClubLeague {

// Takes the zero-based place, hence the + 1 in the default case: place 4 gives "5위".
std::u16string PlaceName(int place)
{
    switch (place) {
    case 0: return Localized(u"우승");
    case 1: return Localized(u"준우승");
    case 2: return Localized(u"3위");
    case 3: return Localized(u"4위");
    default: return ClubFormat(u"%d위", place + 1);
    }
}

// Returns four rows in the order of the places, even for a league without entries; a place nobody
// holds keeps the name "-" and the prize 0. The entries are scanned once per place, and the user's
// record is looked up only once beforehand.
std::vector<Club::SClubLeagueResultItem> ResultPlaces(const Club::SClubLeague& league, std::uint32_t me)
{
    const Club::SClubLeagueRecord* own = league.entries.Lookup(static_cast<int>(me));
    std::vector<Club::SClubLeagueResultItem> rows;
    for (int place = 0; place < 4; ++place) {
        Club::SClubLeagueResultItem row;
        row.place = place;
        std::u16string name = u"-";
        int holders = 0;
        // A record without points holds no place: it wins no prize.
        for (auto& p : league.entries) {
            const Club::SClubLeagueRecord& r = p.value;
            // The stored values are unsigned, so the cast makes a negative number of points fail
            // this test instead of passing as a huge one.
            if (static_cast<std::int32_t>(r.values[kRecordPoints]) >= 1 &&
                static_cast<std::int32_t>(r.values[kRecordPlace]) == place) {
                // On a shared place each further holder overwrites the name and the prize, so the
                // last one in the container's order remains, while holders counts them all.
                name = ToU16String(r.name);
                row.prize = r.values[kRecordPrize];
                ++holders;
            }
        }
        // The user's own name takes precedence on a shared place: with three holders, the user
        // among them, the row reads as the user's name and "외 2명". The count is not raised here
        // because the loop has already met this record.
        if (own && static_cast<std::int32_t>(own->values[kRecordPoints]) >= 1 &&
            static_cast<std::int32_t>(own->values[kRecordPlace]) == place) {
            row.mine = 1;
            name = ToU16String(own->name);
        }
        row.names = ZXStringW(SharedPlaceName(name, holders).c_str());
        rows.push_back(row);
    }
    return rows;
}

} // namespace ClubLeague

// A call with an id comes from a child and goes straight to the base. A call without one carries
// the row's own data, which is written into the four row controls before the base sees it.
int PClubLeagueResultListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The pointer travels as an integer and is read back as CTRLDATA*, the base type, before the
    // checked cast. Null or data of another type gives null and leaves the row as it was.
    auto* r = dynamic_cast<Club::SClubLeagueResultItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r)
        return 1;
    ClubSetImageState(GetChildByIndex(kResultRowMine), r->mine ? 1 : 0);
    ClubSetText(GetChildByIndex(kResultRowPlace), ClubLeague::PlaceName(r->place));
    ClubSetText(GetChildByIndex(kResultRowNames), ToU16String(r->names));
    ClubSetText(GetChildByIndex(kResultRowPrize),
                ClubFormat(u"%s LP", ToU16String(FormatNumberWithCommas(static_cast<int>(r->prize)))));
    return CInrCtrl::OnChildItemData(id, param);
}

PClubLeagueResultList::PClubLeagueResultList()
{
    // One row pane for each of the four places that ResultPlaces returns, with the ids 0 to 3.
    for (int i = 0; i < 4; ++i)
        RegisterChildCreator(&NewPane<PClubLeagueResultListItem>, SStaticID {i});
}

PClubLeagueResult::PClubLeagueResult() { RegisterChildCreator(&NewPane<PClubLeagueResultList>, SStaticID {kResultList}); }

// Fills the result pane from a finished league; null leaves the earlier contents standing. The
// days, the participants and the user's own record are written first, so they appear even if the
// list control is missing.
void PClubLeagueResult::SetLeague(const Club::SClubLeague* league)
{
    if (!league)
        return;
    ClubSetText(GetChildByIndex(kResultDays), ClubLeague::LeagueDaysText(league->dates[1], league->dates[2]));
    ClubSetText(GetChildByIndex(kResultParticipants), ClubFormat(u"%d명", static_cast<int>(league->entries.GetCount())));
    const std::uint32_t me = ClubLobbyServices().ownUser();
    // A user who took no part has no record, and the control for the own result then keeps the
    // text it had.
    if (const Club::SClubLeagueRecord* own = league->entries.Lookup(static_cast<int>(me))) {
        const std::uint32_t* v = own->values;
        // Reads five neighbouring values from kRecordWins on, that is 6 to 10: wins, draws,
        // losses, points scored and points conceded. Their order in the record must match the
        // order of the placeholders.
        ClubSetText(GetChildByIndex(kResultOwn),
                    ToU16String(ZXStringW::Formatted(Localized(u"%d승 %d무 %d패 (%d득점 %d실점)").c_str(),
                                                     static_cast<int>(v[ClubLeague::kRecordWins]),
                                                     static_cast<int>(v[ClubLeague::kRecordWins + 1]),
                                                     static_cast<int>(v[ClubLeague::kRecordWins + 2]),
                                                     static_cast<int>(v[ClubLeague::kRecordWins + 3]),
                                                     static_cast<int>(v[ClubLeague::kRecordWins + 4]))));
    }
    PClubLeagueResultList* list = List();
    if (!list)
        return;
    // Without this a second call would add four more rows behind the old ones.
    list->Items().RemoveAll();
    // Each row is copied to the heap because the vector lives only until the loop ends, while the
    // list holds its items by reference count.
    for (const Club::SClubLeagueResultItem& r : ClubLeague::ResultPlaces(*league, me))
        list->Items().Add(ZRef<Club::SClubLeagueResultItem>(new Club::SClubLeagueResultItem(r)));
    // Comes after the items are in place, so the row panes are refreshed from the new data.
    list->RefreshItems(1);
}

PClubLeagueResultThirdPlacePopup::PClubLeagueResultThirdPlacePopup() : Base(kClubLeagueThirdPlaceLayout, 2)
{
    RegisterChildCreator(&NewPane<PClubLeagueResult>, SStaticID {kThirdResult});
}

int PClubLeagueResultThirdPlacePopup::OnInitialUpdate()
{
    ClubSetText(GetChildByIndex(kThirdTitle), Localized(u"클럽 리그가 종료 되었습니다."));
    ClubShowChild(this, kThirdHidden, false);
    return Base::OnInitialUpdate();
}

int PClubLeagueResultThirdPlacePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kThirdOk)) {
        // Holds a reference for the rest of this block, so the pane is not destroyed while its own
        // handler is still running even if Close gives up the last other reference.
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Hands the league to the embedded result pane, which does all the work; nothing happens if that
// pane or the league is missing.
void PClubLeagueResultThirdPlacePopup::SetLeague(const Club::SClubLeague* league)
{
    if (PClubLeagueResult* result = GetChild<PClubLeagueResult>(kThirdResult); result && league)
        result->SetLeague(league);
}

// ---------------------------------------------------------------- the prize popups

PClubLeaguePrizePopup::PClubLeaguePrizePopup(const char16_t* layout, const char* logName)
    : Base(layout, 2), m_logName(logName)
{
    RegisterChildCreator(&NewPane<PClubLeagueResult>, SStaticID {kPrizeResult});
}

// The derived first place popup sets its own texts and then calls this, so the shared title and
// the hidden control are handled in one place.
int PClubLeaguePrizePopup::OnInitialUpdate()
{
    // The greeting is the same in every language.
    ClubSetText(GetChildByIndex(kPrizeTitle), u"Congratulations!");
    ClubShowChild(this, kPrizeHidden, false);
    LogInfo("[%s] shown", m_logName);
    return Base::OnInitialUpdate();
}

int PClubLeaguePrizePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kPrizeOk)) {
        // Keeps the popup alive until the handler returns, as Close may drop the last other
        // reference to it.
        ZRef<CPane> self(this);
        LogInfo("[%s] closed", m_logName);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Takes the place and the prize from the user's own record, not from the ranking rows, then passes
// the whole league to the result pane. Without a league or an own record it returns before any
// text changes.
void PClubLeaguePrizePopup::SetResult(const Club::SClubLeague* league)
{
    if (!league)
        return;
    const Club::SClubLeagueRecord* own = league->entries.Lookup(static_cast<int>(ClubLobbyServices().ownUser()));
    if (!own)
        return;
    const int place = static_cast<std::int32_t>(own->values[ClubLeague::kRecordPlace]);
    const std::uint32_t prize = own->values[ClubLeague::kRecordPrize];
    // Lets the derived popup word its headline for this place. The first place popup does not
    // override it, since its texts are already set in OnInitialUpdate.
    ShowPlace(place);
    LogInfo("[%s] place %d, %u LP", m_logName, place, prize);
    ClubSetText(GetChildByIndex(kPrizeAmount),
                ClubFormat(u"%sLP", ToU16String(FormatNumberWithCommas(static_cast<int>(prize)))));
    if (PClubLeagueResult* result = GetChild<PClubLeagueResult>(kPrizeResult))
        result->SetLeague(league);
}

PClubLeagueResultFirstplacePopup::PClubLeagueResultFirstplacePopup()
    : PClubLeaguePrizePopup(kClubLeagueFirstPlaceLayout, "PClubLeagueResultFirstplacePopup")
{
}

int PClubLeagueResultFirstplacePopup::OnInitialUpdate()
{
    ClubSetText(GetChildByIndex(kPrizeHeadline), Localized(u"클럽리그에서  <font color=red>우승</font>하셨습니다."));
    ClubSetText(GetChildByIndex(kPrizeCaption), Localized(u"우승 상금 획득!!"));
    return PClubLeaguePrizePopup::OnInitialUpdate();
}

PClubLeagueResultSecondplacePopup::PClubLeagueResultSecondplacePopup()
    : PClubLeaguePrizePopup(kClubLeagueSecondPlaceLayout, "PClubLeagueResultSecondplacePopup")
{
}

// Serves more than one place with the same layout, so the headline is put together here from the
// name of the place instead of being fixed.
void PClubLeagueResultSecondplacePopup::ShowPlace(int place)
{
    const std::u16string name = ClubLeague::PlaceName(place);
    // "3위를 하셨습니다" but "준우승하셨습니다".
    std::u16string headline = ClubFormat(u"클럽리그에서  <font color=red>%s</font>", name);
    // Places count from 0, so 2 is the third place. Place 1 gives "준우승" followed directly by
    // "하셨습니다.", place 2 gives "3위", then "를 ", then the same ending.
    if (place >= 2)
        headline += Localized(u"를 ");
    headline += Localized(u"하셨습니다.");
    ClubSetText(GetChildByIndex(kPrizeHeadline), headline);
    ClubSetText(GetChildByIndex(kPrizeCaption), ClubFormat(u"%s 상금 획득", name));
}

// ---------------------------------------------------------------- the league notices

namespace {

std::u16string OpenerName(const Club::SClubLeague& league)
{
    // A member who left since is shown as "-" (the model's answer); the
    // name is a user's text.
    const std::u16string name = ClubModel().GetMemberName(league.values[ClubLeague::kLeagueOpener]);
    // The placeholder is returned as it is; any other answer is treated as a user's text and
    // escaped.
    return name == u"-" ? name : EscapeMarkupText(name);
}

std::u16string Lp(std::uint32_t amount)
{
    return ClubFormat(u"%s LP", ToU16String(FormatNumberWithCommas(static_cast<int>(amount))));
}

} // namespace

PClubLeagueOpenNotiPopup::PClubLeagueOpenNotiPopup() : Base(kClubLeagueOpenNotiLayout, 2) {}

// Null blanks the three texts, unlike the result panes, where null leaves the old contents in
// place.
void PClubLeagueOpenNotiPopup::SetLeague(const Club::SClubLeague* league)
{
    if (!league) {
        for (int c : {kOpenNotiOpener, kOpenNotiPeriod, kOpenNotiDays})
            ClubSetText(GetChildByIndex(c), u"");
        return;
    }
    ClubSetText(GetChildByIndex(kOpenNotiOpener), OpenerName(*league));
    // The period runs from the opening of applications to the league start, while the days below
    // are counted from the league start to its end.
    ClubSetText(GetChildByIndex(kOpenNotiPeriod),
                ClubLeague::LeaguePeriod(league->dates[ClubLeague::kLeagueApplied], league->dates[ClubLeague::kLeagueStart]));
    ClubSetText(GetChildByIndex(kOpenNotiDays),
                ClubLeague::LeagueDaysText(league->dates[ClubLeague::kLeagueStart], league->dates[ClubLeague::kLeagueEnd]));
}

int PClubLeagueOpenNotiPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kOpenNotiOk)) {
        // The reference keeps the popup in existence until the handler has returned, whatever
        // Close releases.
        ZRef<CPane> self(this);
        LogInfo("[PClubLeagueOpenNotiPopup] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

PClubLeagueStartPopup::PClubLeagueStartPopup() : Base(kClubLeagueStartLayout, 2) {}

void PClubLeagueStartPopup::SetLeague(const Club::SClubLeague* league)
{
    if (!league) {
        // Relies on the value controls having consecutive ids: 10 to 12 for opener, days and
        // participants, then 13 to 16 for the prizes. The next id, 17, is the OK button, so a new
        // control placed inside this range would be blanked as well.
        for (int c = kStartOpener; c <= kStartPrize1 + 3; ++c)
            ClubSetText(GetChildByIndex(c), u"");
        return;
    }
    ClubSetText(GetChildByIndex(kStartOpener), OpenerName(*league));
    ClubSetText(GetChildByIndex(kStartDays),
                ClubLeague::LeagueDaysText(league->dates[ClubLeague::kLeagueStart], league->dates[ClubLeague::kLeagueEnd]));
    ClubSetText(GetChildByIndex(kStartParticipants), ClubFormat(u"%d명", static_cast<int>(league->entries.GetCount())));
    // Control ids and record values advance together: i = 0 to 3 writes the league values 2 to 5
    // into the controls 13 to 16.
    for (int i = 0; i < 4; ++i)
        ClubSetText(GetChildByIndex(kStartPrize1 + i), Lp(league->values[ClubLeague::kLeaguePrize1 + i]));
}

int PClubLeagueStartPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kStartOk)) {
        // Guards against the popup being destroyed inside Close while this handler is still on the
        // stack.
        ZRef<CPane> self(this);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

PClubLeagueRewardInfoPopup::PClubLeagueRewardInfoPopup()
    : Base(kClubLeagueRewardInfoLayout, CPaneMan::PublishedRoot(), 2)
{
}

int PClubLeagueRewardInfoPopup::OnInitialUpdate()
{
    ClubSetText(GetChildByIndex(kRewardTitle), Localized(u"클럽 리그 상금 규칙"));
    // The sentence in red tells users the rule that ResultPlaces and Leaders apply: zero points
    // means no place and no prize.
    ClubSetText(GetChildByIndex(kRewardText),
                Localized(u"클럽 리그 참가자가 지불하는 리그 참가비는 전액 상금으로 사용되며, 상금 배분은 참가자 수에 "
                          u"따라 달라집니다.  <font color=red>(단, 승점이 0점인 경우 상금을 받을 수 없습니다.)</font>"));
    ClubSetText(GetChildByIndex(kRewardRange1), ClubFormat(u"%d~10명", 4));
    ClubSetText(GetChildByIndex(kRewardRange2), ClubFormat(u"%d~10명", 4));
    return Base::OnInitialUpdate();
}

int PClubLeagueRewardInfoPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kRewardClose)) {
        ZRef<CPane> self(this);
        EndDialog(kRewardClose);
        Close();
    }
    return Base::OnChildBtnClicked(id, param);
}

// ---------------------------------------------------------------- the league state pane

namespace ClubLeague {

// Names the first holder in the order RankedStandings gives and counts the others. Unlike
// ResultPlaces it gives the user's own name no precedence. With three level leaders the text is
// the first one's name and "외 2명".
std::u16string Leaders(const Club::SClubLeague& league)
{
    std::u16string name;
    int holders = 0;
    for (const Club::SClubLeagueRecord& r : RankedStandings(league)) {
        // Records without points are passed over even if their place is 0, so a league in which
        // nobody has scored yet shows "-" instead of a crowd of leaders.
        if (static_cast<std::int32_t>(r.values[kRecordPoints]) <= 0 || r.values[kRecordPlace] != 0)
            continue;
        if (holders++ == 0)
            name = ToU16String(r.name);
    }
    return holders == 0 ? u"-" : SharedPlaceName(name, holders);
}

} // namespace ClubLeague

namespace {

// This list and the next decide which skin colour a control gets. The apply, ranking and open
// buttons are in neither and keep the colours of their layout.
constexpr int kStateValueChildren[] = {kStateTitle, kStateFee, kStateTimeLeft, kStateLeaders, kStatePlayers,
                                        kStatePeriod, kStateNone1, kStateNone2};
constexpr int kStateLabelChildren[] = {kStateFeeLabel, kStateApplyLabel, kStateLeadersLabel, kStatePlayersLabel,
                                        kStatePeriodLabel};

void SetColour(CPane* pane, std::uint32_t colour)
{
    // A missing child or one that is not a font control is passed over without effect.
    if (auto* t = dynamic_cast<CFontCtrl*>(pane))
        t->SetFontColor(colour);
}

// Walks up the parents and returns the nearest one of type T, or null if there is none. The search
// begins at the parent, so the pane itself is never the answer.
template <class T>
T* Enclosing(CPane* pane)
{
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* t = dynamic_cast<T*>(p))
            return t;
    return nullptr;
}

} // namespace

// Works out the view, shows or hides the controls that belong to it, then fills the texts of a
// view that has a league. The view is also the return value, so the caller can arrange its
// surroundings to match.
int PClubLeagueState::SetLeague(bool interactive, const Club::SClubLeague* league, bool mayOpen, bool member)
{
    // Remembered for OnChildBtnClicked. Both flags are false until the first call, so clicks
    // before that do nothing.
    m_interactive = interactive;
    m_member = member;
    const SYSTEMTIME now = ClubLobbyServices().serverTime();
    // The view stays at "none" for a missing league and for one whose stage is -1; otherwise the
    // server's time decides, not the clock of the user's machine.
    int view = 2;
    if (league && league->Stage() != -1)
        view = GetLeagueStatus(*league, now);
    // A null league and a record with stage -1 both show the "none" view, but only the latter can
    // offer the open button.
    if (!league)
        mayOpen = false;
    const bool applying = view == 0, running = view == 1, none = view == 2;
    for (int c : {kStateFeeLabel, kStateApplyLabel, kStatePlayersLabel, kStatePeriodLabel, kStateFee, kStateTimeLeft,
                  kStatePlayers, kStatePeriod})
        ClubShowChild(this, c, !none);
    ClubShowChild(this, kStateLeadersLabel, running);
    ClubShowChild(this, kStateLeaders, running);
    ClubShowChild(this, kStateRanking, running);
    ClubShowChild(this, kStateNone1, none);
    ClubShowChild(this, kStateNone2, none);
    ClubShowChild(this, kStateOpen, none && mayOpen);
    const Club::SClubLeagueRecord* own =
        league ? league->entries.Lookup(static_cast<int>(ClubLobbyServices().ownUser())) : nullptr;
    // The button disappears once the user has a record among the entries; the time left then
    // carries the note that the application is done.
    ClubShowChild(this, kStateApply, applying && !own);
    // A null league always ends here, because its view is still 2. Everything below may therefore
    // dereference the pointer, and new code that reads the league belongs after this line.
    if (none)
        return view;
    ClubSetText(GetChildByIndex(kStateFee),
                ClubFormat(u"%sLP", ToU16String(FormatNumberWithCommas(static_cast<int>(league->values[ClubLeague::kLeagueFee])))));
    if (applying)
        ClubSetText(GetChildByIndex(kStateTimeLeft),
                    ClubLeague::TimeLeft(now, league->dates[ClubLeague::kLeagueStart]) + Localized(u" 남음") +
                        (own ? Localized(u" (참가 신청 완료)") : u""));
    else
        ClubSetText(GetChildByIndex(kStateTimeLeft), Localized(u"참가 신청 마감"));
    if (running)
        ClubSetText(GetChildByIndex(kStateLeaders), ClubLeague::Leaders(*league));
    ClubSetText(GetChildByIndex(kStatePlayers), ClubFormat(u"%d명", static_cast<int>(league->entries.GetCount())));
    const SYSTEMTIME& start = league->dates[ClubLeague::kLeagueStart];
    const SYSTEMTIME& end = league->dates[ClubLeague::kLeagueEnd];
    ClubSetText(GetChildByIndex(kStatePeriod),
                ClubLeague::LeaguePeriod(start, end) + ClubFormat(u"(%d일)", ClubLeague::LeagueDays(start, end)));
    return view;
}

// Recolours the controls present at the time of the call and stores nothing.
void PClubLeagueState::SetSkinColours(int skin)
{
    const ClubLeague::SSkinColours c = ClubLeague::SkinColours(skin);
    for (int child : kStateValueChildren)
        SetColour(GetChildByIndex(child), c.value);
    for (int child : kStateLabelChildren)
        SetColour(GetChildByIndex(child), c.label);
}

// Returns 0 on every path, also for buttons it has acted on. The apply button sends no application
// from here: like the ranking button it only leads to the league page.
int PClubLeagueState::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!m_interactive)
        return 0;
    SClubLobbyServices& s = ClubLobbyServices();
    const CClubManager_Client& m = ClubModel();
    if (CPaneID::IsDirect(id, kStateOpen)) {
        // Someone outside the club is refused without a message here, whereas the two buttons
        // below tell the user why.
        if (!m_member)
            return 0;
        // The id is read as signed, so zero and negative values both count as having no club. The
        // grade is checked at the click, so a rank lost since the button was shown is noticed.
        if (static_cast<std::int32_t>(m.MyClubId()) < 1 || !ClubRules::IsClubManagerGrade(m.MyGrade()))
            s.tell(Localized(u"클럽장 혹은 부클럽장만 클럽 리그를 개최할 수 있습니다."));
        else
            ClubManagementServices().openLeagueOpening();
    } else if (CPaneID::IsDirect(id, kStateApply) || CPaneID::IsDirect(id, kStateRanking)) {
        if (!m_member) {
            s.tell(Localized(CPaneID::IsDirect(id, kStateApply) ? u"클럽 멤버만 클럽 리그에 참가할 수 있습니다."
                                                                : u"클럽 리그 순위는 클럽 멤버만 조회할 수 있습니다."));
            return 0;
        }
        // The league page of my club, through the lobby's tab and the
        // page's own.
        if (PClubLobby* lobby = Enclosing<PClubLobby>(this))
            if (CSelCtrl* tabs = lobby->Tabs())
                tabs->SelectItem(kLobbyMyClub, 1, 1);
        if (PClubMyClub* page = Enclosing<PClubMyClub>(this))
            if (auto* tabs = page->GetChild<CSelCtrl>(kMyClubTabs))
                tabs->SelectItem(kMyClubLeagueTab, 1, 1);
    }
    return 0;
}
