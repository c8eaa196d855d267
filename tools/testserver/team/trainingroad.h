#pragma once
// The server's side of the training camp: the start request (285, answered
// with 339: result 0, the region, the coupons used, the LP they saved and
// the players sent, then the own team (116) and the trainees' records
// (117) with them away in training; or a refusal, result 1 to 7, alone)
// and the training count reset (288, answered with 342's text). A request
// whose fields do not read is logged and left unanswered. The camp's other
// requests are the formation road's (68/9, 286 and 287), save that with
// the squad 287 also brings back the trainings that have ended (its
// report 341, then 116 and 117 with them back).
#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/core/testserver.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ob2test {

// What the sample's coupon saves on the camp's walk: half of region 3's
// first option (1,200 LP).
constexpr std::uint32_t kTrainingCouponSaving = 600;
constexpr char16_t kTrainingResetText[] = u"훈련 횟수가 초기화되었습니다.";

struct TrainingStart {
    std::uint8_t kind = 0; // 3 timed, 0 by matches
    std::uint32_t region = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> trainees; // player, coupon
    std::uint8_t option = 0;
};
// 285's fields; nothing when they do not read to the end.
std::optional<TrainingStart> ReadTrainingStart(const Bytes& fields);
// 288's fields: the region and the players; nothing when they do not read
// to the end.
std::optional<std::pair<std::uint32_t, std::vector<std::uint32_t>>> ReadTrainingReset(const Bytes& fields);

// A region's training lengths by option: matches, then hours.
struct TrainingLengths {
    std::array<std::int32_t, 3> matches {}, hours {};
};
// The lengths of every region of a TrainingRegion.db text (rows '~' apart,
// columns '|' apart: id, manager level, five lines, three match counts,
// three hour counts, ...); nothing when a row does not read.
std::optional<std::map<std::uint32_t, TrainingLengths>> ReadTrainingRegionLengths(const std::string& text);

struct TrainingRoadOptions {
    // What 339 answers to the session's starts in turn, the last repeated.
    std::vector<std::uint8_t> startResults {0};
    // The squad an accepted start sends away (116 and 117 carry it); none:
    // 339 alone.
    std::shared_ptr<ServerSquad> squad;
    std::map<std::uint32_t, TrainingLengths> regions;
};
// A start applied to the squad: each trainee in the squad goes into
// training (his four positions TRA, a current record of the region, its
// option and kind, state 1, his count one up, the matches left or the end
// at the server's clock plus the hours). The ids sent away.
std::vector<std::uint32_t> ApplyTrainingStart(ServerSquad& squad, const TrainingStart& start,
                                              const TrainingLengths& lengths,
                                              const std::array<std::uint16_t, 8>& now);

// The finish request (287) applied to the squad: every player with a
// current training that has ended (its state word 0, a timed one past its
// end at the server's clock, one by matches with none left), and every
// player away in training without one, completes it: his four positions
// RES when he was still away (the camp's fix-up may have moved him back
// already), the record's state 0, no current training. The ids completed,
// with the kind offset of each training (3 timed, 0 by matches) for the
// report.
std::vector<std::pair<std::uint32_t, std::uint8_t>> CompleteEndedTrainings(ServerSquad& squad,
                                                                           const std::array<std::uint16_t, 8>& now);

Responder WithTrainingRoad(Responder inner, TrainingRoadOptions options = {});

}  // namespace ob2test
