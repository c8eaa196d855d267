// The force-feedback effect slots on devices that record what they are
// asked: readying a device, creating effects from the parameter record,
// updates that send only what changed, the re-acquire retry and release.
#include "engine/platform/sys/rumble.h"

#include "engine/platform/sys/devinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Created {
  DIEFFECTGUID type;
  DIEFFECT e;
  std::vector<DWORD> axes;
  LONG direction;
  std::vector<std::uint8_t> parameters;
};

// What the devices and their effects were asked, in order.
struct Log {
  std::vector<std::string> calls;
  std::vector<Created> created;
  std::vector<DIEFFECT> set;  // descriptions given to SetParameters
  std::vector<DWORD> setFlags;
  std::string Joined() const {
    std::string s;
    for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }
};

class FakeDevice;

class FakeEffect : public CDirectInputEffect {
 public:
  FakeEffect(FakeDevice& device, int number) : device_(device), number_(number) {}
  ~FakeEffect() override;
  HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) override;
  HRESULT Start(DWORD iterations, DWORD flags) override;
  HRESULT Stop() override { return DI_OK; }
  HRESULT Download() override;
  HRESULT Unload() override;

 private:
  HRESULT Call(const char* what);
  FakeDevice& device_;
  int number_;
};

class FakeDevice : public CDirectInputDevice {
 public:
  FakeDevice(Log& log, bool forceFeedback) : log(log), forceFeedback_(forceFeedback) {}
  HRESULT SetDataFormat(DIDATAFORMAT) override { return DI_OK; }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
  HRESULT Acquire() override {
    log.calls.push_back("acquire");
    return DI_OK;
  }
  HRESULT Unacquire() override { return DI_OK; }
  HRESULT Poll() override { return DI_OK; }
  HRESULT GetDeviceState(DWORD, void*) override { return DI_OK; }
  HRESULT GetCapabilities(DIDEVCAPS* caps) override {
    *caps = DIDEVCAPS{DIDC_ATTACHED | (forceFeedback_ ? DIDC_FORCEFEEDBACK : 0u), DIDEVTYPE_JOYSTICK, 2, 8, 0};
    return DI_OK;
  }
  HRESULT GetDeviceInfo(DIDEVICEINSTANCE* info) override {
    *info = DIDEVICEINSTANCE{};
    return DI_OK;
  }
  HRESULT GetAxisMode(DWORD* mode) override {
    *mode = DIPROPAXISMODE_ABS;
    return DI_OK;
  }
  HRESULT SetAxisMode(DWORD) override { return DI_OK; }
  HRESULT CreateEffect(DIEFFECTGUID type, const DIEFFECT* e, std::unique_ptr<CDirectInputEffect>& out) override {
    if (refuseCreate) return DIERR_DEVICEFULL;
    const auto* p = static_cast<const std::uint8_t*>(e->lpvTypeSpecificParams);
    log.created.push_back({type, *e, std::vector<DWORD>(e->rgdwAxes, e->rgdwAxes + e->cAxes), e->rglDirection[0],
                           std::vector<std::uint8_t>(p, p + e->cbTypeSpecificParams)});
    out = std::make_unique<FakeEffect>(*this, static_cast<int>(log.created.size()) - 1);
    return DI_OK;
  }
  HRESULT SendForceFeedbackCommand(DWORD command) override {
    return Fail("reset", command == DISFFC_RESET ? DI_OK : DIERR_INVALIDPARAM);
  }

  // The next `failures` calls fail with `failure`.
  HRESULT Fail(const std::string& what, HRESULT ok = DI_OK) {
    if (failures > 0) {
      --failures;
      log.calls.push_back(what + " failed");
      return failure;
    }
    log.calls.push_back(what);
    return ok;
  }

  Log& log;
  int failures = 0;
  HRESULT failure = DIERR_INPUTLOST;
  bool refuseCreate = false;

 private:
  bool forceFeedback_;
};

FakeEffect::~FakeEffect() { device_.log.calls.push_back("release " + std::to_string(number_)); }
HRESULT FakeEffect::Call(const char* what) { return device_.Fail(std::string(what) + " " + std::to_string(number_)); }
HRESULT FakeEffect::SetParameters(const DIEFFECT* effect, DWORD flags) {
  device_.log.set.push_back(*effect);
  device_.log.setFlags.push_back(flags);
  return Call("set");
}
HRESULT FakeEffect::Start(DWORD iterations, DWORD flags) {
  EXPECT_EQ(iterations, 1u);
  EXPECT_EQ(flags, 0u);
  return Call("start");
}
HRESULT FakeEffect::Download() { return Call("download"); }
HRESULT FakeEffect::Unload() { return Call("unload"); }

RUMBLE_Params Params(std::int32_t type) {
  RUMBLE_Params p{};
  p.type = type;
  p.duration = 500000;
  p.gain = 80;
  p.axes = 3;
  p.triggerButton = -1;
  p.direction = 0;
  return p;
}

// Device 0 with force feedback, device 1 without.
class rumble : public ::testing::Test {
 protected:
  rumble() {
    INPUT_shutdown();
    auto pad = std::make_unique<FakeDevice>(log_, true);
    pad_ = pad.get();
    EXPECT_EQ(INPUT_addDevice(std::move(pad), DIDEVTYPE_JOYSTICK), 0);
    EXPECT_EQ(INPUT_addDevice(std::make_unique<FakeDevice>(log_, false), DIDEVTYPE_JOYSTICK), 1);
  }
  ~rumble() override { INPUT_shutdown(); }

  // A prepared pad and one effect of `type` in slot 0.
  int Ready(std::int32_t type = RUMBLE_SINE, std::int32_t duration = 500000) {
    EXPECT_TRUE(RUMBLE_prepareDevice(0));
    RUMBLE_Params p = Params(type);
    p.duration = duration;
    const int slot = RUMBLE_create(0, p);
    EXPECT_EQ(slot, 0);
    log_.calls.clear();
    return slot;
  }

  Log log_;
  FakeDevice* pad_ = nullptr;
};

TEST_F(rumble, DevicesAreResetOnceAndOnlyWithForceFeedback) {
  EXPECT_FALSE(RUMBLE_prepareDevice(1)) << "no force feedback";
  EXPECT_FALSE(RUMBLE_prepareDevice(2)) << "no such device";
  EXPECT_TRUE(log_.calls.empty());
  EXPECT_EQ(RUMBLE_create(0, Params(RUMBLE_SINE)), -1) << "not prepared yet";

  pad_->failures = 1;
  pad_->failure = DIERR_INVALIDPARAM;
  EXPECT_TRUE(RUMBLE_prepareDevice(0));
  EXPECT_EQ(log_.Joined(), "reset failed acquire reset");
  EXPECT_TRUE(RUMBLE_prepareDevice(0));
  EXPECT_EQ(log_.Joined(), "reset failed acquire reset") << "reset once";
  EXPECT_TRUE(INPUT_forceFeedbackReady(0));

  // A reset that fails twice leaves the device unprepared.
  INPUT_setForceFeedbackReady(0, false);
  log_.calls.clear();
  pad_->failures = 2;
  pad_->failure = DIERR_NOTEXCLUSIVEACQUIRED;
  EXPECT_FALSE(RUMBLE_prepareDevice(0));
  EXPECT_EQ(log_.Joined(), "reset failed acquire reset failed");
  EXPECT_FALSE(INPUT_forceFeedbackReady(0));
  pad_->failures = 1;
  pad_->failure = DIERR_OTHERAPPHASPRIO;  // not an acquisition fault: no retry
  EXPECT_FALSE(RUMBLE_prepareDevice(0));
}

TEST_F(rumble, EffectsAreDescribedFromTheParameterRecord) {
  ASSERT_TRUE(RUMBLE_prepareDevice(0));
  const struct {
    std::int32_t type;
    DIEFFECTGUID identity;
    DWORD size;
  } types[] = {
      {0, DIEFFECTGUID::ConstantForce, 4}, {1, DIEFFECTGUID::RampForce, 8},
      {2, DIEFFECTGUID::CustomForce, sizeof(DICUSTOMFORCE)},
      {3, DIEFFECTGUID::Square, 16},       {4, DIEFFECTGUID::Sine, 16},
      {5, DIEFFECTGUID::Triangle, 16},     {6, DIEFFECTGUID::SawtoothUp, 16},
      {7, DIEFFECTGUID::SawtoothDown, 16}, {8, DIEFFECTGUID::Spring, 24},
      {9, DIEFFECTGUID::Spring, 48},       {10, DIEFFECTGUID::Damper, 24},
      {11, DIEFFECTGUID::Inertia, 24},     {12, DIEFFECTGUID::Friction, 24},
  };
  for (const auto& t : types) {
    RUMBLE_Params p = Params(t.type);
    p.typeParameters[0] = static_cast<std::uint8_t>(t.type + 1);
    ASSERT_EQ(RUMBLE_create(0, p), t.type);
    const Created& c = log_.created.back();
    EXPECT_EQ(c.type, t.identity) << t.type;
    EXPECT_EQ(c.e.cbTypeSpecificParams, t.size) << t.type;
    EXPECT_EQ(c.parameters[0], t.type + 1) << t.type;
    EXPECT_EQ(log_.calls.back(), "unload " + std::to_string(t.type)) << "unloaded at once";
    EXPECT_EQ(RUMBLE_slotDevice(t.type), 0);
    EXPECT_FALSE(RUMBLE_isPlaying(t.type));
  }
  EXPECT_EQ(log_.created[9].direction, 9000) << "the two-axis spring points at 90 degrees";
  EXPECT_EQ(log_.created[9].axes, (std::vector<DWORD>{DIJOFS_X, DIJOFS_Y}));
  EXPECT_EQ(RUMBLE_create(0, Params(13)), -1);
  EXPECT_EQ(RUMBLE_create(0, Params(-1)), -1);
  EXPECT_EQ(RUMBLE_create(1, Params(0)), -1) << "a device without force feedback is never prepared";

  const struct {
    std::int32_t axes, trigger, duration, gain, direction;
    std::vector<DWORD> axisOffsets;
    DWORD triggerOffset, durationField, gainField;
    LONG directionField;
  } records[] = {
      {1, -1, 250000, 50, 45, {DIJOFS_X}, DIEB_NOTRIGGER, 250000, 5000, 4500},
      {2, 3, -1, 100, 0, {DIJOFS_Y}, 51, INFINITE, 10000, 0},
      {0, 0, 2000000, 0, 270, {DIJOFS_X, DIJOFS_Y}, 48, 2000000, 0, 27000},
  };
  for (const auto& r : records) {
    RUMBLE_Params p = Params(RUMBLE_CONSTANT);
    p.axes = r.axes;
    p.triggerButton = r.trigger;
    p.triggerRepeatInterval = 7;
    p.duration = r.duration;
    p.gain = r.gain;
    p.direction = r.direction;
    ASSERT_GE(RUMBLE_create(0, p), 0);
    const Created& c = log_.created.back();
    EXPECT_EQ(c.e.dwSize, 56u);
    EXPECT_EQ(c.e.dwFlags, DIEFF_OBJECTOFFSETS | DIEFF_POLAR);
    EXPECT_EQ(c.e.dwSamplePeriod, 2000u);
    EXPECT_EQ(c.e.dwTriggerRepeatInterval, 7u);
    EXPECT_EQ(c.e.lpEnvelope, nullptr);
    EXPECT_EQ(c.axes, r.axisOffsets) << r.axes;
    EXPECT_EQ(c.e.dwTriggerButton, r.triggerOffset) << r.trigger;
    EXPECT_EQ(c.e.dwDuration, r.durationField) << r.duration;
    EXPECT_EQ(c.e.dwGain, r.gainField) << r.gain;
    EXPECT_EQ(c.direction, r.directionField) << r.direction;
  }
}

TEST_F(rumble, ThirtyTwoSlots) {
  ASSERT_TRUE(RUMBLE_prepareDevice(0));
  pad_->refuseCreate = true;
  EXPECT_EQ(RUMBLE_create(0, Params(RUMBLE_SINE)), -1) << "creation refused";
  pad_->refuseCreate = false;
  for (int i = 0; i < 32; ++i) EXPECT_EQ(RUMBLE_create(0, Params(RUMBLE_SINE)), i);
  EXPECT_EQ(RUMBLE_create(0, Params(RUMBLE_SINE)), -1) << "the 33rd effect";
  EXPECT_EQ(RUMBLE_slotDevice(31), 0);
  EXPECT_EQ(RUMBLE_slotDevice(32), -1);

  // A device reset frees the slots of its effects.
  INPUT_setForceFeedbackReady(0, false);
  log_.calls.clear();
  ASSERT_TRUE(RUMBLE_prepareDevice(0));
  EXPECT_EQ(log_.calls.size(), 33u) << "reset, then every effect released";
  EXPECT_EQ(RUMBLE_slotDevice(0), -1);
  EXPECT_EQ(RUMBLE_create(0, Params(RUMBLE_SINE)), 0);
}

TEST_F(rumble, UpdatesSendOnlyWhatChanged) {
  const int slot = Ready();
  const std::uint8_t block[RUMBLE_PARAMETER_BYTES] = {1, 2, 3};
  const std::int32_t duration = 2000000, gain = 40, trigger = 2, direction = 180, extra[4] = {1, 2, 3, 4};
  EXPECT_TRUE(RUMBLE_update(slot, RUMBLE_MODE_DOWNLOAD, block, &duration, &gain, &trigger, &direction, extra));
  ASSERT_EQ(log_.setFlags.size(), 1u);
  EXPECT_EQ(log_.setFlags[0], DIEP_DURATION | DIEP_GAIN | DIEP_TYPESPECIFICPARAMS | DIEP_TRIGGERBUTTON |
                                  DIEP_DIRECTION | DIEP_ENVELOPE);
  const DIEFFECT& sent = log_.set[0];
  EXPECT_EQ(sent.dwDuration, 1500000u) << "capped";
  EXPECT_EQ(sent.dwGain, 4000u);
  EXPECT_EQ(sent.dwTriggerButton, 50u);
  EXPECT_EQ(sent.rglDirection[0], 18000);
  EXPECT_EQ(static_cast<const std::uint8_t*>(sent.lpvTypeSpecificParams)[2], 3);
  EXPECT_EQ(sent.lpEnvelope, nullptr);
  EXPECT_EQ(log_.Joined(), "set 0 download 0");

  // The same values again: nothing sent.
  log_.calls.clear();
  EXPECT_FALSE(RUMBLE_update(slot, RUMBLE_MODE_DOWNLOAD, block, &duration, &gain, &trigger, &direction, extra));
  EXPECT_EQ(log_.setFlags.size(), 1u);
  EXPECT_EQ(log_.Joined(), "download 0");
  const std::int32_t alsoCapped = 1600000;
  EXPECT_FALSE(RUMBLE_update(slot, 0, nullptr, &alsoCapped, nullptr, nullptr, nullptr, nullptr));

  // One value: one flag.
  const std::int32_t louder = 90;
  EXPECT_TRUE(RUMBLE_update(slot, 0, nullptr, nullptr, &louder, nullptr, nullptr, nullptr));
  EXPECT_EQ(log_.setFlags.back(), DIEP_GAIN);
  const std::int32_t noTrigger = -1, forever = -1;
  EXPECT_TRUE(RUMBLE_update(slot, 0, nullptr, &forever, nullptr, &noTrigger, nullptr, nullptr));
  EXPECT_EQ(log_.setFlags.back(), DIEP_DURATION | DIEP_TRIGGERBUTTON);
  EXPECT_EQ(log_.set.back().dwDuration, INFINITE);
  EXPECT_EQ(log_.set.back().dwTriggerButton, DIEB_NOTRIGGER);

  EXPECT_FALSE(RUMBLE_update(32, 1, nullptr, &louder, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(RUMBLE_update(-1, 1, nullptr, &louder, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(RUMBLE_update(5, 1, nullptr, &louder, nullptr, nullptr, nullptr, nullptr)) << "a free slot";
}

TEST_F(rumble, UpdateModesStartOrDownload) {
  const std::int32_t a = 10, b = 20;
  struct Step {
    int mode;
    const std::int32_t* gain;
    const char* calls;
  };
  // A finite effect: mode 1 starts it every time, mode 2 only on a change.
  {
    const int slot = Ready(RUMBLE_SINE, 500000);
    const Step steps[] = {{RUMBLE_MODE_START, &a, "set 0 start 0"}, {RUMBLE_MODE_START, &a, "start 0"},
                          {RUMBLE_MODE_START_IF_CHANGED, &a, ""}, {RUMBLE_MODE_START_IF_CHANGED, &b, "set 0 start 0"},
                          {RUMBLE_MODE_DOWNLOAD, &b, "download 0"}, {0, &a, "set 0"}};
    for (const Step& s : steps) {
      log_.calls.clear();
      RUMBLE_update(slot, s.mode, nullptr, nullptr, s.gain, nullptr, nullptr, nullptr);
      EXPECT_EQ(log_.Joined(), s.calls) << s.mode;
    }
    EXPECT_TRUE(RUMBLE_isPlaying(slot));
  }
  INPUT_shutdown();
  log_.created.clear();
  auto pad = std::make_unique<FakeDevice>(log_, true);
  pad_ = pad.get();
  ASSERT_EQ(INPUT_addDevice(std::move(pad), DIDEVTYPE_JOYSTICK), 0);
  // An effect that plays until stopped is not started again while it plays.
  {
    const int slot = Ready(RUMBLE_SINE, -1);
    const Step steps[] = {{RUMBLE_MODE_START, &a, "set 0 start 0"}, {RUMBLE_MODE_START, &a, ""},
                          {RUMBLE_MODE_START_IF_CHANGED, &b, "set 0"}};
    for (const Step& s : steps) {
      log_.calls.clear();
      RUMBLE_update(slot, s.mode, nullptr, nullptr, s.gain, nullptr, nullptr, nullptr);
      EXPECT_EQ(log_.Joined(), s.calls) << s.mode;
    }
  }
}

TEST_F(rumble, StartsRetryOnceAfterReacquiring) {
  const int slot = Ready();
  pad_->failures = 1;
  EXPECT_EQ(RUMBLE_start(slot), DI_OK);
  EXPECT_EQ(log_.Joined(), "start 0 failed acquire start 0");
  EXPECT_TRUE(RUMBLE_isPlaying(slot));

  const int second = RUMBLE_create(0, Params(RUMBLE_CONSTANT));
  ASSERT_EQ(second, 1);
  log_.calls.clear();
  pad_->failures = 2;
  pad_->failure = DIERR_NOTACQUIRED;
  EXPECT_EQ(RUMBLE_start(second), DIERR_NOTACQUIRED) << "the error goes back";
  EXPECT_EQ(log_.Joined(), "start 1 failed acquire start 1 failed");
  EXPECT_FALSE(RUMBLE_isPlaying(second));

  log_.calls.clear();
  pad_->failures = 1;
  pad_->failure = DIERR_INPUTLOST;
  EXPECT_EQ(RUMBLE_download(second), DI_OK);
  EXPECT_EQ(log_.Joined(), "download 1 failed acquire download 1");
  log_.calls.clear();
  pad_->failures = 1;
  EXPECT_EQ(RUMBLE_unload(second), DIERR_INPUTLOST) << "unloading is not retried";
  EXPECT_EQ(log_.Joined(), "unload 1 failed");

  EXPECT_EQ(RUMBLE_start(7), DIERR_INVALIDPARAM);
  EXPECT_EQ(RUMBLE_start(40), DIERR_INVALIDPARAM);
  EXPECT_EQ(RUMBLE_download(-3), DIERR_INVALIDPARAM);
}

TEST_F(rumble, ReleaseFreesEverySlotAndResetsPreparedDevices) {
  Ready();
  ASSERT_EQ(RUMBLE_create(0, Params(RUMBLE_RAMP)), 1);
  log_.calls.clear();
  RUMBLE_releaseAll();
  EXPECT_EQ(log_.Joined(), "release 0 release 1 reset");
  EXPECT_EQ(RUMBLE_slotDevice(0), -1);
  EXPECT_FALSE(INPUT_forceFeedbackReady(0));
  EXPECT_EQ(RUMBLE_create(0, Params(RUMBLE_SINE)), -1) << "prepared again first";
  log_.calls.clear();
  RUMBLE_releaseAll();
  EXPECT_TRUE(log_.calls.empty());
  EXPECT_TRUE(RUMBLE_prepareDevice(0));
  EXPECT_EQ(RUMBLE_create(0, Params(RUMBLE_SINE)), 0);
}

}  // namespace
