// The animation test mode.
#include "engine/presentation/script/animtest.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"

// ANIMTEST_state lays this struct over the player's raw task bytes, so a member added to
// AnimTestState has to keep within that block.
static_assert(sizeof(AnimTestState) <= kTaskDataBytes, "the test's state fits the task block");

namespace {

// Ground speed the free-running test lets the player reach (16.16: 6.0).
constexpr float kMoveTestSpeed = 393216.0f / 65536.0f;

// Uninitialised settings read as 0, just like a missing key, so both tests stay off.
std::int32_t AnimTestSetting(const char* key) {
    Settings& s = Settings::Instance();
    return s.IsInitialised() ? s.GetIntOr(key, 0) : 0;
}

// The player travels through handlerData. Ending a run moves sub-state 2 back to 1 and steps the
// handle on, so the next task tick starts the following sequence.
MOVERT::SeqInstPtrRet AnimTestEnd(MOVERT::Actor*, const MOVERT::SeqInstPtr& current, float*, float*, int*, void**,
                                  void* handlerData) {
    auto* p = static_cast<Player*>(handlerData);
    if (p && p->actor) {
        AnimTestState* st = ANIMTEST_state(p);
        // Banks keep no sequence names: the line carries the name the
        // sequence answers with.
        const char* name = MOVERT::Sequence::GetName();
        if (std::FILE* f = std::fopen(kAnimTestResults, "a")) {
            const COORD3& at = p->actor->RootPosition();
            // Predicted minus reached, on the ground plane only: a tag pointing to x = 96 with the
            // player still at the origin logs 96 and 0.
            std::fprintf(f, "%s, %f, %f\n", name, double(st->predicted[0] - at.x), double(st->predicted[2] - at.z));
            std::fclose(f);
        }
        p->subState = 1;
        ++st->sequence;
    }
    // The instance's own successor is handed on whether or not a line was logged.
    return current ? current->NextInstance() : MOVERT::SeqInstPtrRet();
}

}  // namespace

AnimTestState* ANIMTEST_state(Player* p) { return reinterpret_cast<AnimTestState*>(p->taskData); }

bool ANIMTEST_findDisplacementTag(const MOVERT::CannedSequence* s, float fromTime, int n,
                                  const MOVERT::SequenceTag** out) {
    *out = nullptr;
    if (!s) return false;
    for (int i = 0; i < int(s->tagCount); ++i) {
        const MOVERT::SequenceTag& t = s->tags[i];
        if (t.id() != kDisplacementTag) continue;
        // The time is read as signed 16-bit, so 0xFFFF counts as -1 and is skipped when fromTime
        // is 0.
        if (float(std::int16_t(t.U16(2))) < fromTime) continue;
        // Only tags that passed both filters use up n: n = 1 passes over the first match and
        // returns the second.
        if (n-- == 0) {
            *out = &t;
            return true;
        }
    }
    return false;
}

// Sub-state 0 empties the file and falls through to start a run in the same tick, 1 starts a run,
// and 2 waits for AnimTestEnd.
void ANIMTEST_runSequenceTest(Player* p) {
    const MOVERT::AnimBank* bank = PLAYERS_bank();
    if (!p || !p->actor || !bank) return;
    AnimTestState* st = ANIMTEST_state(p);
    // The test starts at "CROSS_M_HD_1" and walks on through the bank, one
    // sequence per run.
    if (!st->started) {
        const MOVERT::Sequence* first = bank->FindSequence("CROSS_M_HD_1");
        // Without the named sequence the low half becomes 65535, which the range check below
        // rejects for a bank of ordinary size.
        st->sequence = first ? first->Handle() : (std::uint32_t(bank->Id()) << 16) | 0xFFFFu;
        st->started = true;
    }
    if (p->subState == 0) {
        if (std::FILE* f = std::fopen(kAnimTestResults, "w")) std::fclose(f);
        p->subState = 1;
        st->subStateTicks = 0;
    } else if (p->subState != 1) {
        return;
    }
    const std::int32_t index = std::int32_t(st->sequence & 0xFFFFu);
    // Past the bank's last sequence the test idles in sub-state 1.
    if (index >= bank->SequenceCount()) return;
    const MOVERT::Sequence* s = bank->At(index);
    const MOVERT::CannedSequence* canned =
        s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
    st->predicted[1] = 0.0f;
    // Each run starts from the same place and facing, so errors don't carry over from one run to
    // the next.
    p->actor->SetPosition(COORD3{0, 0, 0});
    p->actor->SetFacing(0.0f);
    if (canned) {
        p->actor->PlayCannedSequence(canned, 0.0f, 0.0f, 1.0f, 0.0f, false, &AnimTestEnd, p, 0, 0, 0);
        BALL_setPossessor(p, 1);
        const COORD3 origin = p->actor->RootPosition();
        const MOVERT::SequenceTag* tag = nullptr;
        // Every displacement tag overwrites the prediction, so the last in list order counts.
        // Distance 96, heading 0.25 and height 5 give predicted = {96, 5, 0}.
        for (int n = 0; ANIMTEST_findDisplacementTag(canned, 0.0f, n, &tag); ++n) {
            COORD3 end{};
            AIMATH_offsetByHeading(&origin, float(tag->U16(8)), tag->F32(4), &end);
            st->predicted[0] = end.x;
            st->predicted[2] = end.z;
            st->predicted[1] = float(tag->U16(10));
        }
    }
    p->subState = 2;
    st->subStateTicks = 0;
}

void ANIMTEST_runMoveTest(Player* p) {
    if (!p || !p->actor) return;
    AnimTestState* st = ANIMTEST_state(p);
    // The stand sequence starts once; the ball release and speed limit below repeat on every call.
    if (p->subState == 0) {
        const MOVERT::AnimBank* bank = PLAYERS_bank();
        const MOVERT::Sequence* stand = bank ? bank->FindSequence("G_STAND") : nullptr;
        // The kind check is what makes the downcast valid.
        if (stand && stand->GetKind() == MOVERT::kKindCanned)
            p->actor->PlayCannedSequence(static_cast<const MOVERT::CannedSequence*>(stand), p->actor->GetFacing(), 0.0f,
                                         1.0f, 8.0f, false, nullptr, nullptr, 0, 0, 0);
        p->subState = 1;
        st->subStateTicks = 0;
    }
    if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, true);
    // The lower limit wins: a maxSpeed of 5 stays 5, while 8 is cut to 6.
    const float limit = p->actor->maxSpeed < kMoveTestSpeed ? p->actor->maxSpeed : kMoveTestSpeed;
    p->actor->SetSpeedLimit(limit);
}

std::int32_t PLAYERTASK_animTest(Player* p) {
    // Settings are read on every call, and ANIM_TEST wins when both are set.
    if (AnimTestSetting("ANIM_TEST") != 0) ANIMTEST_runSequenceTest(p);
    else if (AnimTestSetting("MOVE_TEST") != 0) ANIMTEST_runMoveTest(p);
    return 0;
}

// Just one routine is supplied, since each test does its own set-up in sub-state 0.
void ANIMTEST_installTask() { PLAYER_setTaskRoutines(kAnimTestTask, &PLAYERTASK_animTest, nullptr); }
