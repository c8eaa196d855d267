// The user profile block.
#include "client/data/managers/userbaseinfo.h"

#include "client/data/static/permanentdata.h"
#include "client/data/static/teamcrest.h"
#include "client/net/packet.h"

#include <algorithm>
#include <type_traits>
#include <cstring>
#include <string>

namespace {

// Offsets within the state block.
constexpr int kStateValueAt = 28;
constexpr std::uint32_t kStateValueMin = SWorldTourStatus::kRatingMin;
constexpr std::uint32_t kStateValueMax = SWorldTourStatus::kRatingMax;
static_assert(static_cast<std::size_t>(kStateValueAt) == SWorldTourStatus::kRating);
// The status record is nothing but its bytes, so it can stand over the
// block's own.
static_assert(sizeof(SWorldTourStatus) == SUserBaseInfo::kStateBlockBytes && alignof(SWorldTourStatus) == 1 &&
              std::is_standard_layout_v<SWorldTourStatus> && std::is_trivially_copyable_v<SWorldTourStatus>);

// Stretches of the block that Clear leaves as they are: the state block,
// the statistics, the ten entries with the block after them, and two more.
struct SStretch
{
    int at, bytes;
};
constexpr SStretch kKeptByClear[] = {{85, 168}, {545, 56}, {605, 396}, {1101, 28}, {1154, 8}};

} // namespace

SUserBaseInfo::SUserBaseInfo()
{
    // The state block starts at its lowest value; the reset then gives
    // every other field its empty state (byte 503 among them) and leaves
    // the state block alone.
    WorldTour() = SWorldTourStatus::Initial();
    Clear();
}

std::int16_t SUserBaseInfo::GetBestDifficulty() const
{
    std::int16_t v;
    std::memcpy(&v, block + kBestDifficultyAt, sizeof v);
    return v;
}

std::uint32_t SUserBaseInfo::U32(int at) const
{
    std::uint32_t v;
    std::memcpy(&v, block + at, sizeof v);
    return v;
}

void SUserBaseInfo::SetU32(int at, std::uint32_t v)
{
    std::memcpy(block + at, &v, sizeof v);
}

void SUserBaseInfo::Read(CInPacket& in)
{
    in.ReadBytes(block, kBlockBytes);
    value1 = in.ReadU16();
    lp = in.ReadU32();
    teamPoints = in.ReadU32();
    starPoints = in.ReadU16();
    gp = in.ReadU32();
}

void SUserBaseInfo::Write(CSendPacket& out) const
{
    out.WriteBytes(block, kBlockBytes);
    out.WriteU16(value1);
    out.WriteU32(lp);
    out.WriteU32(teamPoints);
    out.WriteU16(starPoints);
    out.WriteU32(gp);
}

void SUserBaseInfo::Clear()
{
    std::uint8_t kept[kBlockBytes];
    std::memcpy(kept, block, kBlockBytes);
    std::memset(block, 0, kBlockBytes);
    for (SStretch const& s : kKeptByClear)
        std::memcpy(block + s.at, kept + s.at, static_cast<size_t>(s.bytes));
    block[kClearMarkAt] = 9;
    value1 = starPoints = 0;
    lp = teamPoints = gp = 0;
}

SWorldTourStatus& SUserBaseInfo::WorldTour() { return *reinterpret_cast<SWorldTourStatus*>(block + kStateBlockAt); }

const SWorldTourStatus& SUserBaseInfo::WorldTour() const
{
    return *reinterpret_cast<const SWorldTourStatus*>(block + kStateBlockAt);
}

void SUserBaseInfo::ResetStateBlock()
{
    std::uint8_t* s = block + kStateBlockAt;
    std::memset(s, 0, 28);
    const std::uint32_t v = U32(kStateBlockAt + kStateValueAt);
    SetU32(kStateBlockAt + kStateValueAt, std::clamp(v, kStateValueMin, kStateValueMax));
    std::memset(s + 32, 0, 40);
    SetU32(kStateBlockAt + 72, 0);
    std::memset(s + 92, 0, 56);
    SetU32(kStateBlockAt + 164, 2);
}

void SUserBaseInfo::SetStatistics(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                  std::uint32_t e, std::uint32_t f, std::uint32_t g)
{
    SetU32(545, a);
    SetU32(553, b);
    SetU32(557, c);
    SetU32(569, d);
    SetU32(561, e);
    SetU32(565, f);
    SetU32(253, g);
}

namespace {

// A wide text of at most n characters stored at a byte offset (the block's
// texts need not be aligned).
ZXStringW TextAt(const std::uint8_t* p, int n)
{
    std::u16string s;
    for (int i = 0; i < n; ++i) {
        const char16_t c = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (!c)
            break;
        s += c;
    }
    return ZXStringW(s.c_str(), static_cast<int>(s.size()));
}

} // namespace

ZXStringW SUserBaseInfo::GetNickname() const { return TextAt(block + kNicknameAt, kNicknameChars); }

std::int16_t SUserBaseInfo::GetCurrentDifficulty() const
{
    return static_cast<std::int16_t>(block[kCurrentDifficultyAt] | block[kCurrentDifficultyAt + 1] << 8);
}

ZXStringW SUserBaseInfo::GetOwnTeamName() const
{
    return TextAt(block + kOwnTeamNameAt, kOwnTeamNameChars);
}

ZXStringW SUserBaseInfo::GetTeamName(std::optional<std::int32_t> teamId, const COBPermanentData* data) const
{
    const std::int32_t id = teamId ? *teamId : GetTeamId();
    if (id < 0)
        return GetOwnTeamName();
    if (!data)
        data = COBPermanentData::Published();
    return data ? data->GetTeamName(id) : ZXStringW();
}

ZXStringW SUserBaseInfo::GetCrestPath(const COBPermanentData* data) const
{
    const std::int32_t team = GetTeamId();
    if (team > 0)
        return GetTeamCrestImagePath(team, 0, data);
    // The own crest is a numbered crest, carried negated (wrapping, so that
    // no block value can overflow).
    return GetTeamCrestImagePath(static_cast<std::int32_t>(0u - U32(kOwnCrestAt)), 0, data);
}

ZXStringW SUserBaseInfo::GetText1166() const
{
    return TextAt(block + kText1166At, kText1166Chars);
}

void SUserBaseInfo::SetText1166(const ZXStringW& text)
{
    std::memset(block + kText1166At, 0, 2 * kText1166Chars);
    const int n = std::min(text.GetLength(), kText1166Chars - 1);
    for (int i = 0; i < n; ++i) {
        block[kText1166At + 2 * i] = static_cast<std::uint8_t>(text[i]);
        block[kText1166At + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

