// Staging of a take, depth of field, post-effect presets, luminosity and
// lighting sets.
#include "engine/presentation/script/staging.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/util/engmath.h"

// Turns match state, camera channels and script text into the values a scripted take is staged
// with. The flip is worked out once from the situation, then applied to each placement as mirror,
// turn and shift, in that order. The depth of field, preset, luminosity and lighting-set functions
// are independent of it and of one another, and work only on their arguments. The two file-level
// globals, world lighting and renderer services, are plain published copies: a setter replaces the
// whole value and the getter returns a reference to it.
ScriptFlip SCRIPT_computeFlip(const FlipInputs& in) {
    ScriptFlip f;
    switch (in.situation) {
        case 3:
        case 8:
        case 12:
        case 13:
            f.mirror = true;
            if (in.restartSpotZ < 0.0f) {
                f.mirror = false;
                f.halfTurn = 0.5f;
            }
            break;
        case 5:
            if (!in.hasScorer) break;
            f.mirror = in.scorerX < 0.0f;
            if (in.scorerZ < 0.0f) {
                // The half turn negates x as well as z, so the mirror choice has to be inverted to
                // land on the right side. A scorer at x -100, z -50 first gives mirror true, then
                // false with a half turn, which carries a point at (100, 50) to (-100, -50).
                f.mirror = !f.mirror;
                f.halfTurn = 0.5f;
            }
            break;
        case 6:
        case 11:
            if (in.hasDefendingKeeper && in.keeperTeamDirection > 0) {
                // Mirror is still false here, so this sets it. Together with the half turn the two
                // x negations cancel, leaving x as authored and z negated.
                f.mirror = !f.mirror;
                f.halfTurn = 0.5f;
            }
            break;
        case 9:
            if (in.hasSetPieceTaker && in.takerTeamDirection > 0) {
                f.mirror = !f.mirror;
                f.halfTurn = 0.5f;
            }
            f.x = in.setPieceSpotX;
            f.z = in.setPieceSpotZ;
            // Only this situation translates the take. A spot on the line at x = pitchHalfX is
            // pulled in by kScriptClampMargin; the clamps after the switch use the bare half sizes
            // and so change nothing further here.
            SCRIPT_clampTranslation(&f.x, &f.z, in.pitchHalfX, in.pitchHalfZ);
            break;
        case 10: f.mirror = in.restartSpotX < 0.0f; break;
        default: break;
    }
    if (f.z > in.pitchHalfZ) f.z = in.pitchHalfZ;
    if (f.z < -in.pitchHalfZ) f.z = -in.pitchHalfZ;
    if (f.x > in.pitchHalfX) f.x = in.pitchHalfX;
    if (f.x < -in.pitchHalfX) f.x = -in.pitchHalfX;
    return f;
}

void SCRIPT_clampTranslation(float* x, float* z, float pitchHalfX, float pitchHalfZ) {
    // Both half sizes must be at least the margin, otherwise the upper bound falls below the lower
    // one and the two tests work against each other.
    const float mx = pitchHalfX - kScriptClampMargin, mz = pitchHalfZ - kScriptClampMargin;
    if (*x > mx) *x = mx;
    if (*x < -mx) *x = -mx;
    if (*z > mz) *z = mz;
    if (*z < -mz) *z = -mz;
}

// Edits the placement in place and leaves y alone. mirrored is only ever set to true, so the
// caller must initialise it.
void SCRIPT_transformPlacement(const ScriptFlip& flip, float* x, float* y, float* z, float* facing, bool* mirrored,
                               bool sideOnly) {
    (void)y;
    if (sideOnly) {
        // A side-only take ignores mirror, halfTurn and the x shift; the sign of flip.z alone
        // decides. Reflecting z maps a facing of 0.1 turns to 0.4.
        if (flip.z < 0.0f) {
            *mirrored = true;
            *facing = MATH_wrapTurns(0.5f - *facing);
            *z = -*z;
        }
        return;
    }
    if (flip.mirror) {
        *mirrored = true;
        *facing = -*facing;
        *x = -*x;
    }
    // Must follow the mirror and precede the shift, because both the mirror and the turn work
    // about the origin. Facing is not wrapped on this path, so it can leave the 0 to 1 range.
    if (flip.halfTurn != 0.0f) {
        *facing += flip.halfTurn;
        if (flip.halfTurn == 0.5f) {
            // Half a turn about the origin keeps the distance exactly.
            *x = -*x;
            *z = -*z;
        } else {
            const float a = flip.halfTurn * MATH_radiansPerTurn;
            const float c = MATH_cosf(a), s = MATH_sinf(a);
            const float nx = *x * c + *z * s, nz = *z * c - *x * s;
            *x = nx;
            *z = nz;
        }
    }
    *x += flip.x;
    *z += flip.z;
}

namespace {
ScriptWorldLighting g_worldLighting;
}  // namespace

// Copies the value in, so the caller's object may go away. References obtained earlier from the
// getter see the new contents.
void SCRIPT_setWorldLighting(const ScriptWorldLighting& lighting) { g_worldLighting = lighting; }
const ScriptWorldLighting& SCRIPT_worldLighting() { return g_worldLighting; }

ScriptDepthOfField SCRIPT_depthOfField(const float ch[13]) {
    float L = ch[10];
    // A positive channel 10 overrides the focus distance; otherwise it is the distance between the
    // points in channels 0..2 and 3..5.
    if (L <= 0.0f) {
        const float dx = ch[0] - ch[3], dy = ch[1] - ch[4], dz = ch[2] - ch[5];
        L = MATH_sqrtf(dx * dx + dy * dy + dz * dz);
    }
    float m = 0.688976f / MATH_tanf(ch[6] * 1.2f);
    // Channel 8 divides here, so it must not be zero.
    m = m * m / ch[8];
    const float w = m * 666.666015625f;
    // The near and far limits follow the usual hyperfocal formulas, with w as the hyperfocal
    // distance. With w 3000 and L 1000, B is 3000000 / 4000 = 750 and T below is 3000000 / 2000 =
    // 1500.
    const float B = w * L / (w + L);
    const float C = ch[11] > 0.0f ? ch[11] : B;
    const float n = m * 66.6666f;
    float E = B - (B - L * n / (L + n)) * ch[9];
    // Overriding the near value scales E by the same ratio, so the proportion between the two is
    // kept.
    if (ch[11] > 0.0f) E = ch[11] / B * E;
    float T, F;
    if (ch[12] > 0.0f) {
        T = ch[12];
        F = T + ch[9] * (T - L) * 9.0f;
    } else if (w > L) {
        // Valid only while w exceeds L: the divisor reaches zero when they are equal. From there
        // on nothing far away blurs, and the fixed distances below stand in, with F kept just
        // beyond T.
        T = w * L / (w - L);
        F = T + ch[9] * (T - L) * 9.0f;
    } else {
        T = 100000.0f;
        F = 100001.0f;
    }
    return ScriptDepthOfField{L, C, T, E, F, ch[8]};
}

namespace {

void PostFxInt(std::uint32_t* words, int i, std::int32_t v) { std::memcpy(&words[i], &v, 4); }
void PostFxFloat(std::uint32_t* words, int i, float v) { std::memcpy(&words[i], &v, 4); }

// Scans one line into the words its kind names; unscanned words stay.
void PostFxLine(const char* line, int kind, std::uint32_t* w) {
    std::int32_t i[3];
    float f[7];
    int got = 0;
    switch (kind) {
        case 0:
            got = std::sscanf(line, " %i %i %i %f %f %f ", &i[0], &i[1], &i[2], &f[0], &f[1], &f[2]);
            // got is the number of fields scanned, or negative for an empty line, so a partial
            // line writes just its leading words. The first three are stored as integers and the
            // rest as float bits.
            for (int k = 0; k < got; ++k) k < 3 ? PostFxInt(w, k, i[k]) : PostFxFloat(w, k, f[k - 3]);
            break;
        case 1: {
            // Word 7 is skipped on purpose of the layout: it keeps the value copied from the
            // renderer's block.
            static constexpr int kWords[4] = {6, 8, 9, 10};
            got = std::sscanf(line, " %f %f %f %f ", &f[0], &f[1], &f[2], &f[3]);
            for (int k = 0; k < got; ++k) PostFxFloat(w, kWords[k], f[k]);
            break;
        }
        case 2: {
            std::int32_t a = 0, d = 0, e = 0;
            float b = 0, c = 0;
            got = std::sscanf(line, " %i %f %f %i %i ", &a, &b, &c, &d, &e);
            if (got > 0) PostFxInt(w, 19, a);
            if (got > 1) PostFxFloat(w, 20, b);
            if (got > 2) PostFxFloat(w, 21, c);
            if (got > 3) PostFxInt(w, 22, d);
            if (got > 4) PostFxInt(w, 23, e);
            break;
        }
        case 3:
            got = std::sscanf(line, " %f %f %f %f %f %f %f ", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6]);
            for (int k = 0; k < got; ++k) PostFxFloat(w, 11 + k, f[k]);
            break;
        default: break;
    }
}

}  // namespace

int SCRIPT_readPostFx(const char* text, std::size_t size, bool flashback, const std::uint32_t block[kPostFxBlockWords],
                      PostFxPreset* presets, int presetCount) {
    const int linesPerPreset = flashback ? 4 : 3;
    const int maxLines = linesPerPreset * (flashback ? 1 : kPostFxEmotionPresets);
    int stored = 0, lineNo = 0;
    std::uint32_t words[kPostFxPresetWords] = {};
    std::size_t at = 0;
    // lineNo counts data lines only; blank lines and # lines do not advance it, so they may stand
    // between the lines of a preset. The text is bounded by size and needs no terminator.
    while (text && at < size && lineNo < maxLines) {
        while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
        if (at >= size) break;
        std::size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        if (text[at] == '#') {
            at = end;
            continue;
        }
        char line[256];
        // sscanf needs a terminated string, so the line is copied out. Characters past 255 are
        // dropped, not carried into the next line.
        const std::size_t n = end - at < sizeof line - 1 ? end - at : sizeof line - 1;
        std::memcpy(line, text + at, n);
        line[n] = 0;
        at = end;
        const int kind = lineNo % linesPerPreset;
        if (kind == 0) {
            // Clears the flash words 19..23, which the block does not cover, so nothing leaks over
            // from the preset before.
            std::memset(words, 0, sizeof words);
            std::memcpy(words, block, kPostFxBlockWords * sizeof(std::uint32_t));
        }
        PostFxLine(line, kind, words);
        if (kind == linesPerPreset - 1) {
            const int preset = lineNo / linesPerPreset;
            // In a three-line file, lineNo 5 has kind 2 and completes preset 1. Presets beyond
            // presetCount are parsed but not stored, and entries not stored are left untouched.
            if (preset < presetCount) {
                std::memcpy(presets[preset].words, words, sizeof words);
                ++stored;
            }
        }
        ++lineNo;
    }
    return stored;
}

bool SCRIPT_luminosity(const float* pairs, int count, std::int32_t key, const LuminositySettings& s, LuminosityBytes* out) {
    // The first pair with the key wins, and an odd trailing value is ignored. out is written only
    // on a match.
    for (int i = 0; i + 1 < count; i += 2) {
        if (std::int32_t(pairs[i]) != key) continue;
        const float value = pairs[i + 1];
        // With cutoff 60 and multiplier 3, a value of 20 gives level 120 and a value of 70 gives
        // -30. The level is returned unclamped, while its byte is held to 0..255.
        const std::int32_t level = std::int32_t(s.multiplier * (s.cutoff - value));
        const float fraction = float(level) / 255.0f;
        const auto byteOf = [](float v) {
            const float x = v * 255.0f;
            return std::uint8_t(x <= 0.0f ? 0 : x >= 255.0f ? 255 : std::int32_t(x));
        };
        *out = LuminosityBytes{byteOf(fraction), byteOf(s.red), byteOf(s.green), byteOf(s.blue), level};
        return true;
    }
    return false;
}

const char* SCRIPT_lightingPrefix(bool night, std::int32_t lightingCondition) {
    if (night) return "nl";
    if (lightingCondition == 0 || lightingCondition == 2 || lightingCondition == 5) return "ol";
    return "dl";
}

std::vector<int> SCRIPT_chooseLightingSets(const std::vector<PcSetMember>& members, bool night,
                                           std::int32_t lightingCondition, std::int32_t stadium) {
    std::vector<int> out;
    const char* prefix = SCRIPT_lightingPrefix(night, lightingCondition);
    for (int i = 0; i < int(members.size()); ++i) {
        const std::string& name = members[std::size_t(i)].name;
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos) continue;
        const std::string use = name.substr(dot + 1);
        if (use.compare(0, 3, "lum") == 0 || use.compare(0, 5, "pline") == 0) continue;
        // Both the comparison and the offset of 2 below rely on every prefix being two characters
        // long.
        if (use.compare(0, 2, prefix) != 0) continue;
        if (int(members[std::size_t(i)].numbers.size()) < kLightingSetMinNumbers) continue;
        const char* rest = use.c_str() + 2;
        if (*rest == '.') {
            out.push_back(i);
            continue;
        }
        if (*rest < '0' || *rest > '9') continue;
        std::int32_t n = 0;
        while (*rest >= '0' && *rest <= '9') n = n * 10 + (*rest++ - '0');
        // For a member named "a.nl12.pc.set" rest has moved past the digits and n is 12. Stopping
        // here means generic members later in the list are left out, while earlier ones stay.
        if (*rest == '.' && n == stadium) {
            out.push_back(i);
            break;
        }
    }
    return out;
}

namespace {
ScriptRendererServices g_renderer;
}  // namespace

// Every pointer is null until services are installed, so a caller must test the one it wants
// before calling it.
void SCRIPT_setRendererServices(const ScriptRendererServices& services) { g_renderer = services; }
const ScriptRendererServices& SCRIPT_rendererServices() { return g_renderer; }
