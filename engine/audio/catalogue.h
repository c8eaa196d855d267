#pragma once
// The audio message catalogue's posters: the engine's handle of each of the
// 188 entries, resolved lazily by name (and once more when a call fails),
// the class posts with their arguments clamped into range, the variable
// setters and the event raisers.
#include <cstdint>

#include "engine/audio/format/catalogue.h"
#include "engine/audio/qorm.h"

// A post's record: the created instance (null when the post failed), then
// the argument words. Every record holds this many words, zero beyond the
// class's own, so that a module reading more parameters reads zeros.
constexpr int AUDIOMSG_WORDS = 16;
struct AudioRequest {
  QormInstance* instance;
  std::int32_t args[AUDIOMSG_WORDS];
};

// A zeroed record from the message system's allocator; null when it fails.
AudioRequest* AUDIOMSG_alloc();
// Fills the record with the clamped arguments (n of them; missing ones are
// 0) and creates the class instance. Returns the record.
AudioRequest* AUDIOMSG_post(AudioClass c, AudioRequest* record, const std::int32_t* args, int n);
// Releases the record's instance (when there is one) and frees the record.
void AUDIOMSG_release(AudioRequest* record);
// A one-shot post: allocate, post, release, free. False when nothing was
// created.
bool AUDIOMSG_postOnce(AudioClass c, const std::int32_t* args, int n);
// The Qorm status of the set or raise (the retry's, when the first failed).
int AUDIOMSG_set(AudioVariable v, std::int32_t value);
int AUDIOMSG_raise(AudioEvent e, const std::int32_t* args, int n);
// Resolves every handle in table order; the OR of the 188 results.
int AUDIO_resolveAllMessages();

QormHandle* AUDIOMSG_eventHandle(AudioEvent e);
QormHandle* AUDIOMSG_classHandle(AudioClass c);
QormHandle* AUDIOMSG_variableHandle(AudioVariable v);
// Back to (null, -3), as when the engine is loaded (tests).
void AUDIOMSG_resetHandles();
