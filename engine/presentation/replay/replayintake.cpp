// The replay event intake from the event bus into the live history.
#include "engine/presentation/replay/replayintake.h"

#include "engine/presentation/replay/eventpayload.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/sim/match/eventbus.h"

namespace {

using Presentation::PayloadInt;
using Presentation::PayloadPointer;

// Borrowed, not owned: the view must stay alive while it is set. Without one the listener ignores
// every event.
const ReplayIntakeView* g_intakeView = nullptr;
// Filled by REPLAY_registerIntake, so events added earlier would be placed with an unbuilt table.
ReplayZones g_intakeZones;

constexpr std::uint32_t kIntakePlayerFirst = 0x1;
constexpr std::uint32_t kShotQualities = 0x1Fu << 7;  // kinds 7 to 11
// The goal's half width and crossbar height that kind 25 (over the bar)
// tests against.
constexpr float kGoalHalfWidth = 201.408f;
constexpr float kCrossbar = 136.96f;

// A new event of a kind for a player: zones at the ball for kinds 0 to 2,
// at the player for the others.
bool IntakeAdd(int kind, const void* player, const void* second = nullptr) {
    // False means that no event was added. Callers rely on this before adding further kinds,
    // because AddKind changes whichever event is newest.
    const ReplayIntakeView* v = g_intakeView;
    ReplayActorFacts a, b;
    if (!v || !player || !v->Actor(player, &a)) return false;
    ReplayEvent e;
    e.kinds = 1u << kind;
    e.weight = REPLAY_kindWeight(kind);
    e.tick = v->Tick();
    e.team = a.team;
    e.playerId = a.id;
    // An explicit second player wins over the nearest opponent. If neither can be read,
    // otherPlayerId keeps its default.
    const void* other = second ? second : v->NearestOpponent(player);
    if (other && v->Actor(other, &b)) e.otherPlayerId = b.id;
    float point[3];
    if (kind <= 2) v->Ball(point);
    else point[0] = a.position[0], point[1] = a.position[1], point[2] = a.position[2];
    // Only x and z choose the zone; the height in point[1] plays no part.
    e.zones = g_intakeZones.Of(point[0], point[2]);
    REPLAY_liveHistory().Add(e);
    return true;
}

void AddToShot(int kind) {
    // Only the newest event is looked at. If something else was recorded after the shot, the kind
    // is dropped.
    const ReplayEvent* newest = REPLAY_liveHistory().Newest();
    if (newest && (newest->kinds & kShotQualities)) REPLAY_liveHistory().AddKind(kind);
}

// Kinds 23 and 24 of a ball control after another player's shot: in the
// attacking band (more than a twelfth of the pitch from halfway, within a
// third of it from the goal line) and as a goal threat.
void BallControlQualities(const void* player) {
    const ReplayIntakeView* v = g_intakeView;
    ReplayEventHistory& h = REPLAY_liveHistory();
    const ReplayEvent* e = h.Newest();
    // The older link is a ring index, and -1 means that no event came before this one.
    if (!e || e->older < 0 || e->older >= REPLAY_historyEvents) return;
    const ReplayEvent& before = h.events[e->older];
    // A player who controls the ball after his own shot gains nothing here.
    if (before.playerId == e->playerId || !(before.kinds & kShotQualities)) return;
    ReplayActorFacts a;
    if (!v->Actor(player, &a)) return;
    const float length = 2.0f * float(v->PitchHalfLength());
    // Toward the goal the player's team attacks.
    const float forward = a.direction ? -a.position[2] : a.position[2];
    // With a half length of 2520 the pitch is 5040 long: forward must exceed 420, and the distance
    // to the goal line must be under 1680, which means forward above 840. Past the goal line the
    // distance is negative and still passes.
    const float fromGoalLine = float(v->PitchHalfLength()) - forward;
    if (forward > length / 12.0f && fromGoalLine < length / 3.0f) h.AddKind(23);
    if (v->GoalThreat(player)) h.AddKind(24);
}

}  // namespace

void REPLAY_setIntakeView(const ReplayIntakeView* view) { g_intakeView = view; }

// Set the view first: the zones are built here from its pitch, and a later REPLAY_setIntakeView
// does not rebuild them.
void REPLAY_registerIntake() {
    static constexpr struct {
        std::int16_t id, bytes;
    } kIntakeEvents[] = {{80, 76},  {81, 76}, {84, 76}, {100, 76}, {103, 76}, {90, 76}, {96, 76}, {69, 76}, {2, 76},
                         {143, 12}, {51, 28}, {85, 44}, {57, 76},  {116, 68}, {61, 24}, {62, 24}};
    for (const auto& e : kIntakeEvents) EVENTBUS_register(e.id, e.bytes, &REPLAY_onIntakeEvent);
    if (g_intakeView) g_intakeZones.Build(g_intakeView->PitchHalfWidth(), g_intakeView->PitchHalfLength());
    else g_intakeZones.Build(1632, 2520);
}

void REPLAY_onIntakeEvent(std::int32_t id, const void* payload) {
    const ReplayIntakeView* v = g_intakeView;
    if (!v) return;
    const void* player = PayloadPointer(payload, 0, kIntakePlayerFirst);
    ReplayActorFacts a;
    switch (id) {
        // The player comes from the view here, not from the payload.
        case 51: IntakeAdd(0, v->RecordedLast()); break;
        case 57:
            if (player && v->Actor(player, &a)) v->Report(0x746afeedu, a.team, a.id);
            if (IntakeAdd(1, player)) {
                float ball[3];
                v->Ball(ball);
                // The side is tested on the absolute value of x: a ball at x -150 and height 140
                // counts as over the bar.
                if ((ball[0] < 0 ? -ball[0] : ball[0]) < kGoalHalfWidth && ball[1] > kCrossbar)
                    REPLAY_liveHistory().AddKind(25);
            }
            break;
        case 61:
        case 62:
            if (v->RestartType() == 9) {
                // The first player found wins, in the order last kicker, possessor, previous
                // possessor. If all are null, IntakeAdd adds nothing.
                const void* who = v->LastKicker() ? v->LastKicker() : v->Possessor() ? v->Possessor() : v->PreviousPossessor();
                IntakeAdd(2, who);
            }
            break;
        case 96:
            if (player && v->Actor(player, &a)) v->Report(0x87efacceu, a.team, a.id);
            IntakeAdd(3, player);
            break;
        case 116: {
            const void* taker = v->PenaltyTaker();
            const void* keeper = v->FacingKeeper();
            ReplayActorFacts k;
            // The report pairs the taker's team with the keeper's id, and it is skipped unless
            // both can be read. The event below needs only the taker.
            if (taker && v->Actor(taker, &a) && keeper && v->Actor(keeper, &k)) v->Report(0x45000abeu, a.team, k.id);
            IntakeAdd(4, taker, keeper);
            break;
        }
        case 2: IntakeAdd(5, player); break;
        case 143:
            // The skill move's success flag is the word after its player.
            if ((PayloadInt(payload, 1, kIntakePlayerFirst) & 0xFF) != 0) IntakeAdd(6, player);
            break;
        case 84: {
            const std::uint32_t flags = std::uint32_t(PayloadInt(payload, 3, kIntakePlayerFirst));
            static constexpr struct {
                std::uint32_t flag;
                int kind;
            } kShotFlags[] = {{0x2, 7}, {0x1, 8}, {0x8, 9}, {0x800, 9}, {0x20, 10}, {0x4, 11}};
            // Each set flag adds an event of its own, in table order. Flags 0x3 give a kind 7
            // event and then a kind 8 event, and only the last one added can receive later kinds
            // through AddKind.
            for (const auto& f : kShotFlags)
                if (flags & f.flag) IntakeAdd(f.kind, player);
            break;
        }
        case 80:
        case 81:
            // The qualities read the newest event as this ball control, so they may run only when
            // it was really added.
            if (IntakeAdd(id == 80 ? 13 : 12, player)) BallControlQualities(player);
            break;
        case 85: {
            const std::int32_t type = PayloadInt(payload, 2, kIntakePlayerFirst);
            const int kind = type == 0 || type == 1 || type == 3   ? 14
                             : type == 5 || type == 12             ? 15
                             : type == 2 || type == 4 || type == 8 ? 16
                                                                   : -1;
            // Types outside the three groups give -1 and leave no event.
            if (kind >= 0) IntakeAdd(kind, player);
            break;
        }
        case 103:
        case 100:
        case 90: {
            static constexpr std::uint32_t kCodes[3] = {0x73affe4cu, 0x984413a2u, 0x746afeedu};
            // The index picks the report code and the kind together: 103 gives kind 17, 100 gives
            // 18 and 90 gives 19.
            const int which = id == 103 ? 0 : id == 100 ? 1 : 2;
            if (player && v->Actor(player, &a)) v->Report(kCodes[which], a.team, a.id);
            AddToShot(17 + which);
            break;
        }
        case 69: {
            const ReplayEvent* newest = REPLAY_liveHistory().Newest();
            if (!newest) break;
            // Kinds 9, 10 and 11 of the newest event gain 20, 21 and 22. The loop stops at the
            // first match, so at most one kind is added.
            for (int k = 0; k < 3; ++k)
                if (newest->kinds & (1u << (9 + k))) {
                    REPLAY_liveHistory().AddKind(20 + k);
                    break;
                }
            break;
        }
        default: break;
    }
}
