#pragma once
// The popular clubs (the ones the users have chosen most lately, as the
// user data keeps them): the popup that explains the card conversion item
// 11010500 with their list, and the popup that offers them to a user who
// creates a team, one of which he picks with its radio button and confirms
// to create his team of that club at once.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kTeamPopularLayout[] = u"xml\\_team_popular.xml";
constexpr char16_t kTeamRecommendLayout[] = u"xml\\_team_recommend.xml";
constexpr std::uint32_t kPopularTeamItem = 11010500;
// The +N of the cards the item converts.
constexpr int kPopularTeamCardGrade = 7;
constexpr std::uint32_t kTeamRowLeagueColour = 0xff4d7cce;
constexpr std::uint32_t kTeamHeadingColour = 0xffffffff;
constexpr int kTeamListRows = 5;
// The numeric keypad's separator key also closes the popular-team popup.
constexpr int kKeypadSeparatorKey = 108;
constexpr std::int32_t kSuperLeague = 900001;
constexpr int kSuperLeagueFeature = 34;

struct STeamDataInfo : CTRLDATA {
    std::int32_t team = 0, league = 0;
    std::u16string teamName, leagueName;
};
struct STeamData : STeamDataInfo {
    std::int32_t statTotal = 0, selected = 0;
};

// The popular ids with a club and a league record, in the order held.
std::vector<STeamData> PopularTeamEntries(std::vector<std::int32_t> const& ids);

class PTeamPopularListItem : public CInrCtrl {
public:
    enum : int { kCrest = 0, kTeamName = 1, kLeagueName = 2 };
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PTeamPopularList : public TSelCtrl<STeamDataInfo> {
public:
    PTeamPopularList();
    int OnInitialUpdate() override;
};

class PTeamPopular : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    enum : int { kHeading = 1, kList = 2, kExplanation = 3, kClose = 4 };
    PTeamPopular();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnKeyDown(SInputEvent& e) override;
    PTeamPopularList* List() { return GetChild<PTeamPopularList>(kList); }
};

class PTeamRecommendListItem : public PTeamPopularListItem {
public:
    enum : int { kStats = 3, kRadio = 4 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PTeamRecommendList : public TSelCtrl<STeamData> {
public:
    PTeamRecommendList();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int SelectedIndex() const { return m_selectedIndex; }
    STeamData const* SelectedEntry() const;

private:
    int m_selectedIndex = 0;
};

class PTeamRecommend : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    enum : int { kExplanation = 1, kNameHeading = 2, kStatHeading = 3, kList = 4, kConfirm = 5, kCancel = 6 };
    PTeamRecommend();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PTeamRecommendList* List() { return GetChild<PTeamRecommendList>(kList); }
};

// Runs the popups modally; false when the layout did not load.
bool RunTeamPopular();
bool RunTeamRecommend();
// The recommendation of a user without a team is asked for twice on his
// arrival, both inside the handler of the lobby entry message: by the
// new-team bar's first update (the team-selection map shows the bar) and by
// the arrival itself, right after its switch to the map. The dialog runs its
// own loop, which must not run inside a server message's handler, and one
// offer needs one dialog: the offer queues the dialog for the posted
// callbacks (after the handler has returned) and an offer made while one is
// queued or open is that one (false).
bool OfferTeamRecommend();
bool IsTeamRecommendOffered();
// Registers "PTeamPopular" (the inventory row's use of item 11010500) and
// "PTeamRecommend" (the offer above: the new-team bar and the arrival of a
// user without a team on the map).
void RegisterTeamRecommendScreens();
