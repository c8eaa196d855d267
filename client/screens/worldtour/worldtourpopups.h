#pragma once
// The world tour's season popups: placement finished, promotion,
// demotion, the grade and point bonuses (message 268's flags), the season
// reward (the lobby after 267), and the blessing of the top players (216).
#include "client/data/managers/lobbyentry.h"
#include "client/data/managers/worldtour.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using WorldTourPopupBase = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

// The reward of a bonus popup: 0 text, 1 the item, 2 its label, 3 the LP.
class PWorldTourBonusReward : public CInrCtrl {
public:
    enum : int { kItem = 1, kLabel = 2, kLP = 3 };
    void SetSingle(std::int32_t lp, std::int32_t item);
    // Entries {value, value, LP, item}: the first's item with " 외 %d 종"
    // for the further known items, the LP of all.
    void SetList(std::vector<std::array<std::int64_t, 4>> const& entries);
};

// The grade-change family: 4 the large grade picture, 3 the text with
// the grade's name, 5 the grade ladder, 6 OK.
class PWorldTourGradeChangePopup : public WorldTourPopupBase {
public:
    enum : int { kLogo = 1, kText = 3, kImage = 4, kLadder = 5, kOk = 6 };
    PWorldTourGradeChangePopup(std::u16string layout, char16_t const* text, char const* name);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

private:
    char16_t const* m_text;
    char const* m_name;
};

class PWorldTourGradebonusPopup : public WorldTourPopupBase {
public:
    enum : int { kLogo = 1, kImage = 3, kText = 4, kLadder = 5, kReward = 6, kOk = 7 };
    PWorldTourGradebonusPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Fill(int grade, std::vector<std::array<std::int64_t, 4>> const& entries);
};

class PWorldTourPointbonusPopup : public WorldTourPopupBase {
public:
    enum : int { kLogo = 1, kText = 3, kBands = 4, kReward = 5, kOk = 6 };
    PWorldTourPointbonusPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Fill(std::int32_t threshold, std::int32_t lp, std::int32_t item);
};

class PWorldTourSeasonRewardPopup : public WorldTourPopupBase {
public:
    enum : int { kLogo = 1, kTitle = 2, kImage = 3, kGroup = 4, kRecord = 6, kItem = 8, kItemName = 9, kLP = 10,
                 kGradeBig = 11, kPointBig = 12, kOk = 13 };
    PWorldTourSeasonRewardPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Fill(SWorldTourUserHistory const& season);
};
// Creates, shows and fills it; false when it could not be shown.
bool ShowWorldTourSeasonReward(SWorldTourUserHistory const& season);
// What the lobby shows the reward with (tests put a failing one in; null
// restores ShowWorldTourSeasonReward).
using FWorldTourRewardShower = bool (*)(SWorldTourUserHistory const&);
void SetWorldTourRewardShower(FWorldTourRewardShower shower);
FWorldTourRewardShower WorldTourRewardShower();

// The blessing (tier 1 gold, 2 silver, 3 bronze; others bronze's text).
class CWorldTourBlessPopup : public WorldTourPopupBase {
public:
    enum : int { kOk = 1, kBody = 2, kTitle = 3 };
    explicit CWorldTourBlessPopup(std::int32_t tier);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The body: the tier's text and its two, four or five lines.
    static std::u16string Body(std::int32_t tier);

private:
    std::int32_t m_tier;
};

// The openers of 268's, 216's popups for the dispatcher.
void RegisterWorldTourPopups();
