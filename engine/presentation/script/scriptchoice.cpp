// Script choice and script paths.
#include "engine/presentation/script/scriptchoice.h"

#include "engine/presentation/script/scriptrecent.h"
#include "engine/platform/util/rand.h"

namespace {

// Picks a script descriptor and flattens its decision tree into a list of leaf items that fits the
// match. _CHOREO_chooseUnusedScript finds the descriptor; BuildPaths then walks the tree, and
// BuildPath resolves each selector by its kind, from the match view, the ScriptState or a random
// draw. Kinds 12 and 14 get their values from the situation tables at the end. Draws advance the
// shared PRES_SEQUENCE, so adding, skipping or reordering one shifts the choices after it. Kind 2
// also keeps used marks in the tree and in ScriptRecent, which carry over from one walk to the
// next.
const ScriptMatchView g_defaultView;
// V() dereferences this without a test, so it must not be null; SCRIPT_setMatchView puts the
// default view back when given null. The view is not owned and has to stay alive while installed.
const ScriptMatchView* g_view = &g_defaultView;
// Set when WeightedNoRepeat uses up the last unused shot of a selector, and cleared only by kind 5
// before it walks its child.
bool g_lastFresh = false;

constexpr const char* kBuildPathTag = "ScriptItem::BuildPath";

// Both arguments are ignored: the tag and line only name the place of the draw and do not affect
// the result.
std::uint32_t PathDraw(const char*, int) { return PRES_next(PRES_SEQUENCE); }

const ScriptMatchView& V() { return *g_view; }
std::int32_t S() { return V().ScriptSide() & 1; }
std::int32_t O() { return 1 - S(); }
std::int32_t ES() { return V().Emotion(S()); }
std::int32_t IS() { return V().Intensity(S()); }
bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }
// The other side leads by exactly one.
bool OLeadsByOne() { return V().Score(O()) - V().Score(S()) == 1; }

// The scorer's team; for an own goal the team of the player who scored it
// (the scorer record names him either way).
std::int32_t ScorerTeam() {
    const std::int32_t s = V().Scorer();
    // Without a scorer the home side stands in, so callers can use the result as a side index.
    return s < 0 ? 0 : V().TeamOf(s) & 1;
}

// The (Next mod k)-th child that passes the test; null when none does (and
// then nothing is drawn).
template <class Test>
ScriptItem* RandomAmong(ScriptItem* item, Test test) {
    // The test runs over the children twice and must answer the same both times, so it must not
    // draw. With three passing children and a draw of 7, pick is 7 % 3 = 1 and the second passing
    // child is returned.
    std::int32_t k = 0;
    for (std::int32_t i = 0; i < item->childCount; ++i)
        if (test(item->children[i])) ++k;
    if (k < 1) return nullptr;
    std::int32_t pick = std::int32_t(PathDraw(kBuildPathTag, __LINE__) % std::uint32_t(k));
    for (std::int32_t i = 0; i < item->childCount; ++i)
        if (test(item->children[i]) && pick-- == 0) return item->children[i];
    return nullptr;
}

ScriptItem* FirstWithValue(ScriptItem* item, std::int32_t value) {
    for (std::int32_t i = 0; i < item->childCount; ++i)
        if (item->children[i]->Value() == value) return item->children[i];
    return nullptr;
}

ScriptItem* LastWithValue(ScriptItem* item, std::int32_t value) {
    for (std::int32_t i = item->childCount - 1; i >= 0; --i)
        if (item->children[i]->Value() == value) return item->children[i];
    return nullptr;
}

bool ShotInPath(std::int16_t index, ScriptItem* const* path, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        if (path[i]->shot && path[i]->ShotIndex() == index) return true;
    return false;
}

// Weighted pick over the children that pass the test: r = Next mod max(total, 1).
template <class Test>
ScriptItem* WeightedPick(ScriptItem* item, std::int32_t total, Test test) {
    // total has to be the sum of the values of the children that pass the test. Values 2, 3 and 5
    // with a draw of 14 give r = 4: the first child takes off 2, and 2 < 3 picks the second. The
    // draw is taken even if no child passes.
    std::int32_t r = std::int32_t(PathDraw(kBuildPathTag, __LINE__) % std::uint32_t(total > 0 ? total : 1));
    for (std::int32_t i = 0; i < item->childCount; ++i) {
        ScriptItem* c = item->children[i];
        if (!test(c)) continue;
        if (r < c->Value()) return c;
        r -= c->Value();
    }
    return nullptr;
}

// Weighted pick that avoids shots already shown. A negative shot index in the tree marks a used
// shot, and ScriptRecent holds used shots outside it; a shot found there gets its mark here.
// Children that are not shots stay eligible throughout.
ScriptItem* WeightedNoRepeat(ScriptItem* item) {
    if (V().OnlineMatch()) {
        // Online peers may have played different scripts before: no marks and
        // no recent list, only the weights.
        std::int32_t total = 0;
        for (std::int32_t i = 0; i < item->childCount; ++i)
            if (item->children[i]->shot) total += item->children[i]->Value();
        if (total < 1) total = 1;
        return WeightedPick(item, total, [](ScriptItem*) { return true; });
    }
    std::int32_t total = 0, shots = 0, available = 0;
    for (std::int32_t i = 0; i < item->childCount; ++i) {
        ScriptItem* c = item->children[i];
        if (!c->shot) {
            total += c->Value();
            continue;
        }
        ++shots;
        if (c->ShotIndex() < 0) continue;
        if (ScriptRecent::Contains(c->ShotIndex())) {
            c->SetShotIndex(std::int16_t(-c->ShotIndex()));
            continue;
        }
        total += c->Value();
        ++available;
    }
    // With each shot used up, the round starts over: marks are lifted, the shots leave the recent
    // list, and the total is rebuilt because it held only the other children.
    if (available == 0 && shots > 0) {
        total = 0;
        for (std::int32_t i = 0; i < item->childCount; ++i) {
            ScriptItem* c = item->children[i];
            // The sign is restored first, as the recent list works with the positive index.
            if (c->shot && c->ShotIndex() < 0) c->SetShotIndex(std::int16_t(-c->ShotIndex()));
            if (c->shot) ScriptRecent::Remove(c->ShotIndex());
            total += c->Value();
        }
    }
    // Skips the same children that were left out of the total, so r cannot run past the last
    // weight.
    ScriptItem* chosen = WeightedPick(item, total, [](ScriptItem* c) { return !(c->shot && c->ShotIndex() < 0); });
    if (chosen && chosen->shot) {
        const std::int16_t index = chosen->ShotIndex();
        // The chosen item goes into the path with its index already negated, so a reader of the
        // path meets the negative value.
        chosen->SetShotIndex(std::int16_t(-index));
        ScriptRecent::MarkUsed(index);
        // available was counted before this pick, so 1 means no unused shot is left now. After a
        // restart it is still 0 and the flag stays as it was.
        if (available == 1) g_lastFresh = true;
    }
    return chosen;
}

}  // namespace

void SCRIPT_setMatchView(const ScriptMatchView* view) { g_view = view ? view : &g_defaultView; }
const ScriptMatchView& SCRIPT_matchView() { return *g_view; }

// Two passes over the table: the first finds the lowest use count among the matches, the second
// collects those that have it. The count is not raised here. A null out turns the call into a
// plain test for a match and takes no draw.
bool _CHOREO_chooseUnusedScript(std::int32_t situation, std::int32_t key, ScriptDescriptor** out) {
    const std::int32_t count = ScriptTable::Count();
    if (count == 0) return false;
    std::int32_t least = 0;
    bool any = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const ScriptDescriptor* d = ScriptTable::GetDescriptor(i);
        if (d->situation != situation || d->key != key) continue;
        if (!any || d->useCount < least) least = d->useCount;
        any = true;
    }
    if (!any) return false;
    ScriptDescriptor* candidates[kScriptChoiceCandidates];
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < count && n < kScriptChoiceCandidates; ++i) {
        ScriptDescriptor* d = ScriptTable::GetDescriptor(i);
        if (d->situation == situation && d->key == key && d->useCount == least) candidates[n++] = d;
    }
    // n is at least 1, because the first pass found a descriptor with this very count.
    if (out) *out = candidates[PRES_next(PRES_SEQUENCE) % std::uint32_t(n)];
    return true;
}

namespace ScriptPaths {

bool LastFresh() { return g_lastFresh; }

std::int32_t BuildPaths(ScriptTree* tree, const ScriptState& state) {
    if (!tree) return 0;
    tree->pathCount = 0;
    // The path and its count are shared by the top items, so kind 3 also sees shots that earlier
    // items added.
    for (std::int32_t i = 0; i < tree->topCount; ++i) BuildPath(tree->top[i], tree->path, tree->pathCount, state);
    return tree->pathCount;
}

// Kinds that pick one child set next and the loop goes down to it; kinds that can play several
// recurse and return. Only items that are not selectors are appended, in the order the walk
// reaches them.
void BuildPath(ScriptItem* item, ScriptItem** path, std::int32_t& count, const ScriptState& st) {
    const ScriptMatchView& v = V();
    const auto nonZero = [](ScriptItem* c) { return c->Value() != 0; };
    const auto zero = [](ScriptItem* c) { return c->Value() == 0; };
    while (item && item->IsSelector()) {
        ScriptItem* next = nullptr;
        switch (item->kind) {
            case 0:
                for (std::int32_t i = 0; i < item->childCount; ++i) BuildPath(item->children[i], path, count, st);
                return;
            case 1: {
                ScriptItem* order[kScriptShuffleChildren];
                const std::int32_t n = item->childCount < kScriptShuffleChildren ? item->childCount : kScriptShuffleChildren;
                for (std::int32_t j = 0; j < n; ++j) {
                    // Child j is inserted at a random place among the j + 1 places so far. For A,
                    // B, C with draws 4, 7 and 1 the places are 0, 1 and 1, giving A, C, B. The
                    // first draw cannot change anything but still advances the sequence.
                    const std::int32_t at = std::int32_t(PathDraw(kBuildPathTag, __LINE__) % std::uint32_t(j + 1));
                    for (std::int32_t k = j; k > at; --k) order[k] = order[k - 1];
                    order[at] = item->children[j];
                }
                for (std::int32_t j = 0; j < n; ++j) BuildPath(order[j], path, count, st);
                for (std::int32_t j = n; j < item->childCount; ++j) BuildPath(item->children[j], path, count, st);
                return;
            }
            case 2: next = WeightedNoRepeat(item); break;
            case 3: {
                // Unlike kind 2 this leaves no marks: a shot is barred only while the current path
                // holds it.
                const auto allowed = [&](ScriptItem* c) { return !(c->shot && ShotInPath(c->ShotIndex(), path, count)); };
                std::int32_t total = 0;
                for (std::int32_t i = 0; i < item->childCount; ++i)
                    if (allowed(item->children[i])) total += item->children[i]->Value();
                next = WeightedPick(item, total < 1 ? 1 : total, allowed);
                break;
            }
            case 4:
                // Practice modes 1 to 9 drop this selector altogether, without falling back to the
                // value 0 child.
                if (InRange(v.PracticeMode(), 1, 9)) return;
                next = FirstWithValue(item, v.Stadium());
                if (!next) next = LastWithValue(item, 0);
                break;
            case 5: {
                const std::int32_t f = st.focusPlayer;
                if (f < 0) return;
                const std::int32_t t = v.TeamOf(f) & 1;
                const std::int32_t lead = v.Score(t) - v.Score(1 - t);
                // The player gets his own child only with three goals, with the previous goal, or
                // with his team one ahead; otherwise id is 0, the general child. At 3-1 with two
                // goals and no previous goal, id is 0.
                const std::int32_t id = v.GoalsOf(f) == 3 || v.ScoredPreviousGoal(f) || lead == 1 ? f : 0;
                const bool recent = st.situation == 5 && ScriptRecent::ContainsPlayer(id);
                ScriptItem* taken = recent ? nullptr : FirstWithValue(item, id);
                if (!taken) taken = FirstWithValue(item, 0);
                if (!taken) return;
                // Cleared so that after the walk the flag tells whether this child has just used
                // up its last unused shot.
                g_lastFresh = false;
                BuildPath(taken, path, count, st);
                // Only a child of the player's own counts, not the general one. He is listed once
                // its shots are used up, or at once if it is a kind 0 selector, which plays its
                // children together. The recent test above then reads that list.
                if (st.situation == 5 && taken->Value() != 0 &&
                    (g_lastFresh || (taken->IsSelector() && taken->kind == 0)))
                    ScriptRecent::TouchPlayer(id);
                return;
            }
            case 6: next = st.night ? RandomAmong(item, nonZero) : RandomAmong(item, zero); break;
            case 7: {
                // Without a focus player the side ahead decides, and a level score counts as home.
                const bool home = st.focusPlayer >= 0 ? (v.TeamOf(st.focusPlayer) & 1) == 0 : !(v.Score(0) < v.Score(1));
                next = home ? RandomAmong(item, zero) : RandomAmong(item, nonZero);
                break;
            }
            case 8: {
                // Without a focus player there is no team to compare: nothing.
                if (st.playerOfMatch < 0 || st.focusPlayer < 0) return;
                const std::int32_t t = v.TeamOf(st.focusPlayer) & 1;
                // playerOfMatch is only tested for being there; the choice rests on the focus
                // player's team, and a level score counts as not leading.
                next = v.Score(t) > v.Score(1 - t) ? RandomAmong(item, nonZero) : RandomAmong(item, zero);
                break;
            }
            case 9: {
                bool flag = st.focusPlayer >= 0 && v.PreferenceFlag(st.focusPlayer);
                // In situation 8 a restart spot with positive z swaps the two groups of children.
                if (st.situation == 8 && v.RestartSpotZ() > 0.0f) flag = !flag;
                next = flag ? RandomAmong(item, zero) : RandomAmong(item, nonZero);
                break;
            }
            case 10: next = FirstWithValue(item, v.Intensity(0)); break;
            case 11: next = FirstWithValue(item, v.Intensity(1)); break;
            case 12: next = FirstWithValue(item, Kind12Value(st)); break;
            case 13: {
                const bool soon = st.focusPlayer >= 0 && v.ActionSoon(st.focusPlayer);
                // Children with value 0 or below stand for no action soon.
                ScriptItem* c = RandomAmong(item, [soon](ScriptItem* x) { return (x->Value() > 0) == soon; });
                if (c) BuildPath(c, path, count, st);
                return;
            }
            case 14: {
                // Asked once, before the loop: Kind14Value may draw, and asking per child could
                // give a different answer each time.
                const std::int32_t want = Kind14Value(st);
                for (std::int32_t i = 0; i < item->childCount; ++i)
                    if (item->children[i]->Value() == want) BuildPath(item->children[i], path, count, st);
                return;
            }
            case 15: {
                const std::int32_t want = v.PerSideValue(S());
                for (std::int32_t i = 0; i < item->childCount; ++i)
                    if (item->children[i]->Value() == want) BuildPath(item->children[i], path, count, st);
                return;
            }
            case 16: {
                const std::int32_t p = v.FeaturedPlayer();
                std::int32_t f = 2;
                if (p >= 0 && v.Injured(p)) {
                    f = 4;
                } else if (v.Period() == 0) {
                    const std::int32_t t = p >= 0 ? v.TeamOf(p) & 1 : 0;
                    // A player whose latest goal was an own goal counts as not having scored,
                    // whatever GoalsOf says.
                    const bool noGoal = p < 0 || v.GoalsOf(p) == 0 || (v.Scorer() == p && v.OwnGoal());
                    // In period 0 the value is 1 only if he has no goal and his team is not
                    // leading. At 0-0 a scoreless player gives 1; at 1-0 for his team he gives 2.
                    f = noGoal && !(v.Score(1 - t) < v.Score(t)) ? 1 : 2;
                } else {
                    f = p >= 0 && v.Fitness(p) < 0.5f ? 3 : 2;
                }
                for (std::int32_t i = 0; i < item->childCount; ++i)
                    if (item->children[i]->Value() == f) BuildPath(item->children[i], path, count, st);
                return;
            }
            case 17:
                next = FirstWithValue(item, st.focusPlayer >= 0 ? v.GoalsOf(st.focusPlayer) : 0);
                if (!next) next = FirstWithValue(item, 0);
                break;
            case 18: {
                const std::uint32_t flags = v.MatchFlags();
                const auto eligible = [flags](ScriptItem* c) {
                    const std::int32_t x = c->Value();
                    if (x > 0) return (flags & std::uint32_t(x)) != 0;
                    // A negative value asks for bits to be clear: -5 becomes the mask 4, so flags
                    // 3 pass and flags 4 do not. A positive value needs just one shared bit, so 6
                    // passes with flags 4.
                    if (x < 0) return (flags & ~std::uint32_t(x)) == 0;
                    return false;
                };
                next = RandomAmong(item, eligible);
                if (!next) next = LastWithValue(item, 0);
                break;
            }
            default: return;
        }
        // No matching child means the selector adds nothing; the rest of the path is still built.
        if (!next) return;
        item = next;
    }
    // Leaves beyond the room in the path are dropped, though the draws and used marks made on the
    // way to them remain.
    if (item && count < kScriptPathMax) path[count++] = item;
}

std::int32_t GetIntenseCloseMiss() {
    const std::int32_t e = ES(), i = IS();
    if (e == 0) return 0;
    // Emotion 5 and 6 are settled by a coin toss before the shooting flag or the intensity is
    // looked at.
    if (e == 5 || e == 6) return (PathDraw("ScriptItem::GetIntenseCloseMiss", __LINE__) & 1u) ? 0 : 4;
    if (V().ShootingFlag(S())) return 1;
    if (i == 3 || i == 4) return 2;
    if (i == 1 || i == 2) return 3;
    return 0;
}

// Makes its own draws, apart from GetIntenseCloseMiss, so in situation 12 the two values can come
// out independently. The emotion ranges do not overlap, so at most one draw is taken.
std::int32_t GetChemistryCloseMiss() {
    const char* tag = "ScriptItem::GetChemistryCloseMiss";
    const std::int32_t e = ES(), i = IS();
    if (InRange(e, 1, 4) && V().ShootingFlag(S())) return 1;
    if (InRange(e, 1, 4) && InRange(i, 3, 4) && (PathDraw(tag, __LINE__) & 1u) == 0) return 1;
    if ((e == 5 || e == 6) && (PathDraw(tag, __LINE__) & 1u) == 0) return 1;
    return 0;
}

std::int32_t GetIntenseCornerThrowIn() {
    const char* tag = "ScriptItem::GetIntenseCornerThrowIn";
    std::int32_t e = ES();
    const std::int32_t i = IS();
    std::int32_t value = 1;
    if (e == 5) {
        if (PathDraw(tag, __LINE__) & 1u) return 1;
        // An even draw lets emotion 5 go on as 4; emotion 6 gets through only one time in four.
        // Emotion 0 and 1 end at value 1 without a draw.
        e = 4;
    } else if (e == 6) {
        if (PathDraw(tag, __LINE__) % 4u != 0) return 1;
        e = 4;
    }
    if (InRange(e, 2, 4)) {
        if (InRange(i, 0, 2) && (PathDraw(tag, __LINE__) & 1u) == 0) value = 3;
        // The score is tested before the draw, so a leading side takes none. Emotion 6, intensity
        // 3 and a level score with draws 8 and 2 go on as emotion 4 and return 2.
        if (InRange(i, 3, 4) && V().Score(S()) <= V().Score(O()) && (PathDraw(tag, __LINE__) & 1u) == 0) return 2;
    }
    return value;
}

std::int32_t GetPenaltyValue(std::int32_t key) {
    const std::int32_t e = ES(), i = IS();
    if (key == 0) {
        if (e == 0 || e == 6) return 2;
        if (e == 1 || e == 5) return 3;
        return 4;
    }
    if (key != 1) return 0;
    // p is 0 in penalty state 2 and 1 otherwise, and shifts the values below.
    const std::int32_t p = V().PenaltyState() != 2 ? 1 : 0;
    const bool close = V().Score(S()) == V().Score(O()) || OLeadsByOne();
    std::int32_t r = -1;
    if (e == 0) r = p + 1;
    if (e == 4 && close) r = p + 2;
    // Later tests overwrite earlier ones, so their order counts. In penalty state 2 with emotion
    // 4, intensity 1 and a level score, r is first 2 and then 1.
    if ((InRange(e, 1, 2) || e == 4 || e == 5) && InRange(i, 1, 2)) r = 2 * p + 1;
    if (e == 6) r = 2 * p + 1;
    const bool behind = V().Score(S()) < V().Score(O());
    // High intensity overrides r. Emotion 2 and 4 qualify at any score, 1 only when behind and 5
    // only when not behind. Emotion 3 meets none of the tests and ends at 3.
    if (InRange(i, 3, 4) && (((e == 1 || e == 2 || e == 4) && behind) || ((e == 2 || e == 4 || e == 5) && !behind)))
        return 4;
    return r != -1 ? r : 3;
}

std::int32_t GetPenaltyFlag(std::int32_t key) {
    if (key != 1) return 0;
    const std::int32_t e = ES(), i = IS();
    const bool p2 = V().PenaltyState() == 2;
    const bool mid = (e == 1 || e == 2 || e == 4 || e == 5) && InRange(i, 1, 2);
    if (!p2 && e == 0) return 1;
    if (!p2 && (mid || e == 6)) return 1;
    // Holds in penalty state 2 as well: emotion 5 with intensity 4 at a level score gives 1 either
    // way.
    if (InRange(i, 3, 4) && (e == 2 || e == 4 || e == 5) && V().Score(O()) <= V().Score(S())) return 1;
    return 0;
}

// May draw, and in situations 8 and 10 may queue a sequence, so one call per selector is the rule:
// a second call would advance the generator again and could queue again.
std::int32_t Kind12Value(const ScriptState& st) {
    const ScriptMatchView& v = V();
    const std::int32_t e = ES(), i = IS();
    switch (st.situation) {
        case 1:
        case 2:
        case 4: return e > 3 ? 2 : e < 3 ? 0 : 1;
        case 5: {
            if (st.key == 2) return v.Minute() < 86 ? 3 : 4;
            // Read from the scorer's team, not the script side, which the other situations start
            // from.
            const std::int32_t es = v.Emotion(ScorerTeam());
            if (es <= 1) return 1;
            if (es <= 3) return 2;
            if (es <= 5) return 3;
            return 4;
        }
        case 6: return GetPenaltyValue(st.key);
        case 8:
        case 10: {
            const std::int32_t r = GetIntenseCornerThrowIn();
            if (r == 1) v.QueueIntenseCornerSequence();
            return r;
        }
        case 9:
            if (InRange(e, 3, 4) && InRange(i, 3, 4)) return 4;
            if ((e == 2 || e == 5) && InRange(i, 3, 4)) return 3;
            if ((e <= 1 || e == 6) && i <= 2) return 2;
            return 0;
        case 11:
            if (v.RestartType() == 11) {
                // The intensity table stops at 4 here; a higher level has no
                // draw and gives 0 on every peer.
                if (i > 4) return 0;
                // The chance grows with the intensity: one in five at 0, one in two at 3, certain
                // at 4, where the draw is still taken.
                return PathDraw(kBuildPathTag, __LINE__) % std::uint32_t(5 - i) == 0 ? 1 : 0;
            }
            if (st.key == 1) {
                if (e == 0 || e == 6) return 2;
                // Value 4 needs a late or important match and a score that is level or has the
                // other side one ahead. Minute 85 at 1-1 gives 4; with the script side leading 2-1
                // it gives 3.
                const bool early = v.Minute() <= 80 && v.MatchImportance() != 2;
                const bool open = v.Score(S()) != v.Score(O()) && !OLeadsByOne();
                return early || open ? 3 : 4;
            }
            if (i == 4) return InRange(e, 1, 3) ? 3 : InRange(e, 4, 5) ? 2 : 0;
            if (i == 3) return e == 0 || e == 5 || e == 6 ? 0 : 4;
            return 0;
        case 12: return GetIntenseCloseMiss();
        case 13:
            if (i == 1 || i == 2) return InRange(e, 1, 2) ? 3 : InRange(e, 3, 4) ? 4 : 0;
            return 0;
        case 14: {
            if (e == 5 || e == 6) return 4;
            const std::int32_t eo = v.Emotion(O());
            const bool level = v.Score(S()) == v.Score(O()) || OLeadsByOne();
            // Kind14Value returns 0 in situation 14 under exactly this condition, so the two
            // places have to change together.
            if (InRange(eo, 3, 5) && level && v.Bench(O()) > 0 && v.Minute() > 75) return 4;
            if (InRange(e, 2, 4)) return InRange(i, 3, 4) && (PathDraw(kBuildPathTag, __LINE__) & 1u) == 0 ? 2 : 3;
            return 3;
        }
        default: return i;
    }
}

std::int32_t Kind14Value(const ScriptState& st) {
    const ScriptMatchView& v = V();
    const std::int32_t e = ES(), i = IS();
    switch (st.situation) {
        case 1:
        case 2:
        case 4: {
            const std::int32_t eo = v.Emotion(O());
            return eo > 3 ? 1 : eo == 3 ? 2 : 0;
        }
        case 5: {
            const std::int32_t t = ScorerTeam(), u = 1 - t;
            if (st.key != 2) {
                // The third goal counts only while the scorer's team is at emotion 6; otherwise
                // the bench value of that team decides.
                if (v.Emotion(t) == 6 && v.Scorer() >= 0 && v.GoalsOf(v.Scorer()) == 3) return 2;
                return v.Bench(t) > 0 ? 1 : 0;
            }
            const bool uLeadsByOne = v.Score(u) - v.Score(t) == 1;
            // Both a and b must hold for 0. Minute 80 with the other team at emotion 0 gives 0,
            // while minute 90 at a level score with both bench values above 0 fails a and gives 1.
            const bool a = v.Minute() < 86 || (v.Score(u) != v.Score(t) && !uLeadsByOne) || (v.Bench(u) < 1 && v.Bench(t) > 0);
            const bool b = v.Minute() > 85 || v.Emotion(u) == 0 || v.Emotion(u) == 1;
            return a && b ? 0 : 1;
        }
        case 6: return GetPenaltyFlag(st.key);
        case 12: return GetChemistryCloseMiss();
        case 13:
            // Outside intensity 1 and 2 the value is 1 without a draw. Within it, a draw is taken
            // only for emotion 1 to 4 when both sides have a bench value above 0.
            if (i != 1 && i != 2) return 1;
            if (InRange(e, 1, 4))
                return v.Bench(S()) >= 1 && (v.Bench(O()) < 1 || (PathDraw(kBuildPathTag, __LINE__) & 1u)) ? 1 : 0;
            return 1;
        case 14: {
            const std::int32_t eo = v.Emotion(O());
            // The reverse of the late match test in Kind12Value: minute 76 at a level score with a
            // bench value above 0 gives 0, and minute 75 gives 1.
            if (InRange(eo, 3, 5))
                return (v.Score(S()) != v.Score(O()) && !OLeadsByOne()) || v.Bench(O()) < 1 || v.Minute() < 76 ? 1 : 0;
            return 1;
        }
        default: return 0;
    }
}

}  // namespace ScriptPaths
