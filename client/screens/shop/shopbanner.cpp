// The shop banner's rules (see shopbanner.h).
#include "client/screens/shop/shopbanner.h"

#include "client/core/app/timeutil.h"
#include "client/screens/shop/shopbrowse.h"
#include "platform/base/paths.h"
#include "platform/base/utf.h"
#include "platform/d3d9/shellfolders.h"
#include "platform/inet/urlrequest.h"
#include "platform/ipc/usersocket.h"

#include <filesystem>
#include <mutex>

namespace {

constexpr char kBannerAgent[] = "REZEREZUZI2";
// Counted in UTF-16 units; a longer last part makes ShopAdFileName build a name instead.
constexpr std::size_t kMaxNameChars = 100;

// Compares ASCII ranges by hand, so the locale has no say. Slashes, backslashes, colons, spaces
// and accented letters all fail; dots pass, which is why ShopAdFileName tests the first character
// separately.
bool PlainNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
           c == u'_' || c == u'-';
}

bool AdNameAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

bool AdWebAddress(const std::u16string& url)
{
    auto starts = [&](const char16_t* p) {
        std::size_t i = 0;
        for (; p[i]; ++i) {
            if (i >= url.size())
                return false;
            char16_t c = url[i];
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
            if (c != p[i])
                return false;
        }
        return true;
    };
    return starts(u"http://") || starts(u"https://");
}

} // namespace

std::vector<OBADInfo> ShopSelectAds(const CShop& shop, int tab, int level, const SYSTEMTIME& serverNow)
{
    std::vector<OBADInfo> out;
    // Held for the whole walk, because the list and the product pointers found on the way belong
    // to the shop. The result holds copies, which the caller can use once the lock is gone.
    std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
    for (const OBADInfo& a : shop.m_ads) {
        if (static_cast<int>(SShopAdFields::Tab(a)) != tab || !SShopAdFields::Enabled(a) ||
            SShopAdFields::Seconds(a) == 0 || a.link.IsEmpty())
            continue;
        // Product 0 means the advertisement is tied to no product; any other number must name a
        // product that exists and is on sale.
        if (const std::uint32_t product = SShopAdFields::Product(a)) {
            const OBItemInfo* p = shop.FindItemInfo(static_cast<std::int32_t>(product));
            if (!p || !p->IsOnSale(serverNow))
                continue;
        }
        // A negative level is turned away before the casts, since -1 would become 4294967295 as an
        // unsigned number. Both ends of the range are inclusive.
        if (level < 0 || static_cast<std::uint32_t>(level) < SShopAdFields::MinLevel(a) ||
            static_cast<std::uint32_t>(level) > SShopAdFields::MaxLevel(a))
            continue;
        // All three dates must be real calendar dates before they are subtracted. The difference
        // is first minus second, so a start after now is positive and an end before now is
        // negative; a difference of 0 passes at either end.
        if (!ShopDateSet(a.start) || !ShopDateSet(a.end) || !ShopDateSet(serverNow) ||
            SystemTimeDiffSeconds(a.start, serverNow) > 0 || SystemTimeDiffSeconds(a.end, serverNow) < 0)
            continue;
        out.push_back(a);
        if (out.size() == static_cast<std::size_t>(kShopMaxAds))
            break;
    }
    return out;
}

std::u16string ShopAdFileName(const std::u16string& url, int tab, int index)
{
    const std::size_t slash = url.rfind(u'/');
    const std::u16string last = slash == std::u16string::npos ? url : url.substr(slash + 1);
    // An address ending in "/" has an empty last part, and the first-dot test turns away ".", ".."
    // and hidden names.
    bool plain = !last.empty() && last.size() <= kMaxNameChars && last[0] != u'.';
    for (const char16_t c : last)
        plain = plain && PlainNameChar(c);
    if (plain)
        return last;
    std::u16string ext = url.size() >= 3 ? url.substr(url.size() - 3) : std::u16string();
    bool alnum = ext.size() == 3;
    for (const char16_t c : ext)
        alnum = alnum && AdNameAlnum(c);
    if (!alnum)
        ext = u"img";
    const std::string head = std::to_string(tab) + "_" + std::to_string(index) + ".";
    return std::u16string(head.begin(), head.end()) + ext;
}

std::string ShopAdsFolder()
{
    char16_t docs[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, docs, CSIDL_PERSONAL, TRUE))
        return {};
    const std::string game = platform::NativePath(std::u16string(docs) + u"\\" + kShopDefaultCaption);
    std::error_code ec;
    // The error code only keeps this call from throwing and is not read; OwnSocketFolder below
    // decides whether the folder can be used.
    std::filesystem::create_directories(game, ec);
    const std::string ads = game + "/Ads";
    return platform::OwnSocketFolder(ads) ? ads : std::string();
}

std::string ShopFetchBanner(const std::string& folder, const std::u16string& url, int tab, int index)
{
    return ShopFetchBanner(folder, url, tab, index, kShopBannerConnectMs, kShopBannerTotalMs);
}

std::string ShopFetchBanner(const std::string& folder, const std::u16string& url, int tab, int index,
                            long connectMs, long totalMs)
{
    // The checks run before any network traffic, so a refused address, name or target costs no
    // connection.
    if (folder.empty() || !AdWebAddress(url))
        return {};
    std::string path;
    if (!platform::ResolveInside(folder, ShopAdFileName(url, tab, index), path))
        return {};
    std::error_code ec;
    // symlink_status looks at the link itself and not at what it points to, so a dangling link is
    // refused too. A path that does not exist yet is no link and goes on.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
        return {};
    platform::SUrlRequestLimits limits;
    limits.connectTimeoutMs = connectMs;
    limits.totalTimeoutMs = totalMs;
    if (!platform::DownloadUrlToFile(platform::Utf16ToUtf8(url), path, kBannerAgent, kShopBannerMaxBytes, limits))
        return {};
    return path;
}

// ------------------------------------------------------------ rotation

void CShopBannerRotation::SetAds(std::vector<OBADInfo> ads, std::uint32_t now)
{
    // The index goes back to 0 together with the new list; an old index could lie past the end of
    // a shorter one, and Current and OnTick use it unchecked.
    m_ads = std::move(ads);
    m_index = 0;
    m_paused = false;
    m_shown = now;
    m_timer = !m_ads.empty();
}

bool CShopBannerRotation::OnTick(std::uint32_t now)
{
    // The start time moves along during a pause, so the banner gets its full time again once the
    // pause ends.
    if (m_paused) {
        m_shown = now;
        return false;
    }
    if (m_ads.empty()) {
        m_timer = false;
        return false;
    }
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFF00 to 0x100
    // is 512 ms. Whole seconds must exceed the limit, so a 5 second banner stays at 5999 ms and
    // moves at 6000. A single banner wraps to itself and still returns true.
    if ((now - m_shown) / 1000 > SShopAdFields::Seconds(m_ads[static_cast<std::size_t>(m_index)])) {
        m_index = (m_index + 1) % static_cast<int>(m_ads.size());
        m_shown = now;
        m_timer = true;
        return true;
    }
    return false;
}

void CShopBannerRotation::Choose(int n, std::uint32_t now)
{
    // Any index outside the list, negative ones included, falls back to 0. The chosen banner
    // starts its full time now, and a pause stays in force.
    m_index = n >= 0 && n < static_cast<int>(m_ads.size()) ? n : 0;
    m_shown = now;
    m_timer = !m_ads.empty();
}
