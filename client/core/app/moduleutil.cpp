#include "client/core/app/moduleutil.h"

#include "client/core/app/appservices.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zutil.h"
#include "platform/paths/paths.h"

#include <openssl/evp.h>

namespace {

std::u16string g_modulePathOverride;

bool IsAfter(SYSTEMTIME const& a, SYSTEMTIME const& b) { return SystemTimeDiffSeconds(a, b) > 0; }

// The boundaries, built once (on first use) from their calendar fields and
// kept for the process's life.
SYSTEMTIME const& Boundary(int which)
{
    static const SYSTEMTIME kBoundaries[] = {
        MakeSystemTime(2008, 9, 1, 0, 0, 0, 0),   MakeSystemTime(2011, 6, 28, 0, 0, 0, 0),
        MakeSystemTime(2011, 7, 14, 0, 0, 0, 0),  MakeSystemTime(2012, 7, 5, 0, 0, 0, 0),
        MakeSystemTime(2012, 9, 4, 23, 29, 0, 0), MakeSystemTime(2012, 2, 1, 0, 0, 0, 0),
        MakeSystemTime(2012, 4, 1, 0, 0, 0, 0),
    };
    return kBoundaries[which];
}

} // namespace

std::u16string GetModulePath()
{
    return g_modulePathOverride.empty() ? GetModuleFileNameW() : g_modulePathOverride;
}

void SetModulePathForTesting(std::u16string path)
{
    g_modulePathOverride = std::move(path);
}

std::u16string ModuleFolderOf(std::u16string const& path)
{
    const std::size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

bool IsBefore20080901(SYSTEMTIME const& date)
{
    return IsTimeBefore(date, Boundary(0));
}

bool IsInSummerEvent2011(SYSTEMTIME const& date)
{
    return IsAfter(date, Boundary(1)) && IsTimeBefore(date, Boundary(2));
}

bool IsInSummerEvent2012At(SYSTEMTIME const& now)
{
    return IsAfter(now, Boundary(3)) && IsTimeBefore(now, Boundary(4));
}

bool IsInSummerEvent2012()
{
    SYSTEMTIME now {};
    return IsInSummerEvent2012At(GetServerTime(now));
}

bool IsInWorldTourSponsorWindow2012(SYSTEMTIME const& date)
{
    return SystemTimeDiffSeconds(date, Boundary(5)) > 0 && SystemTimeDiffSeconds(date, Boundary(6)) < 0;
}

std::string MD5Hex(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr) != 1)
        n = 0;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (unsigned int i = 0; i < n; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}
