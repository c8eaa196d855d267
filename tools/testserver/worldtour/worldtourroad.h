#pragma once
// The server's side of the World Tour lobby: the entry (218, answered
// with the status 118 and 266 {0, 0}), the season (219 -> 267: season 5,
// a 28-day window around the server clock), the group ranking (220 ->
// 269), the placement thresholds (221 -> 270), the bonus tables (222 ->
// 271, 223 -> 272), the top rankers (224 -> 273), the points graph (226 ->
// 276), the start (227 -> 278 {0}) and a rematch request (217 -> 214, a
// refusal); 228 and 230 are logged with their
// fields. Its pushes come on cue: the first withdrawn kind-8 search after
// a start brings a season update (268: promoted to gold with a grade
// bonus) and a blessing (216 {2}); the second the status in the
// pre-season (118, state 3, offset 96 at -2); the first pre-season request
// (230 {7} or {8, level}) brings a reward (280 {30, item, LP}) and an
// event-match win (281).
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ob2test {

// The sample user's own row (csn) in the group ranking, and its items.
constexpr std::uint32_t kWorldTourOwnCsn = 1001;
constexpr std::uint32_t kWorldTourRewardItem = 60010, kWorldTourBonusItem = 60011;

// The 168-byte status: state, grade, group, points and best points, the
// record and the wins per grade.
struct WorldTourStatusFields {
    std::int32_t state = 1, grade = 2, group = 3, points = 1450, best = 1500;
    std::int32_t wins = 12, losses = 5, disconnects = 1;
    std::array<std::int32_t, 5> gradeWins {0, 0, 3, 6, 0};
    std::int32_t preSeasonValue = 0;
};
OutMessage MakeWorldTourStatus(const WorldTourStatusFields& f);
// 267 for a season around a server clock (year, month, day of week, day,
// ...): it starts ten days before and lasts 28 days, ending at 23:59:59.
OutMessage MakeWorldTourSeasonInfo(std::uint32_t season, const std::u16string& name,
                                   const std::array<std::uint16_t, 8>& clock);
struct WorldTourRankRow {
    std::uint32_t usn = 0, csn = 0, grade = 0, points = 0;
    std::u16string name;
};
// 269 or 273.
OutMessage MakeWorldTourRanking(std::uint16_t id, const std::vector<WorldTourRankRow>& rows);
std::vector<WorldTourRankRow> SampleWorldTourGroup();
std::vector<WorldTourRankRow> SampleWorldTourTopRankers();
// 230's fields: u32 sub-code, and for sub-code 8 u32 level.
struct PreSeasonRequest {
    std::uint32_t sub = 0, level = 0;
};
std::optional<PreSeasonRequest> ReadPreSeasonRequest(const Bytes& fields);

// The information (41) of a user of the sample group ranking, as 49 asks
// for it: his name, a team and his World Tour record; none for any other
// user (the lobby road answers those).
std::optional<OutMessage> WorldTourRankedUserInformation(std::uint32_t usn, int nation);

// The answer to a rematch request (217, empty): 214 {u8 code, string}.
OutMessage MakeRematchAnswer(std::uint8_t code, const std::u16string& text);
inline constexpr char16_t kWorldTourRematchRefused[] = u"상대가 월드투어 재대결 신청을 받지 않았습니다.";

Responder WithWorldTourRoad(Responder inner, int nation = 0);

} // namespace ob2test
