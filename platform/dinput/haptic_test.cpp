// Force feedback over SDL's haptic devices: the constants against the
// published header, the translation of effect descriptions into SDL's
// effects, and the refusals of a pad without a haptic device.
#include "platform/dinput/haptic.h"
#include "platform/window/controllers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

// The #define values of mingw-w64's dinput.h with the given prefixes, read
// as text (never compiled in).
std::map<std::string, std::uint32_t> PublishedValues()
{
    std::map<std::string, std::uint32_t> values;
    std::ifstream in("/usr/share/mingw-w64/include/dinput.h");
    std::regex line(R"(^#define\s+(DI\w+)\s+\(?(?:\(HRESULT\))?(0x[0-9A-Fa-f]+|[0-9]+)L?\)?\s*$)");
    std::smatch m;
    for (std::string s; std::getline(in, s);)
        if (std::regex_search(s, m, line))
            values[m[1]] = static_cast<std::uint32_t>(std::stoul(m[2], nullptr, 0));
    return values;
}

DIEFFECT Description(DWORD* axes, DWORD axisCount, LONG* direction, void* params, DWORD size)
{
    DIEFFECT e {};
    e.dwSize = DIEFFECT_DX6_SIZE;
    e.dwFlags = DIEFF_OBJECTOFFSETS | DIEFF_POLAR;
    e.dwDuration = 250000;
    e.dwSamplePeriod = 2000;
    e.dwGain = 10000;
    e.dwTriggerButton = DIEB_NOTRIGGER;
    e.cAxes = axisCount;
    e.rgdwAxes = axes;
    e.rglDirection = direction;
    e.cbTypeSpecificParams = size;
    e.lpvTypeSpecificParams = params;
    return e;
}

} // namespace

TEST(rumble_haptic, ConstantsMatchThePublishedHeader)
{
    auto published = PublishedValues();
    if (published.empty())
        GTEST_SKIP() << "mingw-w64-common's dinput.h is not installed";
    const std::map<std::string, std::uint32_t> ours = {
        {"DI_DOWNLOADSKIPPED", static_cast<std::uint32_t>(DI_DOWNLOADSKIPPED)},
        {"DIERR_DEVICEFULL", static_cast<std::uint32_t>(DIERR_DEVICEFULL)},
        {"DIERR_NOTDOWNLOADED", static_cast<std::uint32_t>(DIERR_NOTDOWNLOADED)},
        {"DIERR_NOTEXCLUSIVEACQUIRED", static_cast<std::uint32_t>(DIERR_NOTEXCLUSIVEACQUIRED)},
        {"DIEFF_OBJECTOFFSETS", DIEFF_OBJECTOFFSETS},
        {"DIEFF_CARTESIAN", DIEFF_CARTESIAN},
        {"DIEFF_POLAR", DIEFF_POLAR},
        {"DIEP_DURATION", DIEP_DURATION},
        {"DIEP_SAMPLEPERIOD", DIEP_SAMPLEPERIOD},
        {"DIEP_GAIN", DIEP_GAIN},
        {"DIEP_TRIGGERBUTTON", DIEP_TRIGGERBUTTON},
        {"DIEP_TRIGGERREPEATINTERVAL", DIEP_TRIGGERREPEATINTERVAL},
        {"DIEP_AXES", DIEP_AXES},
        {"DIEP_DIRECTION", DIEP_DIRECTION},
        {"DIEP_ENVELOPE", DIEP_ENVELOPE},
        {"DIEP_TYPESPECIFICPARAMS", DIEP_TYPESPECIFICPARAMS},
        {"DIEP_STARTDELAY", DIEP_STARTDELAY},
        {"DIEP_START", DIEP_START},
        {"DIEP_NORESTART", DIEP_NORESTART},
        {"DIEP_NODOWNLOAD", DIEP_NODOWNLOAD},
        {"DIEB_NOTRIGGER", DIEB_NOTRIGGER},
        {"DIES_SOLO", DIES_SOLO},
        {"DISFFC_RESET", DISFFC_RESET},
        {"DISFFC_STOPALL", DISFFC_STOPALL},
        {"DI_FFNOMINALMAX", DI_FFNOMINALMAX},
    };
    for (auto const& [name, value] : ours) {
        auto it = published.find(name);
        ASSERT_NE(it, published.end()) << name;
        EXPECT_EQ(value, it->second) << name;
    }
    // E_NOTIMPL, which the header names rather than spells.
    EXPECT_EQ(static_cast<std::uint32_t>(DIERR_UNSUPPORTED), 0x80004001u);
    // The joystick state's layout puts the buttons at 48.
    EXPECT_EQ(DIJOFS_BUTTON(0), offsetof(DIJOYSTATE, rgbButtons));
    EXPECT_EQ(DIJOFS_Y, offsetof(DIJOYSTATE, lY));
}

TEST(rumble_haptic, EffectTypes)
{
    const std::pair<DIEFFECTGUID, Uint16> cases[] = {
        {DIEFFECTGUID::ConstantForce, SDL_HAPTIC_CONSTANT}, {DIEFFECTGUID::RampForce, SDL_HAPTIC_RAMP},
        {DIEFFECTGUID::Square, SDL_HAPTIC_SINE},            {DIEFFECTGUID::Sine, SDL_HAPTIC_SINE},
        {DIEFFECTGUID::Triangle, SDL_HAPTIC_TRIANGLE},      {DIEFFECTGUID::SawtoothUp, SDL_HAPTIC_SAWTOOTHUP},
        {DIEFFECTGUID::SawtoothDown, SDL_HAPTIC_SAWTOOTHDOWN}, {DIEFFECTGUID::Spring, SDL_HAPTIC_SPRING},
        {DIEFFECTGUID::Damper, SDL_HAPTIC_DAMPER},          {DIEFFECTGUID::Inertia, SDL_HAPTIC_INERTIA},
        {DIEFFECTGUID::Friction, SDL_HAPTIC_FRICTION},      {DIEFFECTGUID::CustomForce, SDL_HAPTIC_CUSTOM},
    };
    for (auto const& [type, sdl] : cases)
        EXPECT_EQ(platform::HapticType(type), sdl) << static_cast<int>(type);
}

TEST(rumble_haptic, DescriptionsBecomeSdlEffects)
{
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};
    LONG direction[2] = {9000, 0};
    SDL_HapticEffect out;
    std::vector<Uint16> samples;

    // A constant force at half gain, triggered by button 3, with an envelope.
    DICONSTANTFORCE constant {10000};
    DIENVELOPE envelope {sizeof(DIENVELOPE), 5000, 100000, 10000, 2000};
    DIEFFECT e = Description(axes, 2, direction, &constant, sizeof constant);
    e.dwGain = 5000;
    e.dwTriggerButton = DIJOFS_BUTTON(3);
    e.dwTriggerRepeatInterval = 300000;
    e.lpEnvelope = &envelope;
    ASSERT_EQ(platform::HapticEffectFromDescription(DIEFFECTGUID::ConstantForce, e, out, samples), DI_OK);
    EXPECT_EQ(out.type, SDL_HAPTIC_CONSTANT);
    EXPECT_EQ(out.constant.level, 16383);
    EXPECT_EQ(out.constant.length, 250u);
    EXPECT_EQ(out.constant.button, 4);
    EXPECT_EQ(out.constant.interval, 300);
    EXPECT_EQ(out.constant.direction.type, SDL_HAPTIC_POLAR);
    EXPECT_EQ(out.constant.direction.dir[0], 9000);
    EXPECT_EQ(out.constant.attack_length, 100);
    EXPECT_EQ(out.constant.attack_level, 0x7FFF / 2);
    EXPECT_EQ(out.constant.fade_level, 0x7FFF);

    // A sine (and a square, played as one) forever.
    DIPERIODIC periodic {7500, -2000, 45000, 20000};
    e = Description(axes, 1, direction, &periodic, sizeof periodic);
    e.dwDuration = INFINITE;
    ASSERT_EQ(platform::HapticEffectFromDescription(DIEFFECTGUID::Square, e, out, samples), DI_OK);
    EXPECT_EQ(out.type, SDL_HAPTIC_SINE);
    EXPECT_EQ(out.periodic.length, SDL_HAPTIC_INFINITY);
    EXPECT_EQ(out.periodic.period, 20);
    EXPECT_EQ(out.periodic.magnitude, 24575);
    EXPECT_EQ(out.periodic.offset, -6553);
    EXPECT_EQ(out.periodic.phase, 9000) << "45000 hundredths of a degree wrap to 90 degrees";
    EXPECT_EQ(out.periodic.button, 0);

    // Two conditions, one per axis; one condition serves both.
    DICONDITION conditions[2] = {{1000, 10000, -5000, 10000, 5000, 2000}, {-10000, 0, 0, 0, 0, 0}};
    e = Description(axes, 2, direction, conditions, sizeof conditions);
    ASSERT_EQ(platform::HapticEffectFromDescription(DIEFFECTGUID::Spring, e, out, samples), DI_OK);
    EXPECT_EQ(out.type, SDL_HAPTIC_SPRING);
    EXPECT_EQ(out.condition.right_coeff[0], 32767);
    EXPECT_EQ(out.condition.left_coeff[0], -16383);
    EXPECT_EQ(out.condition.right_sat[0], 0xFFFF);
    EXPECT_EQ(out.condition.left_sat[0], 32767);
    EXPECT_EQ(out.condition.deadband[0], 13107);
    EXPECT_EQ(out.condition.center[0], 3276);
    EXPECT_EQ(out.condition.center[1], -32767);
    e.cbTypeSpecificParams = sizeof(DICONDITION);
    ASSERT_EQ(platform::HapticEffectFromDescription(DIEFFECTGUID::Friction, e, out, samples), DI_OK);
    EXPECT_EQ(out.condition.center[1], 3276);

    // A custom force's samples, scaled.
    LONG data[4] = {10000, -10000, 0, 5000};
    DICUSTOMFORCE custom {2, 5000, 2, data};
    e = Description(axes, 2, direction, &custom, sizeof custom);
    ASSERT_EQ(platform::HapticEffectFromDescription(DIEFFECTGUID::CustomForce, e, out, samples), DI_OK);
    EXPECT_EQ(out.custom.channels, 2);
    EXPECT_EQ(out.custom.samples, 2);
    EXPECT_EQ(out.custom.period, 5);
    ASSERT_EQ(out.custom.data, samples.data());
    EXPECT_EQ(static_cast<Sint16>(samples[1]), -32767);
    EXPECT_EQ(static_cast<Sint16>(samples[3]), 16383);

    // A ramp with no direction given.
    DIRAMPFORCE ramp {-10000, 2500};
    e = Description(axes, 1, nullptr, &ramp, sizeof ramp);
    ASSERT_EQ(platform::HapticEffectFromDescription(DIEFFECTGUID::RampForce, e, out, samples), DI_OK);
    EXPECT_EQ(out.ramp.start, -32767);
    EXPECT_EQ(out.ramp.end, 8191);
}

TEST(rumble_haptic, MalformedDescriptionsAreRefused)
{
    DWORD axes[3] = {DIJOFS_X, DIJOFS_Y, 8};
    LONG direction[3] = {};
    DIPERIODIC periodic {};
    DICONDITION conditions[3] = {};
    LONG data[2] = {};
    DICUSTOMFORCE custom {1, 1000, 2, data};
    struct Case {
        char const* what;
        DIEFFECTGUID type;
        DIEFFECT e;
    } cases[] = {
        {"wrong size", DIEFFECTGUID::Sine, Description(axes, 1, direction, &periodic, sizeof periodic)},
        {"no axes", DIEFFECTGUID::Sine, Description(axes, 0, direction, &periodic, sizeof periodic)},
        {"four axes", DIEFFECTGUID::Sine, Description(axes, 4, direction, &periodic, sizeof periodic)},
        {"no axis array", DIEFFECTGUID::Sine, Description(nullptr, 1, direction, &periodic, sizeof periodic)},
        {"block too small", DIEFFECTGUID::Sine, Description(axes, 1, direction, &periodic, 12)},
        {"no block", DIEFFECTGUID::ConstantForce, Description(axes, 1, direction, nullptr, 4)},
        {"three conditions on two axes", DIEFFECTGUID::Damper,
         Description(axes, 2, direction, conditions, sizeof conditions)},
        {"custom without samples", DIEFFECTGUID::CustomForce, Description(axes, 1, direction, &custom, sizeof custom)},
        {"custom without channels", DIEFFECTGUID::CustomForce, Description(axes, 1, direction, &custom, sizeof custom)},
    };
    cases[0].e.dwSize = 52;
    DICUSTOMFORCE noSamples {1, 1000, 2, nullptr};
    cases[7].e.lpvTypeSpecificParams = &noSamples;
    DICUSTOMFORCE noChannels {0, 1000, 2, data};
    cases[8].e.lpvTypeSpecificParams = &noChannels;
    SDL_HapticEffect out;
    std::vector<Uint16> samples;
    for (Case const& c : cases)
        EXPECT_EQ(platform::HapticEffectFromDescription(c.type, c.e, out, samples), DIERR_INVALIDPARAM) << c.what;
}

TEST(rumble_haptic, APadWithoutAHapticDeviceRefusesEffects)
{
    const int id = platform::AttachVirtualController("Still Pad", 8);
    ASSERT_GE(id, 0);
    std::unique_ptr<CDirectInput> di;
    ASSERT_EQ(DirectInputCreate(0x0700, di), DI_OK);
    std::unique_ptr<CDirectInputDevice> dev;
    di->EnumDevices(DIDEVTYPE_JOYSTICK, [&](DIDEVICEINSTANCE const& d) {
        if (d.guidInstance != id)
            return DIENUM_CONTINUE;
        EXPECT_EQ(di->CreateDevice(d, dev), DI_OK);
        return DIENUM_STOP;
    });
    ASSERT_TRUE(dev);
    DIDEVCAPS caps;
    ASSERT_EQ(dev->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwFlags & DIDC_FORCEFEEDBACK, 0u);
    DWORD axes[1] = {DIJOFS_X};
    DICONSTANTFORCE constant {5000};
    DIEFFECT e = Description(axes, 1, nullptr, &constant, sizeof constant);
    std::unique_ptr<CDirectInputEffect> effect;
    EXPECT_EQ(dev->CreateEffect(DIEFFECTGUID::ConstantForce, &e, effect), DIERR_UNSUPPORTED);
    EXPECT_FALSE(effect);
    EXPECT_EQ(dev->SendForceFeedbackCommand(DISFFC_RESET), DIERR_UNSUPPORTED);
    dev.reset();
    platform::DetachVirtualController(id);

    // A device with no haptic handle has no effect types either.
    auto none = std::make_shared<platform::SHapticDevice>(nullptr);
    EXPECT_EQ(none->Access(), DIERR_INPUTLOST);
    EXPECT_EQ(platform::CreateHapticEffect(none, DIEFFECTGUID::ConstantForce, &e, effect), DIERR_UNSUPPORTED);
    EXPECT_EQ(platform::CreateHapticEffect(nullptr, DIEFFECTGUID::ConstantForce, &e, effect), DIERR_UNSUPPORTED);
}
