// The waiting room's team choice rules and its team picker's model.
#include "client/screens/rooms/waitingroomteam.h"

#include "client/core/app/clientapp.h"
#include "client/data/static/ratingrules.h"

#include <utility>

// Decides whether a team, a room title or an item use is accepted, and keeps the team picker's
// selection and page. The decision functions change no room state: each takes plain input and
// returns a text or an answer struct for the caller to act on. DecideTeamChoice draws on the squad
// refusals and the star cost. SelectTeamById drives the list in a fixed order, first the selection
// and then the page, because the page is found from the selected record.
SUniformEntry const kRoomUniforms[6] = {
    {u"유니폼 #1", 70000}, {u"유니폼 #2", 71000}, {u"유니폼 #3", 84000},
    {u"유니폼 #4", 85000}, {u"유니폼 #5", 94000}, {u"유니폼 #6", 95000},
};

// The uniform's kit number is the accessory kind of its item.
int UniformKitNumber(std::int32_t item) { return GetAccessoryKindOfItem(item); }

int UniformKitVariant(std::int32_t item)
{
    // The second, fourth and sixth entries of kRoomUniforms are among these, so a new away uniform
    // there needs a case here too.
    switch (item) {
    case 71000:
    case 85000:
    case 95000:
    case 95200:
    case 95400:
    case 71000405: return 1;
    default: return 0;
    }
}

SKitChoice KitChoiceOf(std::int32_t comboData)
{
    // Entries below the first uniform item are not items and must not reach the item lookup. Entry
    // 1 gives {3, 1}, any other gives {3, 0}.
    if (comboData < kFirstUniformItem)
        return {3, comboData == kAwayKitEntry ? 1 : 0};
    return {UniformKitNumber(comboData), UniformKitVariant(comboData)};
}

std::u16string RoomInfoRefusal(std::u16string const& title, std::u16string const& password)
{
    const auto angled = [](std::u16string const& s) { return s.find_first_of(u"<>") != std::u16string::npos; };
    // Checked before the length, so a long title with a bracket gets the character message.
    if (angled(title) || angled(password))
        return Localized(u"사용할 수 없는 문자가 포함되어 있습니다.");
    // 20 units pass and 21 are refused; a character outside the basic plane counts as two.
    if (title.size() > kRoomTitleMaxUnits)
        return Localized(u"방제목은 최대20글자까지만 가능합니다.");
    return {};
}

std::u16string SquadRefusalText(int result)
{
    switch (result) {
    case 1: return {};
    case -5: return Localized(u"주전 선수 중에 뛰지 못하는 선수가 있으므로\n선택할 수 없습니다.");
    case -4: return Localized(u"골키퍼가 부상 또는 경고누적으로 경기에 뛸 수 없으므로\n선택할 수 없습니다.");
    case -3: return Localized(u"해당 팀 경기를 뛸 수 있는 골키퍼가 없으므로\n선택할 수 없습니다.");
    case -2: return Localized(u"해당 팀 경기를 뛸 수 있는 선수가 16명이 안되므로\n선택할 수 없습니다.");
    case -1: return Localized(u"해당 팀 선수 숫자가 17명이 안되므로\n선택할 수 없습니다.");
    default: return Localized(u"선수가 부족한 팀이므로\n선택할 수 없습니다.");
    }
}

SItemUseAnswer DifficultyDownAnswer(SDifficultyDownRoom const& room)
{
    SItemUseAnswer a;
    // The use is cancelled unless the one branch that allows it clears this. The tests run from
    // room to seat to difficulty, and the first that applies supplies the text.
    a.cancel = true;
    if (room.multiPlay || room.cupOutsideLobby) {
        a.text = Localized(u"PvP와 컵 모드에서는 사용할 수 없습니다.");
    } else if (room.teamPlay) {
        a.text = room.gameType == 5   ? Localized(u"<font color='blue'>클럽 리그 투어</font>에서는 사용할 수 없습니다.")
                 : room.gameType == 6 ? Localized(u"<font color='blue'>협동플레이</font>에서는 사용할 수 없습니다.")
                                      : Localized(u"CO-OP 모드에서는 사용할 수 없습니다.");
    } else if (room.guestSeat) {
        a.text = Localized(u"본인 팀만 사용할 수 있습니다.");
        a.modeless = true;
    } else if (room.lowestForGrade) {
        a.text = Localized(u"이 리그 등급에서는 더 이상 AI 난이도를 낮출 수 없습니다.\n경기가 너무 어렵다면 '등급조절' "
                           u"버튼을 눌러\n리그 등급을 낮추실 수 있습니다.");
        a.gradeDownOffer = true;
    } else if (room.difficulty > 0) {
        a.cancel = false;
        a.appendDifficulty = true;
    } else {
        a.text = Localized(u"이미 가장 쉬운 난이도입니다.");
    }
    return a;
}

int RatingToStars(float rating)
{
    // Only an exact 0 has no stars; any other rating below 45, even a negative one, has 1.
    if (rating == 0.0f)
        return 0;
    constexpr float kSteps[] = {45, 50, 55, 60, 65, 70, 75, 80, 85};
    int stars = 1;
    // A rating equal to a step has passed it: 45 gives 2 stars. 72 passes six steps and gives 7,
    // and 85 passes all nine and gives 10.
    for (float step : kSteps) {
        if (rating < step)
            return stars;
        ++stars;
    }
    return stars;
}

void CRoomTeamList::SelectTeam(TEAMITEM const& record)
{
    if (TeamItemsEqual(record, selected))
        return;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (TeamItemsEqual(rows[i], record)) {
            // Takes the listed row, not the argument, which may carry little more than the id, as
            // it does from SelectTeamById.
            selected = rows[i];
            selectedRow = static_cast<int>(i);
            return;
        }
    if (selAttribute != 2) {
        selected = TEAMITEM();
        selectedRow = -1;
    }
}

void CRoomTeamList::ShowSelectedPage()
{
    // Row 7 is on page 7 / 3 = 2. Without a match the page stays as it was.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (TeamItemsEqual(rows[i], selected))
            page = static_cast<int>(i / kRowsPerPage);
}

TEAMITEM StaticTeamItem(std::int32_t teamId, std::u16string const& name, float rating, std::int32_t statTotal)
{
    TEAMITEM t;
    t.teamId = teamId;
    t.teamSerial = 0;
    t.kind = 0;
    t.name = ZXStringW(name.c_str(), static_cast<int>(name.size()));
    t.rating = rating;
    t.statTotal = statTotal;
    return t;
}

void OrderTeamsByRating(std::vector<TEAMITEM>& teams)
{
    // Ratings 50, 70, 60 become 70, 50, 60 and then 70, 60, 50. Equal ratings can change places on
    // the way, so a library sort may give another order.
    for (std::size_t i = 0; i < teams.size(); ++i)
        for (std::size_t j = i + 1; j < teams.size(); ++j)
            if (teams[j].rating > teams[i].rating)
                std::swap(teams[i], teams[j]);
}

int SelectTeamById(CRoomTeamList& list, std::vector<TEAMITEM> const& teams, std::int32_t teamId)
{
    const TEAMITEM wanted = StaticTeamItem(teamId, u"", 0, 0);
    list.SelectTeam(wanted);
    list.ShowSelectedPage();
    for (std::size_t i = 0; i < teams.size(); ++i)
        if (TeamItemsEqual(teams[i], wanted)) {
            // Replaces the index into all rows with the row on its page: entry 7 gives 7 % 3 = 1.
            list.selectedRow = static_cast<int>(i % CRoomTeamList::kRowsPerPage);
            return list.selectedRow;
        }
    return -1;
}

// The cast cuts towards zero, so the half is added away from it: 2.5 gives 3 and -2.5 gives -3.
int TeamStarCost(float value) { return static_cast<int>(value < 0 ? value - 0.5f : value + 0.5f); }

STeamChoice DecideTeamChoice(STeamChoiceInput const& in)
{
    STeamChoice c;
    // A serial other than 0 marks a user's own team; StaticTeamItem sets 0. Own teams are judged
    // by their squad, static ones by their price.
    if (in.team.teamSerial != 0) {
        // An own team without its record is turned down with no text at all.
        if (!in.ownRecordFound)
            return c;
        const int check = in.roomKind == 6 || in.roomKind == 7 ? 1 : in.squadResult;
        if (check != 1) {
            c.refusal = SquadRefusalText(check);
            return c;
        }
    } else if (in.homeSide && in.roomKind != 5 && in.paysStarPoints && in.starPoints < TeamStarCost(in.teamCost)) {
        // Having exactly the cost is enough: at a cost of 100.4, rounded to 100, 100 points pass
        // and 99 bring the offer.
        c.repurchase = true;
        c.refusal = Localized(u"스타포인트가 부족하여 해당팀을 고를 수 없습니다.\n 구매 하시려면 구매 버튼을 눌러주세요.");
        return c;
    }
    c.accepted = true;
    if (in.leagueSelected || in.worldCupPvp) {
        c.storeLeague = true;
        // The world cup league wins over a league selected at the same time.
        c.league = in.worldCupPvp ? kWorldCupPvpLeague : in.leagueData;
    }
    // A guest in team play can be accepted with nothing to send, so the caller has to look at both
    // flags.
    c.send = !in.teamPlayGuest;
    return c;
}
