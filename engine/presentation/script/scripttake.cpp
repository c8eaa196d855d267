// Reading a shot's take out of its pack's animation bank.
#include "engine/presentation/script/scripttake.h"

#include <cstring>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"

namespace {

// Turns three sequences of a bank into a ScriptTake. The name lookup only finds the sequences and
// hands them on; the reader then empties the take, walks the shot's list to build one entry per
// canned track from its tags, and last adds the camera and the ball. The ball step needs the
// entries finished, since it searches them for its paired track. Sequences are kept as pointers,
// not copies, so they must outlive the take.
constexpr int kTagBinding = 34, kTagSideOnly = 35, kTagActorEvent = 36, kTagCommandEvent = 37;

// The raw block's text at an offset, cut at the key-name length and at the
// block's end; empty for a negative or outside offset.
void KeyName(const MOVERT::AnimBank& bank, std::int32_t offset, char* out) {
    out[0] = 0;
    if (offset < 0 || std::uint32_t(offset) >= bank.RawSize() || !bank.RawBlock()) return;
    const char* at = reinterpret_cast<const char*>(bank.RawBlock()) + offset;
    std::size_t n = 0;
    // Cannot underflow, as the offset was checked to lie inside the block. The buffer needs room
    // for kScriptKeyNameChars plus the ending zero.
    const std::size_t left = bank.RawSize() - std::uint32_t(offset);
    while (n < left && n < std::size_t(kScriptKeyNameChars) && at[n]) ++n;
    std::memcpy(out, at, n);
    out[n] = 0;
}

void ReadTrack(const MOVERT::AnimBank& bank, const MOVERT::CannedSequence* track, ScriptActorEntry* e, bool* sideOnly) {
    e->sequence = track;
    // The track's end offset serves as the start position: a track built with end=100,0,200 gives
    // start 100, 0, 200.
    const COORD3 at = track->GetEndOffset();
    e->start[0] = at.x;
    e->start[1] = at.y;
    e->start[2] = at.z;
    e->facing = track->GetEndFacing();
    bool bound = false;
    for (int i = 0; i < track->tagCount; ++i) {
        const MOVERT::SequenceTag& t = track->tags[i];
        switch (t.id()) {
            case kTagBinding:
                // The first binding tag wins; this break leaves the switch only, so the later tags
                // are still read.
                if (bound) break;
                bound = true;
                e->teamRule = t.I32(4);
                e->role = t.I32(8);
                KeyName(bank, t.I32(12), e->keyName);
                e->binding = t.I32(16);
                break;
            case kTagSideOnly:
                // Only ever set, so one track's non-zero value holds for the whole take and a
                // later zero cannot undo it.
                if (t.I32(4) != 0) *sideOnly = true;
                break;
            case kTagActorEvent:
                e->actorEvents.push_back({t.U16(2), t.U16(4), t.I32(6), t.I32(10)});
                break;
            case kTagCommandEvent:
                e->commandEvents.push_back({t.U16(2), t.U16(4), t.I32(6), t.I32(10), t.I32(14)});
                break;
            default: break;
        }
    }
}

}  // namespace

bool SCRIPT_readTake(const MOVERT::AnimBank& bank, const char* upperShotName, ScriptTake* take) {
    const std::string name = upperShotName ? upperShotName : "";
    return SCRIPT_readTakeOf(bank, bank.FindSequence(name), bank.FindSequence(name + "_CAMERA"),
                             bank.FindSequence(name + "_BALL"), take);
}

bool SCRIPT_readTakeOf(const MOVERT::AnimBank& bank, const MOVERT::Sequence* shot, const MOVERT::Sequence* camera,
                       const MOVERT::Sequence* ball, ScriptTake* take) {
    *take = ScriptTake{};
    // The kind check must come before the cast below.
    if (!shot || shot->GetKind() != MOVERT::kKindList) return false;
    const auto* list = static_cast<const MOVERT::SequenceList*>(shot);
    // The bound counts entries kept, so skipped members use up no place.
    for (int m = 0; m < list->memberCount && int(take->entries.size()) < kScriptActorEntries; ++m) {
        const MOVERT::Sequence* s = list->members[m];
        if (!s || s->GetKind() != MOVERT::kKindCanned) continue;
        ScriptActorEntry e;
        ReadTrack(bank, static_cast<const MOVERT::CannedSequence*>(s), &e, &take->sideOnly);
        take->entries.push_back(std::move(e));
    }
    if (camera && camera->GetKind() == MOVERT::kKindCamera) {
        take->camera = static_cast<const MOVERT::CameraSequence*>(camera);
        for (int i = 0; i < camera->tagCount; ++i) {
            const MOVERT::SequenceTag& t = camera->tags[i];
            if (t.id() == kTagCommandEvent)
                take->cameraCommands.push_back({t.U16(2), t.U16(4), t.I32(6), t.I32(10), t.I32(14)});
        }
    }
    if (ball && ball->GetKind() == MOVERT::kKindBall) {
        take->ball = static_cast<const MOVERT::BallSequence*>(ball);
        // Matched by pointer; a paired track that got no entry leaves ballCarrier at its default.
        const MOVERT::CannedSequence* paired = take->ball->GetPairedCanned();
        for (std::size_t i = 0; paired && i < take->entries.size(); ++i)
            if (take->entries[i].sequence == paired) take->ballCarrier = int(i);
    }
    // A missing camera or ball, or a list without canned tracks, still counts as success.
    return true;
}
