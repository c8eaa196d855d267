#pragma once
// The voice table: allocation in pools and stealing by priority, handles
// and groups, pitch, gain, envelopes and pan angles, the per-tick update,
// and the live parameter operations. Each voice slot feeds one mixer
// channel (mixer.h).
#include <cstdint>

struct SndStage;

// One envelope point.
struct SndEnvelopePoint {
  std::int32_t duration;  // ticks; negative = for ever
  std::int32_t level;     // 0..127
};

enum : std::uint8_t { VOICE_FREE = 0, VOICE_PLAYING = 1, VOICE_FINISHING = 2 };
// Voice flags bit: the voice sends on all buses.
constexpr std::uint8_t VOICE_FLAG_ALL_BUSES = 0x04;
// Priorities at or above this are never stolen.
constexpr int VOICE_UNSTEALABLE_PRIORITY = 101;
constexpr int VOICE_MAX_CHANNELS = 6;

struct SndVoice {
  std::int32_t handle;  // -1 on a secondary channel slot
  std::int16_t channelSlots[VOICE_MAX_CHANNELS];  // [0] is the master itself; -1 unused
  std::int16_t soundIndex, bankSlot;  // bank slot -1 for stream voices
  std::int32_t length;                // frames
  std::int32_t loopEnd;               // above 0 = looping
  std::int16_t panAngle;              // 16-bit binary angle, 0 front, 0x4000 right
  std::int16_t panValue;              // stored only
  std::uint16_t sampleRate;
  std::uint8_t format, channelCount;
  std::uint8_t flags, group, groupLeader;
  std::int16_t masterSlot;  // -1 on the master
  std::uint8_t priority, velocityVolume;
  std::int32_t startTick;
  float rampStep, rampTarget, volume;  // volume 0..1
  std::int32_t envStep, envLevel, envCountdown;  // level 16.16, 127.0 = full
  float gain;                                    // effective gain
  std::int16_t layerPanAngle;
  std::uint8_t lowFrequency;  // the sixth channel of a six-channel sound: not panned
  std::int16_t channelAngles[VOICE_MAX_CHANNELS];
  std::uint8_t envPointCount, envPointIndex, loopMode;
  std::uint8_t channelVolume, sendLevel;  // 0..127
  float* sendGains;                       // one per auxiliary bus
  std::uint8_t pitchBend;                 // 64 = none
  std::uint8_t volumeTableLength, pitchTableLength, volumeTablePos, pitchTablePos;
  std::uint8_t state;
  std::uint16_t tempo;  // 4096 = normal
  const SndEnvelopePoint* envPoints;
  const std::int8_t* volumeCurve;    // 128 entries or null
  const std::uint8_t* bendCurve;     // indexed by the pitch bend, or null
  const std::uint8_t* volumeTable;   // volumeTableLength entries or null
  const std::uint8_t* pitchTable;    // pitchTableLength entries or null
  std::int16_t pitchTableDepth, bendRange;  // bend range in cents
  std::uint16_t basePitch;                  // read as signed cents
  std::uint16_t cachedPitch;                // 0 = to be computed
  std::uint16_t pitchMultiplier;            // 4096 = 1.0
  std::uint16_t pitchFactor;                // final, 4096 = 1.0
};

// What a caller hands to a sound start.
struct SndPlayParams {
  std::uint8_t volume, pitchBend, key, velocity, channelVolume, sendLevel;
  std::uint16_t panAngle;
  std::int16_t panValue;
  std::uint16_t pitch, tempo, unused;
  std::uint16_t lowPass, highPass;  // Hz
};
void SND_initPlayParams(SndPlayParams* params);

// Factor of a pitch in cents, 4096 = 1.0 (one 256th of an octave steps).
std::uint16_t SND_pitchFactor(int cents);

// The table's slots (null and 0 when the engine does not run). Fields are
// changed under the engine lock.
SndVoice* VOICE_table();
int VOICE_count();

// Pool matching: whether a sound's class flags match a pool mask, and the
// voice flags it then gets. A sound without class flags matches the default
// pool 0x24 with flags 0x24.
bool VOICE_matchPool(std::uint16_t classFlags, std::uint16_t poolMask, std::uint8_t* flags);

// Allocates n slots among [first, first + count) at `priority`, stealing
// lower priorities; answers the first slot (the master) and sets *handle, or
// -9 with nothing changed.
int VOICE_allocate(int n, int priority, std::int32_t* handle, int first, int count);
int VOICE_fromHandle(std::int32_t handle);
int VOICE_stop(std::int32_t handle);
int VOICE_isStopped(std::int32_t handle);

// Starting a sound on an allocated voice: the caller fills the voice fields
// (identity, volumes, pitch fields, curves, tables, pan angles), starts the
// envelope, prepares each channel's mixer chain (MIX_prepareChannel) and
// then begins, which computes pitch, gains and speaker gains, sets the
// resampling step, the tempo and the filters, and plays.
void VOICE_startEnvelope(int slot, const SndEnvelopePoint* points, int count, int startLevel);
int VOICE_begin(int masterSlot, std::uint16_t lowPass, std::uint16_t highPass);
// Plays a source stage (a decoder) of `rate` Hz on one voice, at the
// parameters' volume, velocity, channel volume, send level, pan angle,
// pitch (key 60 plays at the data's rate, each key a semitone), tempo and
// cutoffs: for players that need no bank. Answers the handle or an engine
// code; the stage is the voice's, or destroyed on failure.
std::int32_t VOICE_playStage(SndStage* source, int rate, std::int32_t length, std::int32_t loopEnd,
                             const SndPlayParams& params, int priority);
// Joins the voice of `handle` (all its channel slots) to a group.
int VOICE_setGroup(std::int32_t handle, std::uint8_t group, bool leader);
// Stops every voice playing from a bank slot.
void VOICE_stopBank(int bankSlot);
// Default channel angles of an n-channel sound at start on the current layout.
void VOICE_defaultStartAngles(int n, std::int16_t* angles);

// Live parameters by slot (VOICE_fromHandle).
int VOICE_setPitch(int slot, int value);
int VOICE_setTempo(int slot, int value);
int VOICE_setVolume(int slot, int value);
int VOICE_setPanAngle(int slot, int value);
int VOICE_setPanValue(int slot, int value);
int VOICE_setSendLevel(int slot, int value);
int VOICE_setLowPass(int slot, int value);
int VOICE_setHighPass(int slot, int value);
int VOICE_setChannelVolume(int slot, int value);
// The live parameter table, by index: entries 0..8 as above, 9..11 no-ops.
constexpr int VOICE_LIVE_PARAMS = 12;
using VoiceLiveParam = int (*)(int slot, int value);
extern const VoiceLiveParam VOICE_liveParams[VOICE_LIVE_PARAMS];

// By handle, on every voice of its group.
int VOICE_setVolumeByHandle(std::int32_t handle, int value);
int VOICE_setPitchMultiplier(std::int32_t handle, int value);
int VOICE_turn(std::int32_t handle, int position, int degrees);
int VOICE_setSends(std::int32_t handle, int bus, int value);
// Angle that VOICE_turn reads as "back to the layout's default angles".
constexpr int VOICE_TURN_DEFAULT = -1000000;

std::int32_t VOICE_position(int slot);

// The channel of an n-channel sound that holds a speaker position (0
// centre, 1 left, 2 right, 3 left surround, 4 right surround, 5 low
// frequency), or -1.
int VOICE_positionChannel(int n, int position);
// Sets the volume (0..1) of one channel slot of a playing voice.
int VOICE_setSlotVolume(int slot, float volume);

// The engine tick: tables, ramps, envelopes, gains (the mixer runs it).
void VOICE_tick();
