// Out-of-play reaction lists and their choosers.
#include "engine/sim/players/offball/oopreact.h"

#include <cstring>

#include "engine/platform/util/rand.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Reserves the next list place and returns it for the caller to fill, or null when the list is
// missing or already holds kOopListItems entries. The add functions turn that null into false. The
// record is wiped first because clearing the list only resets its counters, so old contents are
// still there. The watched field then becomes -1, since 0 is a valid player index.
OOP_REACTION_ITEM* OopAppend(OOP_REACTION_DEF* d, std::int32_t type) {
    if (!d || d->count >= kOopListItems) return nullptr;
    OOP_REACTION_ITEM* it = &d->items[d->count++];
    std::memset(it, 0, sizeof *it);
    it->type = type;
    it->watched = -1;
    return it;
}

// Height is ignored and the result stays squared, so callers compare it with squared limits, such
// as 160 x 160 = 25600.
float OopGroundDistance2(const COORD3& a, const COORD3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float OopUnit(const char* tag, int line) { return SSRand::NextUnit(tag, line); }
std::uint32_t OopNext(const char* tag, int line) { return SSRand::Next(tag, line); }

COORD3 OopProject(const OopMatchView& v, std::int32_t p, int ticks, float target) {
    return OOP_projectAlong(v.Position(p), v.MoveSpeed(p), v.MoveDirection(p), ticks, target);
}

// A point moved to at least 80 units inside the pitch lines.
COORD3 OopClamped(const OopMatchView& v, const COORD3& at) {
    const float hx = v.HalfX() - 80.0f, hz = v.HalfZ() - 80.0f;
    return COORD3{at.x < -hx ? -hx : at.x > hx ? hx : at.x, at.y, at.z < -hz ? -hz : at.z > hz ? hz : at.z};
}

// The look-at point lies within a sixth of a turn of the way to the centre spot.
bool OopTowardsCentre(const OopMatchView& v, std::int32_t p, const COORD3& look) {
    const COORD3 at = v.Position(p);
    const float h = MATH_atan2Turns(look.x - at.x, look.z - at.z);
    // The centre spot is the origin, so the negated position is the vector from the player to it.
    const float c = MATH_atan2Turns(-at.x, -at.z);
    return MATH_absWrappedTurns(h - c) <= 1.0f / 6;
}

constexpr const char* kGenericTag = "oop_chooseGenericPlayerReactions";
constexpr const char* kFocusTag = "oop_chooseFocusPlayerReactions";

}  // namespace

// Estimates where a runner will be by moving his speed 0.2 per tick towards the target, without
// overshooting, and adding up the distance. Speed changes before it is added: from 1.0 with target
// 0.5, three ticks give 0.8 + 0.6 + 0.5 = 1.9 units. Direction is in turns, 0 pointing along +z,
// and does not change on the way. Zero ticks return the starting point.
COORD3 OOP_projectAlong(const COORD3& from, float speed, float direction, int ticks, float target) {
    COORD3 at = from;
    float s = speed, d = 0.0f;
    for (int i = 0; i < ticks; ++i) {
        s = s < target ? (s + 0.2f > target ? target : s + 0.2f) : (s - 0.2f < target ? target : s - 0.2f);
        d += s;
    }
    const float h = direction * MATH_radiansPerTurn;
    at.x += MATH_sinf(h) * d;
    at.z += MATH_cosf(h) * d;
    return at;
}

// Only the counters are reset. The items stay until they are overwritten, and the list's own
// slowMode keeps its last value.
void OOP_clear(OOP_REACTION_DEF* d) {
    if (!d) return;
    d->count = 0;
    d->current = 0;
    d->itemTicks = 0;
}

bool OOP_addWait(OOP_REACTION_DEF* d, std::int32_t ticks) {
    OOP_REACTION_ITEM* it = OopAppend(d, OOP_WAIT);
    if (it) it->duration = ticks;
    return it != nullptr;
}

bool OOP_addMove(OOP_REACTION_DEF* d, const COORD3& destination, std::int32_t value, float speed, bool celebrate,
                 std::int32_t duration) {
    OOP_REACTION_ITEM* it = OopAppend(d, OOP_MOVE);
    if (!it) return false;
    // The runner's look-at point is the place he runs to, so a move has one even though the caller
    // passes none.
    it->destination = it->lookAt = destination;
    it->hasLookAt = true;
    it->value = value;
    it->speed = speed;
    it->celebrate = celebrate ? 1 : 0;
    it->duration = duration;
    return true;
}

bool OOP_addReaction(OOP_REACTION_DEF* d, std::int32_t flags, const COORD3* lookAt, std::int32_t duration) {
    OOP_REACTION_ITEM* it = OopAppend(d, OOP_REACTION);
    if (!it) return false;
    // This bit is added here but not by OOP_addPlainReaction, which stores its flags exactly as
    // given and has no look-at point or duration.
    it->flags = flags | std::int32_t(kOopReactionBit);
    // The point is copied, so callers may pass the address of a local. Without one, hasLookAt
    // stays 0 from the wipe.
    if (lookAt) {
        it->lookAt = *lookAt;
        it->hasLookAt = true;
    }
    it->duration = duration;
    return true;
}

bool OOP_addPlainReaction(OOP_REACTION_DEF* d, std::int32_t flags) {
    OOP_REACTION_ITEM* it = OopAppend(d, OOP_REACTION);
    if (it) it->flags = flags;
    return it != nullptr;
}

bool OOP_addSlow(OOP_REACTION_DEF* d, const COORD3* lookAt, std::int32_t mode, bool flag, std::int32_t duration) {
    OOP_REACTION_ITEM* it = OopAppend(d, OOP_SLOW);
    if (!it) return false;
    if (lookAt) {
        it->lookAt = *lookAt;
        it->hasLookAt = true;
    }
    it->slowMode = mode;
    it->slowFlag = flag ? 1 : 0;
    it->duration = duration;
    // The mode is also kept on the list itself, so with several slow-downs the last one added sets
    // it.
    d->slowMode = mode;
    return true;
}

bool OOP_addWatch(OOP_REACTION_DEF* d, std::int32_t player, std::int32_t duration) {
    OOP_REACTION_ITEM* it = OopAppend(d, OOP_WATCH);
    if (!it) return false;
    it->watched = player;
    it->duration = duration;
    return true;
}

// Appends past the limit that OopAppend enforces, so even a full list gets its closing wait.
// Closing a full list again rewrites the same place, but closing a shorter one twice adds a second
// wait.
void OOP_close(OOP_REACTION_DEF* d) {
    if (!d) return;
    // The closing wait has the seventh place to itself.
    const std::int32_t at = d->count < kOopListItems ? d->count : kOopListItems;
    OOP_REACTION_ITEM* it = &d->items[at];
    std::memset(it, 0, sizeof *it);
    it->type = OOP_WAIT;
    it->watched = -1;
    d->count = at + 1;
}

namespace {

// The ball-out focus list: the toucher, the goalkeeper at a shot that went
// out or otherwise, the appeal to the restart, the incident watchers and
// the last toucher of a throw-in or corner; the first step that decides
// ends the choice.
bool OopBallOutFocus(std::int32_t p, OOP_REACTION_DEF* d, const OopMatchView& v, std::int32_t t) {
    const std::int32_t last = v.LastToucher(), before = v.SecondLastToucher();
    const std::int32_t team = v.Team(p);
    const std::int32_t previousTask = v.PreviousTask(p);
    // Two cases make this player the toucher: he touched the ball last at type 3, or at type 2 he
    // touched it just before a goalkeeper who was due at the ball.
    if ((t == 3 && p == last) ||
        (t == 2 && last >= 0 && v.IsGoalkeeper(last) && p == before && v.KeeperDueAtBall(last))) {
        // Here and below, the list is cleared only once a reaction is certain, so the paths
        // returning false leave earlier entries in place.
        OOP_clear(d);
        if (previousTask == 11) return OOP_addWait(d, 0);
        return OOP_addPlainReaction(d, OopUnit(kFocusTag, __LINE__) < 0.8f ? 0x420100 : 0x500000);
    }
    const bool keeper = v.IsGoalkeeper(p) && last >= 0;
    bool shotOut = false;
    if (keeper && t == 3 && (v.StoppageBits() & 0x10u) && v.Team(last) != team) {
        const COORD3 o = v.OutPoint();
        // A ball out more than 96 units wide of the goal or 64 above the bar ends the choice here;
        // the later steps are not tried. A ball exactly on either limit still counts as a shot.
        if (MATH_abs(o.x) > v.GoalHalfWidth() + 96.0f || o.y > v.CrossbarHeight() + 64.0f) return false;
        shotOut = true;
    }
    if (keeper && t == 2 && team != v.RestartingTeam() && (!v.StoppageFlag() || v.KeeperDueAtBall(p))) shotOut = true;
    if (shotOut) {
        // Picks the player the goalkeeper reacts to. If he touched the ball last himself, it is
        // the toucher before him, provided that one is an opponent or the restart falls due under
        // 40 ticks after the ball went out. With the ball out at tick 1000 and a restart due at
        // 1030, a team mate qualifies; due at 1040, he does not, and x becomes -1.
        std::int32_t x = last;
        const bool lateOrTheirs =
            before >= 0 && (v.Team(before) != team || v.RestartDueTick() - v.BallOutTick() < 40);
        if (p == last) x = lateOrTheirs ? before : -1;
        if (x < 0) {
            OOP_clear(d);
            return OOP_addPlainReaction(d, 0x500000);
        }
        if (v.Team(x) == team) {
            const COORD3 look = OopClamped(v, v.Position(x));
            OOP_clear(d);
            if (previousTask == 23) return OOP_addPlainReaction(d, 0x2480000);
            // With the team mate roughly towards the centre spot, 70% look at him and the rest
            // split evenly, 15% each. Otherwise the look is ruled out and the second draw decides
            // alone, 50% each.
            if (OopUnit(kFocusTag, __LINE__) < 0.7f && OopTowardsCentre(v, p, look))
                return OOP_addReaction(d, 0x920000F, &look, 0);
            return OOP_addPlainReaction(d, OopUnit(kFocusTag, __LINE__) >= 0.5f ? 0x500000 : 0x600000);
        }
        // An opponent had the touch, so the goalkeeper turns to the nearest of his own team to
        // that opponent. If that player is less than 160 units from the goalkeeper, nothing is
        // chosen.
        const std::int32_t n = v.NearestOfTeam(team, v.Position(x), p);
        if (n < 0 || OopGroundDistance2(v.Position(p), v.Position(n)) < 160.0f * 160.0f) return false;
        const COORD3 look = OopClamped(v, v.Position(n));
        OOP_clear(d);
        if (previousTask == 23) return OOP_addPlainReaction(d, 0x2480000);
        if (OopUnit(kFocusTag, __LINE__) < 0.6f && OopTowardsCentre(v, p, look))
            return OOP_addReaction(d, 0x920000F, &look, 0);
        return OOP_addPlainReaction(d, 0x600000);
    }
    // Reached only when the shot case above did not apply. The goalkeeper reacts to the last
    // toucher, or to the one before if he touched it last himself.
    if (keeper && v.StoppageFlag() && ((t == 3 && v.Team(last) != team) || (t == 2 && team != v.RestartingTeam()))) {
        const std::int32_t y = p == last ? before : last;
        if (y < 0) return false;
        if (v.Team(y) != team) {
            const std::int32_t n = v.NearestOfTeam(team, v.Position(y), p);
            if (n < 0 || OopGroundDistance2(v.Position(p), v.Position(n)) < 160.0f * 160.0f) return false;
            const COORD3 look = OopClamped(v, v.Position(n));
            OOP_clear(d);
            return OOP_addReaction(d, 0x880000F, &look, 0);
        }
        // Happens when the goalkeeper made both of the last two touches.
        if (y == p) return false;
        const COORD3 look = OopClamped(v, v.Position(y));
        OOP_clear(d);
        if (OopUnit(kFocusTag, __LINE__) < 0.4f) return OOP_addReaction(d, 0x880000F, &look, 0);
        return OOP_addPlainReaction(d, 0x600000);
    }
    const COORD3 out = v.OutPoint();
    if (last >= 0 && (v.StoppageBits() & 0x6u)) {
        // The appeal comes from his own third.
        const float line = v.HalfZ() / 3.0f;
        const float z = v.Position(p).z;
        // Direction 0 defends the -z end. With HalfZ 2400 the line is 800, so such a player at z =
        // -900 qualifies and one at -700 does not.
        const bool side = v.TeamDirection(team) == 0 ? z < -line : z > line;
        const std::int32_t named = v.NamedPlayer();
        // A named player is the only candidate; without one, it is the player of the last
        // toucher's team nearest to where the ball went out.
        const bool appealer = named >= 0 ? p == named : p == v.NearestOfTeam(v.Team(last), out, -1);
        if (side && appealer) {
            // He must be at least 640 units from the last toucher and under 640 from the second
            // point. That also rules out the last toucher himself, at distance 0. Failing either
            // test ends the choice, so he gets no slow-down below.
            if (OopGroundDistance2(v.Position(p), v.Position(last)) < 640.0f * 640.0f ||
                OopGroundDistance2(v.Position(p), v.SecondPoint()) >= 640.0f * 640.0f)
                return false;
            const COORD3 look = v.Position(last);
            return OOP_addReaction(d, 0x800000, &look, 0);
        }
    }
    // Seven draws in ten enter here. The player of his team nearest the restart spot then goes
    // straight on, while others must be within 640 units of the exit point and win an even chance,
    // 35% overall. Those who fail return false without reaching the last-toucher step.
    if (v.StoppageFlag() && OopNext(kFocusTag, __LINE__) % 10u < 7u) {
        if (p != v.NearestOfTeam(team, v.RestartSpot(), -1)) {
            if (OopGroundDistance2(v.Position(p), out) >= 640.0f * 640.0f) return false;
            if (!(OopNext(kFocusTag, __LINE__) & 1u)) return false;
        }
        // A look-at point at the origin: the slow-down faces the incident.
        const COORD3 origin{0, 0, 0};
        return OOP_addSlow(d, &origin, 2, true, 0);
    }
    if ((t == 1 || t == 2) && p == last) {
        OOP_clear(d);
        return OOP_addPlainReaction(d, 0x500000);
    }
    return false;
}

}  // namespace

// Gives both choosers one restart type. Type 8 falls back to the type at set-up, and a set-up type
// of 6 holds unless the current one is 12: current 8 with set-up 3 gives 3. After the final
// whistle, anything but 6 is replaced by 6 when the previous type was 7, otherwise by the pending
// type.
std::int32_t OOP_effectiveRestartType(const OopMatchView& v) {
    const std::int32_t r = v.RestartType(), r0 = v.RestartTypeAtSetUp();
    std::int32_t t = (r == 8 || (r0 == 6 && r != 12)) ? r0 : r;
    if (v.FinalWhistle() && t != 6) t = v.PreviousRestartType() == 7 ? 6 : v.PendingRestartType();
    return t;
}

// Gives almost any player something to do, usually a slow-down. It returns false at type 13 for
// the scorer or when there is no scorer, and whenever the last append finds the list full.
// Branches that do not clear add to what the list already holds.
bool oop_chooseGenericPlayerReactions(std::int32_t p, OOP_REACTION_DEF* d, const OopMatchView& v) {
    const std::int32_t t = OOP_effectiveRestartType(v);
    const std::int32_t team = v.Team(p);
    if (t == 6) {
        COORD3 to{0, 0, 0};
        // Goalkeepers head for the middle of their own goal line, the others for the centre spot.
        if (v.IsGoalkeeper(p)) to.z = v.TeamDirection(team) == 0 ? -v.HalfZ() : v.HalfZ();
        return OOP_addMove(d, to, 2, 6.0f, false, 0);
    }
    if (t == 13) {
        const std::int32_t own = v.OwnGoalPlayer();
        const std::int32_t s = own >= 0 ? own : v.Scorer();
        if (s < 0) return false;
        // An own goal counts for the other side, so one by team 0 gives scoring team 1.
        const std::int32_t scoringTeam = own >= 0 ? 1 - v.Team(own) : v.Team(s);
        const float d2 = OopGroundDistance2(v.Position(p), v.Position(s));
        if (team != scoringTeam) {
            // The limit is 800 units squared. Goalkeepers pass without a draw, while outfield
            // players use one whatever their distance, because the draw is tested first.
            if (v.IsGoalkeeper(p) || (OopNext(kGenericTag, __LINE__) % 3u != 0 && d2 < 640000.0f)) {
                OOP_clear(d);
                return OOP_addReaction(d, 0x500000, nullptr, 0);
            }
            const std::int32_t mode = OopNext(kGenericTag, __LINE__) % 3u != 0 ? 4 : 3;
            return OOP_addSlow(d, nullptr, mode, false, 0);
        }
        if (p == s) return false;
        // Joins the scorer if within 640 units, or if he is the nearest team mate however far
        // away. Nobody joins in after an own goal.
        if (own < 0 && (d2 < 409600.0f || v.NearestTeamMate(s) == p)) {
            OOP_clear(d);
            const COORD3 at = v.Position(p);
            // A player off the pitch first runs to the penalty spot at the scorer's end, so the
            // watch that follows begins after a move back inside.
            if (at.x > v.HalfX() || at.x < -v.HalfX() || at.z > v.HalfZ() || at.z < -v.HalfZ())
                OOP_addMove(d, v.PenaltySpot(v.Position(s).z > 0 ? 1 : 0), 2, 8.75f, false, 0);
            const float u = OopUnit(kGenericTag, __LINE__);
            // One draw picks the watch length: 30% get 60 ticks, 30% get 100 and 40% get a
            // duration of 0.
            OOP_addWatch(d, s, u < 0.3f ? 60 : u < 0.6f ? 100 : 0);
            if (OopNext(kGenericTag, __LINE__) % 3u == 0) return OOP_addReaction(d, 0x480000, nullptr, 0);
            return OOP_addSlow(d, nullptr, 1, false, 0);
        }
        // Within 1280 units. After an own goal even the closest team mates come here, since the
        // branch above is closed to them.
        if (d2 < 1638400.0f) {
            if (OopNext(kGenericTag, __LINE__) & 1u) {
                OOP_clear(d);
                return OOP_addReaction(d, 0x400020, nullptr, 0);
            }
            return OOP_addSlow(d, nullptr, 0, false, 0);
        }
        if (OopNext(kGenericTag, __LINE__) % 3u == 0) {
            OOP_clear(d);
            if (OopNext(kGenericTag, __LINE__) & 1u) OOP_addSlow(d, nullptr, 0, false, 0);
            return OOP_addReaction(d, 0x480000, nullptr, 0);
        }
        return OOP_addSlow(d, nullptr, 1, false, 0);
    }
    if ((t >= 1 && t <= 3) || t == 10 || t == 11) {
        // The team the stoppage goes against, when there is one.
        std::int32_t q = -1;
        const COORD3 spot = v.RestartSpot();
        const auto deepInHalf = [&](std::int32_t tm) {
            // True when the spot is more than 800 units from the halfway line on the team's own
            // side: z = -900 counts for direction 0, not for the other.
            return v.TeamDirection(tm) == 0 ? spot.z < -800.0f : spot.z > 800.0f;
        };
        const std::int32_t keeper = v.DefendingGoalkeeper(), toucher = v.LastToucher();
        if (t == 11 && keeper >= 0) q = v.Team(keeper);
        if (t == 10 && keeper >= 0 && deepInHalf(v.Team(keeper))) q = v.Team(keeper);
        if ((t == 2 || t == 3) && toucher >= 0) q = v.Team(toucher);
        if (t == 1 && toucher >= 0 && deepInHalf(v.Team(toucher))) q = v.Team(toucher);
        if (q >= 0) {
            const float u = float(OopNext(kGenericTag, __LINE__)) / 65535.0f;
            // A single draw is shared by all four tests. For the team it goes against, below 0.4
            // gives mode 4 and below 0.9 mode 3; for the other team, below 0.2 gives mode 0 and
            // below 0.6 mode 1. Higher values fall through to the default.
            if (q == team && u < 0.4f) {
                OOP_clear(d);
                return OOP_addSlow(d, nullptr, 4, false, 0);
            }
            if (q == team && u < 0.9f) return OOP_addSlow(d, nullptr, 3, false, 0);
            if (q != team && u < 0.2f) {
                OOP_clear(d);
                return OOP_addSlow(d, nullptr, 0, false, 0);
            }
            if (q != team && u < 0.6f) return OOP_addSlow(d, nullptr, 1, false, 0);
        }
    }
    // Default: a player about to run off the pitch stops his list there.
    const COORD3 ahead = OopProject(v, p, 30, v.AnimMoveSpeed(p));
    // Looks 30 ticks ahead, with his speed easing towards that of his animation. After this clear,
    // the slow-down below is the first entry.
    if (ahead.x > v.HalfX() || ahead.x < -v.HalfX() || ahead.z > v.HalfZ() || ahead.z < -v.HalfZ()) OOP_clear(d);
    return OOP_addSlow(d, nullptr, 2, false, 0);
}

// Picks reactions for players with a part in the incident and returns false for those without one.
// The random tests stand last in their conditions or inside the role branches, so moving them
// would change how many numbers are drawn.
bool oop_chooseFocusPlayerReactions(std::int32_t p, OOP_REACTION_DEF* d, const OopMatchView& v) {
    const std::int32_t t = OOP_effectiveRestartType(v);
    if (t == 6 || t == 7) {
        const std::int32_t fouled = v.StoppagePlayer(), credited = v.Scorer();
        if (p == fouled) {
            OOP_clear(d);
            const bool after = v.FinalWhistle();
            return OOP_addPlainReaction(d, p == credited ? (after ? 0x2400020 : 0x2480000) : (after ? 0x2400100 : 0x2500000));
        }
        if (fouled >= 0 && v.IsGoalkeeper(p) && v.Team(p) != v.Team(fouled)) {
            OOP_clear(d);
            return OOP_addPlainReaction(d, credited == fouled ? 0x500000 : 0x480000);
        }
        return false;
    }
    if (t >= 1 && t <= 3) return OopBallOutFocus(p, d, v, t);
    const COORD3 centre{0, 0, 0};
    if (t == 10) {
        const std::int32_t keeper = v.DefendingGoalkeeper(), taker = v.PenaltyTaker();
        bool added = false;
        if (p == keeper) {
            added = OopUnit(kFocusTag, __LINE__) >= 0.6f ? OOP_addPlainReaction(d, 0x600000)
                                                          : OOP_addReaction(d, 0x820100F, &centre, 0);
        }
        // Without a defending goalkeeper, the taker and his team mate look at the centre spot.
        const COORD3 keeperAt = keeper >= 0 ? v.Position(keeper) : centre;
        // The append must stand before "|| added"; the other way round, it would be skipped
        // whenever an entry had already been added.
        if (p == taker) added = OOP_addReaction(d, 0x820001F, &keeperAt, 0) || added;
        if (taker >= 0 && p == v.NearestTeamMate(taker) && OopGroundDistance2(v.Position(p), v.Position(taker)) < 480.0f * 480.0f)
            added = (OopUnit(kFocusTag, __LINE__) >= 0.6f ? OOP_addPlainReaction(d, 0x600000)
                                                         : OOP_addReaction(d, 0x820000F, &keeperAt, 0)) || added;
        return added;
    }
    if (t == 11) {
        const std::int32_t keeper = v.DefendingGoalkeeper();
        if (p == keeper) {
            const COORD3 at = v.Position(p);
            COORD3 look = centre;
            // One time in four he looks at a point 48 units beyond a sideline, level with himself:
            // the -x side when his z is 0 or less, the +x side otherwise.
            if (OopNext(kFocusTag, __LINE__) % 4u == 0) look = COORD3{at.z <= 0.0f ? -(v.HalfX() + 48.0f) : v.HalfX() + 48.0f, 0, at.z};
            return OOP_addReaction(d, 0x820100F, &look, 0);
        }
        if (keeper >= 0 && v.IsGoalkeeper(p) && v.Team(p) != v.Team(keeper)) {
            OOP_clear(d);
            // A move to his own position at speed 0 keeps the goalkeeper at the other end in
            // place, with the celebrate mark set.
            return OOP_addMove(d, v.Position(p), 2, 0.0f, true, 0);
        }
        // The number is drawn only for the attacking team, and the last two tests run only if it
        // is below 0.4.
        if (v.Team(p) == v.AttackingTeam() && OopUnit(kFocusTag, __LINE__) < 0.4f && v.AppealAhead(p) &&
            MATH_abs(v.Position(p).z - v.OffsideLine(v.Team(p))) <= 480.0f) {
            OOP_clear(d);
            // Half of them wait between 10 and 30 ticks first, so that the appeals do not all
            // start together.
            if (OopUnit(kFocusTag, __LINE__) < 0.5f) OOP_addWait(d, SSRand::NextInRange(10, 30, kFocusTag, __LINE__));
            return OOP_addReaction(d, 0x800000, &centre, 0);
        }
        return false;
    }
    if (t == 13) {
        if (v.PracticeMode() >= 11) return false;
        const std::int32_t own = v.OwnGoalPlayer();
        const std::int32_t s = own >= 0 ? own : v.Scorer();
        if (p != s) return false;
        if (own >= 0) {
            OOP_clear(d);
            return OOP_addPlainReaction(d, 0x420100);
        }
        // The scorer runs towards the nearer-turning corner of his end.
        const COORD3 at = v.Position(p);
        // Starts from the corner nearest to him, 144 units inside both lines. The test below
        // switches to the other side of the same end if that needs less of a turn: a scorer at x =
        // 500 running towards -x gets the -x corner.
        float x = v.HalfX() - 144.0f, z = v.HalfZ() - 144.0f;
        if (at.x < 0) x = -x;
        if (at.z < 0) z = -z;
        const auto turn = [&](float px) {
            return MATH_absWrappedTurns(MATH_atan2Turns(px - at.x, z - at.z) - v.MoveDirection(p));
        };
        if (turn(-x) < turn(x)) x = -x;
        bool celebrate = OopUnit(kFocusTag, __LINE__) < 0.9f;
        // Four in ten aim halfway between the middle and the corner and always celebrate; a fifth
        // of those also have z cut to a tenth, close to the halfway line. With HalfX 1600, x goes
        // from 1456 to 728.
        if (OopUnit(kFocusTag, __LINE__) < 0.4f) {
            x *= 0.5f;
            celebrate = true;
            if (OopUnit(kFocusTag, __LINE__) < 0.2f) z *= 0.1f;
        }
        OOP_clear(d);
        const COORD3 corner{x, 0, z};
        // Each test draws anew, so the shares are 40% at speed 8.75, 18% at 4.5 for 100 ticks and
        // 42% at 6.0 for 80 ticks.
        if (OopUnit(kFocusTag, __LINE__) >= 0.6f) OOP_addMove(d, corner, 1, 8.75f, celebrate, 0);
        else if (OopUnit(kFocusTag, __LINE__) >= 0.7f) OOP_addMove(d, corner, 1, 4.5f, celebrate, 100);
        else OOP_addMove(d, corner, 1, 6.0f, celebrate, 80);
        return OOP_addPlainReaction(d, 0x400020);
    }
    return false;
}
