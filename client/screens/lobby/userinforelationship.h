#pragma once
// The friendship page of the user information popup: the local user
// against a friend, wins and goals as pairs of bars, both crests and
// names, and a board of up to five recent matches between the two.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

struct OBMyFriend;

// The local side as the page shows it.
struct SRelationshipLocal {
    std::u16string nickname;
    std::int32_t teamId = 0;
};

// Five rows, each 0 the result, 1 the left score, 2 ":", 3 the right
// score, 4 the date.
class PUserInfoRelationShipBoardList : public CInrCtrl {
public:
    static constexpr int kRows = 5;
};

class PUserInfoRelationship : public CInrCtrl {
public:
    enum : int {
        kMyWinsBar = 4,
        kFriendWinsBar = 5,
        kMyGoalsBar = 6,
        kFriendGoalsBar = 7,
        kMyWins = 8,
        kFriendWins = 9,
        kMyGoals = 10,
        kFriendGoals = 11,
        kMyCrest = 12,
        kFriendCrest = 13,
        kMyName = 14,
        kFriendName = 15,
        kMyName2 = 16,
        kFriendName2 = 17,
        kBoard = 18,
    };
    static constexpr int kBarMs = 1000;
    PUserInfoRelationship();
    // Nothing for a friend whose profile has no user id.
    void SetFriend(OBMyFriend const& friendEntry, SRelationshipLocal const& local);
    // The bars from the counts, once there are matches.
    void OnUpdate() override;

private:
    std::int32_t m_wins = 0, m_losses = 0, m_goalsFor = 0, m_goalsAgainst = 0;
};
// The left side's share in percent, rounded half up.
int RelationshipShare(std::int32_t mine, std::int32_t theirs);
