// DirectInput effects on SDL's haptic devices.
#include "platform/dinput/haptic.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Held as 64 bits because Level multiplies three factors: 10000 * 32767 * 10000 is about 3.3 *
// 10^12, far beyond 32 bits.
constexpr std::int64_t kNominal = DI_FFNOMINALMAX;

// A signed level -10000..10000 at a gain 0..10000 as SDL's -32767..32767.
Sint16 Level(std::int64_t v, DWORD gain)
{
    // Clamping both inputs first keeps the result within -32767..32767, so the cast cannot wrap.
    // Division comes last to keep precision: level 5000 at gain 5000 gives 5000 * 32767 * 5000 /
    // 100000000 = 8191, the fraction being dropped.
    v = std::clamp<std::int64_t>(v, -kNominal, kNominal);
    const std::int64_t g = std::min<std::int64_t>(gain, kNominal);
    return static_cast<Sint16>(v * 32767 * g / (kNominal * kNominal));
}

// 0..10000 as 0..`top`.
Uint16 Unsigned(DWORD v, std::int64_t top)
{
    // Values above 10000 count as 10000. With `top` 0xFFFF, 5000 becomes 5000 * 65535 / 10000 =
    // 32767.
    return static_cast<Uint16>(std::min<std::int64_t>(v, kNominal) * top / kNominal);
}

// Microseconds as SDL's 16-bit milliseconds.
Uint16 Ms(DWORD us) { return static_cast<Uint16>(std::min<DWORD>(us / 1000, 0xFFFF)); }

// SDL numbers trigger buttons from 1 and uses 0 for none, so DIJOFS_BUTTON(0) becomes 1 and
// DIJOFS_BUTTON(31) becomes 32. An offset outside the 32 buttons, such as that of an axis, yields
// no trigger.
Uint16 Button(DWORD trigger)
{
    if (trigger == DIEB_NOTRIGGER || trigger < DIJOFS_BUTTON(0) || trigger >= DIJOFS_BUTTON(32))
        return 0;
    return static_cast<Uint16>(trigger - DIJOFS_BUTTON(0) + 1);
}

SDL_HapticDirection Direction(DIEFFECT const& e)
{
    SDL_HapticDirection d {};
    d.type = SDL_HAPTIC_POLAR;
    // Without a direction array the zeroed struct stands: polar, angle 0.
    if (!e.rglDirection)
        return d;
    if (e.dwFlags & DIEFF_CARTESIAN) {
        d.type = SDL_HAPTIC_CARTESIAN;
        // Stops at three because SDL's dir array has three elements; axes not given stay 0.
        for (DWORD i = 0; i < e.cAxes && i < 3; ++i)
            d.dir[i] = e.rglDirection[i];
    } else {
        // Brings any angle into 0..35999 hundredths of a degree. The remainder of a negative
        // number is negative in C++, hence the added turn: -9000 becomes 27000, and 45000 becomes
        // 9000. This branch also serves descriptions with neither coordinate flag set.
        d.dir[0] = ((e.rglDirection[0] % 36000) + 36000) % 36000;
    }
    return d;
}

enum class Family { Constant, Ramp, Periodic, Condition, Custom };

// Picks which parameter struct and which member of SDL's effect union apply. Types without a case
// count as periodic, so a new type of another family needs its own case here.
Family FamilyOf(DIEFFECTGUID type)
{
    switch (type) {
    case DIEFFECTGUID::ConstantForce: return Family::Constant;
    case DIEFFECTGUID::RampForce: return Family::Ramp;
    case DIEFFECTGUID::CustomForce: return Family::Custom;
    case DIEFFECTGUID::Spring:
    case DIEFFECTGUID::Damper:
    case DIEFFECTGUID::Inertia:
    case DIEFFECTGUID::Friction: return Family::Condition;
    default: return Family::Periodic;
    }
}

// The header, replay, trigger and envelope fields every effect but the
// conditions shares.
template <class T>
void Common(DIEFFECT const& e, Uint16 type, T& out)
{
    // A template because SDL's effect structs carry these fields under the same names but share no
    // base type.
    out.type = type;
    out.direction = Direction(e);
    // The length field is 32 bits wide, so unlike the delay and the interval it needs no cap at
    // 0xFFFF. Parts of a millisecond are dropped: 1500 microseconds become 1, and 999 become 0.
    out.length = e.dwDuration == INFINITE ? SDL_HAPTIC_INFINITY : e.dwDuration / 1000;
    out.delay = Ms(e.dwStartDelay);
    out.button = Button(e.dwTriggerButton);
    out.interval = Ms(e.dwTriggerRepeatInterval);
}

template <class T>
void Envelope(DIEFFECT const& e, T& out)
{
    // With no envelope the fields keep the zeros from the caller's memset, which means no attack
    // or fade.
    if (!e.lpEnvelope)
        return;
    out.attack_length = Ms(e.lpEnvelope->dwAttackTime);
    out.attack_level = Unsigned(e.lpEnvelope->dwAttackLevel, 0x7FFF);
    out.fade_length = Ms(e.lpEnvelope->dwFadeTime);
    out.fade_level = Unsigned(e.lpEnvelope->dwFadeLevel, 0x7FFF);
}

// The smallest parameter block that may be copied into the family's struct.
// HapticEffectFromDescription checks against it before any memcpy, which would otherwise read past
// the end of a short block.
std::size_t MinimumSize(Family f)
{
    switch (f) {
    case Family::Constant: return sizeof(DICONSTANTFORCE);
    case Family::Ramp: return sizeof(DIRAMPFORCE);
    case Family::Periodic: return sizeof(DIPERIODIC);
    case Family::Condition: return sizeof(DICONDITION);
    default: return sizeof(DICUSTOMFORCE);
    }
}

} // namespace

Uint16 HapticType(DIEFFECTGUID type)
{
    switch (type) {
    case DIEFFECTGUID::ConstantForce: return SDL_HAPTIC_CONSTANT;
    case DIEFFECTGUID::RampForce: return SDL_HAPTIC_RAMP;
    // A square wave is sent as a sine, so support for it is also judged by the sine bit.
    case DIEFFECTGUID::Square:
    case DIEFFECTGUID::Sine: return SDL_HAPTIC_SINE;
    case DIEFFECTGUID::Triangle: return SDL_HAPTIC_TRIANGLE;
    case DIEFFECTGUID::SawtoothUp: return SDL_HAPTIC_SAWTOOTHUP;
    case DIEFFECTGUID::SawtoothDown: return SDL_HAPTIC_SAWTOOTHDOWN;
    case DIEFFECTGUID::Spring: return SDL_HAPTIC_SPRING;
    case DIEFFECTGUID::Damper: return SDL_HAPTIC_DAMPER;
    case DIEFFECTGUID::Inertia: return SDL_HAPTIC_INERTIA;
    case DIEFFECTGUID::Friction: return SDL_HAPTIC_FRICTION;
    case DIEFFECTGUID::CustomForce: return SDL_HAPTIC_CUSTOM;
    }
    // Reached only by a value outside the enumeration. Zero matches no bit in a device's supported
    // mask, so CreateHapticEffect refuses such a type.
    return 0;
}

// Validates the description, then fills the one member of the SDL union that fits its family.
// `out` is usable only when DI_OK comes back, since some checks run after it has been cleared. For
// custom forces `out` points into customData, so the caller must keep that vector alive and
// unresized while it uses `out`.
HRESULT HapticEffectFromDescription(DIEFFECTGUID type, DIEFFECT const& e, SDL_HapticEffect& out,
                                    std::vector<Uint16>& customData)
{
    const Family family = FamilyOf(type);
    // The limit of three axes protects the per-axis arrays of the condition effect, which have
    // three elements and are indexed up to cAxes below.
    if (e.dwSize != DIEFFECT_DX6_SIZE || e.cAxes < 1 || e.cAxes > 3 || !e.rgdwAxes ||
        !e.lpvTypeSpecificParams || e.cbTypeSpecificParams < MinimumSize(family))
        return DIERR_INVALIDPARAM;
    std::memset(&out, 0, sizeof out);
    const Uint16 sdlType = HapticType(type);
    const DWORD gain = e.dwGain;
    switch (family) {
    case Family::Constant: {
        DICONSTANTFORCE c;
        // Copied out rather than cast, because the parameters may lie in a plain byte buffer that
        // promises no type or alignment; SStoredEffect keeps them that way.
        std::memcpy(&c, e.lpvTypeSpecificParams, sizeof c);
        Common(e, sdlType, out.constant);
        Envelope(e, out.constant);
        out.constant.level = Level(c.lMagnitude, gain);
        break;
    }
    case Family::Ramp: {
        DIRAMPFORCE r;
        std::memcpy(&r, e.lpvTypeSpecificParams, sizeof r);
        Common(e, sdlType, out.ramp);
        Envelope(e, out.ramp);
        // Both ends are scaled separately and keep their signs: a ramp from -10000 to 10000 at
        // gain 5000 runs from -16383 to 16383.
        out.ramp.start = Level(r.lStart, gain);
        out.ramp.end = Level(r.lEnd, gain);
        break;
    }
    case Family::Periodic: {
        DIPERIODIC p;
        std::memcpy(&p, e.lpvTypeSpecificParams, sizeof p);
        Common(e, sdlType, out.periodic);
        Envelope(e, out.periodic);
        out.periodic.period = Ms(p.dwPeriod);
        out.periodic.magnitude = Level(std::min<DWORD>(p.dwMagnitude, DI_FFNOMINALMAX), gain);
        out.periodic.offset = Level(p.lOffset, gain);
        out.periodic.phase = static_cast<Uint16>(p.dwPhase % 36000);
        break;
    }
    case Family::Condition: {
        // One condition per axis, or one for all of them.
        const std::size_t count = e.cbTypeSpecificParams / sizeof(DICONDITION);
        // The count is a whole-number division, so spare bytes at the end are ignored. With three
        // axes, one or three conditions pass and two are refused.
        if (count != 1 && count != e.cAxes)
            return DIERR_INVALIDPARAM;
        // The same conversions as in Common, but without a call to Envelope, as SDL's condition
        // struct has no envelope fields.
        out.condition.type = sdlType;
        out.condition.direction = Direction(e);
        out.condition.length = e.dwDuration == INFINITE ? SDL_HAPTIC_INFINITY : e.dwDuration / 1000;
        out.condition.delay = Ms(e.dwStartDelay);
        out.condition.button = Button(e.dwTriggerButton);
        out.condition.interval = Ms(e.dwTriggerRepeatInterval);
        // A single condition is read again from offset 0 for every axis; otherwise each axis reads
        // its own entry.
        for (DWORD axis = 0; axis < e.cAxes; ++axis) {
            DICONDITION c;
            std::memcpy(&c, static_cast<char const*>(e.lpvTypeSpecificParams) + (count == 1 ? 0 : axis) * sizeof c,
                        sizeof c);
            out.condition.right_sat[axis] = Unsigned(c.dwPositiveSaturation, 0xFFFF);
            out.condition.left_sat[axis] = Unsigned(c.dwNegativeSaturation, 0xFFFF);
            out.condition.right_coeff[axis] = Level(c.lPositiveCoefficient, gain);
            out.condition.left_coeff[axis] = Level(c.lNegativeCoefficient, gain);
            // Negative dead bands are raised to 0 before the cast. As an unsigned number, -1 would
            // be huge and come out as the full 0xFFFF.
            out.condition.deadband[axis] = Unsigned(static_cast<DWORD>(std::max<LONG>(c.lDeadBand, 0)), 0xFFFF);
            // The centre is a position and not a force, so it is converted at full gain and the
            // effect's own gain does not move it.
            out.condition.center[axis] = Level(c.lOffset, DI_FFNOMINALMAX);
        }
        break;
    }
    case Family::Custom: {
        DICUSTOMFORCE c;
        std::memcpy(&c, e.lpvTypeSpecificParams, sizeof c);
        const std::uint64_t n = std::uint64_t(c.cChannels) * c.cSamples;
        // The product is taken in 64 bits so that it cannot wrap before this test. The limits
        // follow from SDL's fields, 8 bits for channels and 16 for samples; 2 channels of 40000
        // samples make 80000 values and are refused.
        if (c.cChannels < 1 || c.cChannels > 255 || c.cSamples > 0xFFFF || n > 0xFFFF || (n && !c.rglForceData))
            return DIERR_INVALIDPARAM;
        customData.resize(n);
        // SDL's sample array is unsigned, so negative levels keep their 16-bit pattern: -32767 is
        // stored as 0x8001.
        for (std::uint64_t i = 0; i < n; ++i)
            customData[i] = static_cast<Uint16>(Level(c.rglForceData[i], gain));
        Common(e, sdlType, out.custom);
        Envelope(e, out.custom);
        out.custom.channels = static_cast<Uint8>(c.cChannels);
        out.custom.period = Ms(c.dwSamplePeriod);
        out.custom.samples = static_cast<Uint16>(c.cSamples);
        out.custom.data = customData.data();
        break;
    }
    }
    return DI_OK;
}

// ---- the device ------------------------------------------------------------

SHapticDevice::SHapticDevice(SDL_Haptic* h) : haptic(h), supported(h ? SDL_HapticQuery(h) : 0) {}

// The device owns the SDL handle. Each effect holds a shared_ptr to the device, so the handle is
// closed only after the last effect has unloaded itself.
SHapticDevice::~SHapticDevice()
{
    if (haptic)
        SDL_HapticClose(haptic);
}

// The gate in front of downloading, starting and stopping. Loss is tested first, so a device that
// is gone reports DIERR_INPUTLOST whether or not it was held exclusively.
HRESULT SHapticDevice::Access() const
{
    if (gone || !haptic)
        return DIERR_INPUTLOST;
    return exclusive ? DI_OK : DIERR_NOTEXCLUSIVEACQUIRED;
}

void SHapticDevice::StopAll()
{
    if (haptic)
        SDL_HapticStopAll(haptic);
}

// Drops every effect from the device while the CHapticEffect objects live on. They keep their
// descriptions and are downloaded again at the next Start.
void SHapticDevice::Reset()
{
    StopAll();
    for (int id : loaded)
        SDL_HapticDestroyEffect(haptic, id);
    loaded.clear();
    // Makes the ids remembered by effects stale. SDL may hand out a destroyed id again, so without
    // this an old effect could stop or destroy a newer one that got the same number.
    ++generation;
}

// ---- effects ---------------------------------------------------------------

namespace {

// An effect's own copy of its description.
struct SStoredEffect {
    // After Point has run, the pointers in here lead to the members below and never to the
    // caller's arrays, which may be gone by the next download.
    DIEFFECT e {};
    DWORD axes[3] = {};
    LONG direction[3] = {};
    DIENVELOPE envelope {};
    bool hasEnvelope = false;
    std::vector<unsigned char> params;

    SStoredEffect() = default;
    // The default copy would leave the new object's pointers on the old one's storage. Declaring
    // the copy operations also suppresses the move operations, so std::move on this type copies
    // and re-points as well.
    SStoredEffect(SStoredEffect const& o) { *this = o; }
    SStoredEffect& operator=(SStoredEffect const& o)
    {
        e = o.e;
        std::memcpy(axes, o.axes, sizeof axes);
        std::memcpy(direction, o.direction, sizeof direction);
        envelope = o.envelope;
        hasEnvelope = o.hasEnvelope;
        params = o.params;
        Point();
        return *this;
    }
    // The description's pointers at this copy's storage.
    void Point()
    {
        // Has to run after every change to params or hasEnvelope, as assigning to the vector can
        // move its data.
        e.rgdwAxes = axes;
        e.rglDirection = direction;
        e.lpEnvelope = hasEnvelope ? &envelope : nullptr;
        e.lpvTypeSpecificParams = params.empty() ? nullptr : params.data();
        e.cbTypeSpecificParams = static_cast<DWORD>(params.size());
    }
    // Takes the fields the flags name; false for arrays it cannot hold.
    bool Take(DIEFFECT const& in, DWORD flags)
    {
        // Fields whose flag is missing keep their stored value. A false return can leave the
        // object half updated, so callers work on a copy or a temporary. dwSize is not taken here;
        // callers set it themselves.
        if (flags & DIEP_DURATION)
            e.dwDuration = in.dwDuration;
        if (flags & DIEP_SAMPLEPERIOD)
            e.dwSamplePeriod = in.dwSamplePeriod;
        if (flags & DIEP_GAIN)
            e.dwGain = in.dwGain;
        if (flags & DIEP_TRIGGERBUTTON)
            e.dwTriggerButton = in.dwTriggerButton;
        if (flags & DIEP_TRIGGERREPEATINTERVAL)
            e.dwTriggerRepeatInterval = in.dwTriggerRepeatInterval;
        if (flags & DIEP_STARTDELAY)
            e.dwStartDelay = in.dwStartDelay;
        if (flags & DIEP_AXES) {
            if (in.cAxes > 3 || (in.cAxes && !in.rgdwAxes))
                return false;
            e.cAxes = in.cAxes;
            std::copy(in.rgdwAxes, in.rgdwAxes + in.cAxes, axes);
            // Replaces only the two coordinate bits and keeps the other stored flags.
            e.dwFlags = (e.dwFlags & ~(DIEFF_CARTESIAN | DIEFF_POLAR)) | (in.dwFlags & (DIEFF_CARTESIAN | DIEFF_POLAR));
        }
        if (flags & DIEP_DIRECTION) {
            // Cleared first so that components beyond the axis count are 0. The count is the
            // stored one, which is why the axes are taken before the direction: a call that
            // changes both must use the new count.
            std::fill(std::begin(direction), std::end(direction), 0);
            if (in.rglDirection)
                std::copy(in.rglDirection, in.rglDirection + std::min<DWORD>(e.cAxes, 3), direction);
            e.dwFlags = (e.dwFlags & ~(DIEFF_CARTESIAN | DIEFF_POLAR)) | (in.dwFlags & (DIEFF_CARTESIAN | DIEFF_POLAR));
        }
        if (flags & DIEP_ENVELOPE) {
            // Naming the envelope with a null pointer removes the stored one.
            hasEnvelope = in.lpEnvelope != nullptr;
            if (hasEnvelope)
                envelope = *in.lpEnvelope;
        }
        if (flags & DIEP_TYPESPECIFICPARAMS) {
            if (in.cbTypeSpecificParams > 4096 || (in.cbTypeSpecificParams && !in.lpvTypeSpecificParams))
                return false;
            auto const* p = static_cast<unsigned char const*>(in.lpvTypeSpecificParams);
            params.assign(p, p + in.cbTypeSpecificParams);
        }
        Point();
        return true;
    }
};

constexpr DWORD kAllParameters = DIEP_DURATION | DIEP_SAMPLEPERIOD | DIEP_GAIN | DIEP_TRIGGERBUTTON |
                                 DIEP_TRIGGERREPEATINTERVAL | DIEP_AXES | DIEP_DIRECTION | DIEP_ENVELOPE |
                                 DIEP_TYPESPECIFICPARAMS | DIEP_STARTDELAY;

// An effect that remembers its description apart from the device. The description can be changed
// and kept without access; Download turns it into an SDL effect, and Loaded tells whether that
// effect still exists.
class CHapticEffect : public CDirectInputEffect {
public:
    CHapticEffect(std::shared_ptr<SHapticDevice> device, DIEFFECTGUID type, SStoredEffect stored)
        : m_device(std::move(device)), m_type(type), m_stored(std::move(stored))
    {
    }
    ~CHapticEffect() override { Unload(); }

    HRESULT SetParameters(DIEFFECT const* effect, DWORD flags) override
    {
        if (!effect)
            return DIERR_INVALIDPARAM;
        // Changes go into a copy that replaces m_stored only after it converts without error, so a
        // refused call leaves the effect as it was.
        SStoredEffect next = m_stored;
        next.e.dwSize = effect->dwSize;
        SDL_HapticEffect sdl;
        std::vector<Uint16> samples;
        if (!next.Take(*effect, flags) || HapticEffectFromDescription(m_type, next.e, sdl, samples) != DI_OK)
            return DIERR_INVALIDPARAM;
        m_stored = next;
        if (flags & DIEP_NODOWNLOAD)
            return DI_OK;
        HRESULT hr = m_device->Access();
        // The new description is already stored, so the call counts as a success and the next
        // Download will use it.
        if (hr != DI_OK)
            return DI_DOWNLOADSKIPPED;
        if (Loaded()) {
            if (SDL_HapticUpdateEffect(m_device->haptic, m_id, &sdl) < 0)
                return DIERR_INPUTLOST;
        } else if ((hr = Download()) < 0) {
            return hr;
        }
        return (flags & DIEP_START) ? Start(1, 0) : DI_OK;
    }

    HRESULT Start(DWORD iterations, DWORD flags) override
    {
        // Downloads on demand. An effect already loaded returns DI_NOEFFECT, which is not negative
        // and so passes the test below.
        HRESULT hr = Download();
        if (hr < 0)
            return hr;
        // Must come before the run call, or it would stop this effect too.
        if (flags & DIES_SOLO)
            m_device->StopAll();
        const Uint32 n = iterations == INFINITE ? SDL_HAPTIC_INFINITY : iterations;
        return SDL_HapticRunEffect(m_device->haptic, m_id, n) < 0 ? DIERR_INPUTLOST : DI_OK;
    }

    HRESULT Stop() override
    {
        HRESULT hr = m_device->Access();
        if (hr != DI_OK)
            return hr;
        if (Loaded())
            SDL_HapticStopEffect(m_device->haptic, m_id);
        return DI_OK;
    }

    HRESULT Download() override
    {
        HRESULT hr = m_device->Access();
        if (hr != DI_OK)
            return hr;
        if (Loaded())
            return DI_NOEFFECT;
        SDL_HapticEffect sdl;
        std::vector<Uint16> samples;
        if ((hr = HapticEffectFromDescription(m_type, m_stored.e, sdl, samples)) != DI_OK)
            return hr;
        const int id = SDL_HapticNewEffect(m_device->haptic, &sdl);
        // Any failure by SDL is reported as a full device, whatever its cause.
        if (id < 0)
            return DIERR_DEVICEFULL;
        m_id = id;
        // Stored together with the id, because the id is valid only within this generation. The
        // entry in `loaded` lets Reset destroy the effect without knowing this object.
        m_generation = m_device->generation;
        m_device->loaded.push_back(id);
        return DI_OK;
    }

    HRESULT Unload() override
    {
        // Never loaded, or already destroyed by Reset: there is nothing to release. Access is not
        // asked, so an effect can also be released after exclusive access has ended.
        if (!Loaded())
            return DI_OK;
        SDL_HapticStopEffect(m_device->haptic, m_id);
        SDL_HapticDestroyEffect(m_device->haptic, m_id);
        auto& l = m_device->loaded;
        // Without this, a later Reset would destroy the same id a second time.
        l.erase(std::remove(l.begin(), l.end(), m_id), l.end());
        m_id = -1;
        return DI_OK;
    }

private:
    bool Loaded() const { return m_id >= 0 && m_generation == m_device->generation && m_device->haptic; }

    std::shared_ptr<SHapticDevice> m_device;
    DIEFFECTGUID m_type;
    SStoredEffect m_stored;
    int m_id = -1;
    unsigned m_generation = 0;
};

} // namespace

HRESULT CreateHapticEffect(std::shared_ptr<SHapticDevice> const& device, DIEFFECTGUID type,
                           DIEFFECT const* effect, std::unique_ptr<CDirectInputEffect>& out)
{
    // Cleared first so that every error return leaves the caller with a null pointer.
    out.reset();
    if (!effect)
        return DIERR_INVALIDPARAM;
    if (!device || !device->haptic || !(device->supported & HapticType(type)))
        return DIERR_UNSUPPORTED;
    SStoredEffect stored;
    // Take copies no size and only the coordinate bits of the flags, so both fields are set
    // beforehand.
    stored.e.dwSize = effect->dwSize;
    stored.e.dwFlags = effect->dwFlags;
    SDL_HapticEffect sdl;
    std::vector<Uint16> samples;
    // The conversion result is thrown away; it only checks the description now, so that a bad one
    // is refused even when the device cannot be accessed and nothing is downloaded.
    if (!stored.Take(*effect, kAllParameters) || HapticEffectFromDescription(type, stored.e, sdl, samples) != DI_OK)
        return DIERR_INVALIDPARAM;
    auto created = std::make_unique<CHapticEffect>(device, type, std::move(stored));
    HRESULT hr = DI_DOWNLOADSKIPPED;
    // Without access, hr stays DI_DOWNLOADSKIPPED and the effect is still handed out, to be
    // downloaded by a later Start. If the download itself fails, the new object is destroyed and
    // `out` stays null.
    if (device->Access() == DI_OK && (hr = created->Download()) < 0)
        return hr;
    out = std::move(created);
    return hr == DI_NOEFFECT ? DI_OK : hr;
}

} // namespace platform
