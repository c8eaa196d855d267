#pragma once
// The server's side of the fellowship lobby: a small fellowship world (a
// running season and the one before it, three fellowships with their
// members, ranking and advertisement pages, searches, the past seasons'
// results) that answers the fellowship queries (157) with 189 and echoes
// the fellowship commands (156, except the chat lines of sub-code 13) as
// 188.
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/userrecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

// The world's seasons and fellowships.
constexpr std::uint32_t kFellowshipSeason = 3, kFellowshipPreviousSeason = 2;
constexpr std::uint32_t kFirstSampleFellowship = 68101;
constexpr int kSampleFellowships = 3;
// The fellowship whose shout buff runs, and the buff's item code.
constexpr std::uint32_t kShoutFellowship = 68102;
constexpr std::uint32_t kShoutBuffItem = 621000;
// Rows per page on both boards; the region-0 ranking has three pages, the
// all-region ranking (region 8) one, every other region none.
constexpr std::uint8_t kFellowshipPageRows = 14;
constexpr std::uint8_t kRegionZeroPages = 3;

struct SampleFellowship {
    std::uint32_t id = 0;
    std::u16string name, leader, markFront, markBack, motd, advert;
    std::uint32_t buffItem = 0;
    std::vector<FellowshipMember> members;
};
// The three sample fellowships (ids from kFirstSampleFellowship); their
// names hold "ab" only in the first.
const std::vector<SampleFellowship>& SampleFellowships();

// 189 sub-code 0: the current season (serial 3; regions 0, 1 and 4 open),
// the previous one (serial 2), the region lists (the first fellowship in
// region 0, the second in region 1) and the match hours (region 0 the whole
// day, region 1 7200 to 14340 seconds).
OutMessage MakeFellowshipSeasonInfo();
// 189 sub-code 1: one fellowship's team data; ok 0 for an unknown id.
OutMessage MakeFellowshipTeamData(std::uint32_t id);
// 189 sub-code 2: a whole fellowship with its members, no applicants.
OutMessage MakeFellowshipWholeTeam(std::uint32_t id);
// 189 sub-code 4: a ranking page of region (8: all regions).
OutMessage MakeFellowshipRankPage(std::uint32_t region, std::uint8_t pageNo, std::uint8_t rows);
// 189 sub-code 5: an advertisement page.
OutMessage MakeFellowshipAdvertPage(std::uint8_t pageNo, std::uint8_t rows);
// 189 sub-codes 7 and 9: the fellowships (7) or advertisements (9) whose
// name holds the text; nothing found is ok 0.
OutMessage MakeFellowshipSearch(std::uint8_t sub, const std::u16string& text);
// 189 sub-code 10: a fellowship's result in a season.
OutMessage MakeFellowshipSeasonResult(std::uint32_t id, std::uint32_t serial);
// 188: a command's echo {ok 1, no text, actor usn, csn, fellowship, sub,
// the fields}.
OutMessage MakeFellowshipEcho(std::uint32_t usn, std::uint32_t csn, std::uint32_t id, std::uint8_t sub,
                              const Bytes& fields);

// The leader case: the user leads fellowship 82101 with a vice-leader,
// two members (the first and the vice-leader connected) and two
// applicants. The login carries the user's member record.
constexpr std::uint32_t kLeaderFellowship = 82101;
constexpr std::uint32_t kLeaderViceCsn = 82201, kLeaderMemberCsn = 82202, kLeaderIdleCsn = 82203;
constexpr std::uint32_t kLeaderApplicantCsn = 82204, kLeaderSecondApplicantCsn = 82205;
// A manager of no fellowship whom the leader may invite by his nickname
// (156/7): the server finds him and he joins at once.
constexpr std::uint32_t kLeaderInviteeCsn = 82206;
constexpr char16_t kLeaderInviteeName[] = u"나신입";
// A region choice the server refuses (188/15 with its text); the others
// are accepted.
constexpr std::uint32_t kFellowshipRefusedRegion = 4;
struct FellowshipLeaderCase {
    std::uint32_t usn = 0, csn = 0;
    std::u16string nickname;
    int nation = 0;
    // 5: the leader case; 3: the member case below.
    std::uint8_t grade = 5;
};
// The member case (grade 3): the user is a member of fellowship 90101,
// led by a connected leader, with one more connected member and no
// applicants. The own fellowship comes with the season (so the first
// arrival evaluates the season notices), then a pushed disconnection
// penalty (190) and points update (191/1); the user's first fellowship
// chat line (156/13) brings the leader's dismissal of the user (191/0).
constexpr std::uint32_t kMemberFellowship = 90101;
constexpr std::uint32_t kMemberLeaderCsn = 90201, kMemberMateCsn = 90202;
// The case's fellowship: its members (the user first) and, for the
// leader, the applicants.
SampleFellowship LeaderCaseFellowship(const FellowshipLeaderCase& leader);
std::vector<FellowshipMember> LeaderCaseApplicants();
// The manager the leader invites, as he joins (grade 3).
FellowshipMember LeaderCaseInvitee();
// The user's own member record in it (the case's grade), as the login
// carries it.
FellowshipMember LeaderCaseMember(const FellowshipLeaderCase& leader);
Bytes LeaderCaseMemberBytes(const FellowshipLeaderCase& leader);

// Answers 157 sub-codes 0 to 5, 7, 9 and 10 and echoes 156 (not 13) from
// the user `usn`/`csn`; everything else goes to `inner`. With `active`
// given, only while it says so (the fellowship channel): before, every
// message goes to `inner`. With `leader`, the leader case's fellowship is
// known too, its members' and applicants' user records are answered (49
// to 41), and region choices (156/15) are answered 188/15: refused for
// kFellowshipRefusedRegion, accepted otherwise.
Responder WithFellowshipRoad(Responder inner, std::uint32_t usn, std::uint32_t csn,
                             std::function<bool()> active = {}, std::optional<FellowshipLeaderCase> leader = {});

}  // namespace ob2test
