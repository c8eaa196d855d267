// The catalogue's handles, posts, setters and raisers with the
// resolve-and-retry rule.
#include "engine/audio/catalogue.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/format/abkformat.h"

namespace {

QormHandle g_events[AUDIO_EVENT_COUNT];
QormHandle g_classes[AUDIO_CLASS_COUNT];
QormHandle g_variables[AUDIO_VARIABLE_COUNT];

QormName NameOf(const AudioMsgEntry& e) { return QormName{e.name, ABK_CATALOGUE_MODULE, e.nameId}; }

void Clamp(const AudioMsgEntry& e, const std::int32_t* args, int n, std::int32_t out[AUDIOMSG_WORDS]) {
  std::fill(out, out + AUDIOMSG_WORDS, 0);
  for (int i = 0; i < e.argCount && i < 4; ++i) {
    const std::int32_t v = args && i < n ? args[i] : 0;
    out[i] = std::clamp(v, e.min[i], e.max[i]);
  }
}

}  // namespace

AudioRequest* AUDIOMSG_alloc() {
  auto* r = static_cast<AudioRequest*>(QORM_alloc(sizeof(AudioRequest)));
  if (r) std::memset(r, 0, sizeof *r);
  return r;
}

AudioRequest* AUDIOMSG_post(AudioClass c, AudioRequest* record, const std::int32_t* args, int n) {
  if (!record || c < 0 || c >= AUDIO_CLASS_COUNT) return record;
  const AudioMsgEntry& e = kAudioClasses[c];
  Clamp(e, args, n, record->args);
  record->instance = nullptr;
  QormHandle* h = &g_classes[c];
  if (QORM_createInstance(h, record->args, &record->instance) < 0) {
    QORM_resolveClass(h, NameOf(e));
    QORM_createInstance(h, record->args, &record->instance);
  }
  return record;
}

void AUDIOMSG_release(AudioRequest* record) {
  if (!record) return;
  if (record->instance) QORM_releaseInstance(record->instance);
  record->instance = nullptr;
  QORM_free(record);
}

bool AUDIOMSG_postOnce(AudioClass c, const std::int32_t* args, int n) {
  AudioRequest* r = AUDIOMSG_alloc();
  if (!r) return false;
  AUDIOMSG_post(c, r, args, n);
  const bool made = r->instance != nullptr;
  AUDIOMSG_release(r);
  return made;
}

int AUDIOMSG_set(AudioVariable v, std::int32_t value) {
  if (v < 0 || v >= AUDIO_VARIABLE_COUNT) return QORM_ERR_NOTFOUND;
  const AudioMsgEntry& e = kAudioVariables[v];
  const std::int32_t clamped = std::clamp(value, e.min[0], e.max[0]);
  QormHandle* h = &g_variables[v];
  const int r = QORM_setVariable(h, &clamped);
  if (r >= 0) return r;
  QORM_resolveVariable(h, NameOf(e));
  return QORM_setVariable(h, &clamped);
}

int AUDIOMSG_raise(AudioEvent ev, const std::int32_t* args, int n) {
  if (ev < 0 || ev >= AUDIO_EVENT_COUNT) return QORM_ERR_NOTFOUND;
  const AudioMsgEntry& e = kAudioEvents[ev];
  std::int32_t payload[AUDIOMSG_WORDS];
  Clamp(e, args, n, payload);
  QormHandle* h = &g_events[ev];
  const int r = QORM_raiseEvent(h, payload);
  if (r >= 0) return r;
  QORM_resolveEvent(h, NameOf(e));
  return QORM_raiseEvent(h, payload);
}

int AUDIO_resolveAllMessages() {
  int result = 0;
  for (int i = 0; i < AUDIO_EVENT_COUNT; ++i) result |= QORM_resolveEvent(&g_events[i], NameOf(kAudioEvents[i]));
  for (int i = 0; i < AUDIO_CLASS_COUNT; ++i) result |= QORM_resolveClass(&g_classes[i], NameOf(kAudioClasses[i]));
  for (int i = 0; i < AUDIO_VARIABLE_COUNT; ++i)
    result |= QORM_resolveVariable(&g_variables[i], NameOf(kAudioVariables[i]));
  return result;
}

QormHandle* AUDIOMSG_eventHandle(AudioEvent e) { return &g_events[e]; }
QormHandle* AUDIOMSG_classHandle(AudioClass c) { return &g_classes[c]; }
QormHandle* AUDIOMSG_variableHandle(AudioVariable v) { return &g_variables[v]; }

void AUDIOMSG_resetHandles() {
  for (auto& h : g_events) h = QormHandle{};
  for (auto& h : g_classes) h = QormHandle{};
  for (auto& h : g_variables) h = QormHandle{};
}
