#pragma once
// The shop banner's rules: which advertisements a tab shows, where a
// banner picture is stored (always a plain name inside the Ads folder) and
// its bounded download, and the banner's rotation on the caller's clock.
#include "client/data/managers/shop.h"
#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The fields of an advertisement record as the banner reads them.
struct SShopAdFields {
    static std::uint32_t Tab(const OBADInfo& a) { return a.b; }
    static std::uint32_t Product(const OBADInfo& a) { return a.c; }
    static std::uint32_t Seconds(const OBADInfo& a) { return a.d; }
    static std::uint32_t MinLevel(const OBADInfo& a) { return a.values[0]; }
    static std::uint32_t MaxLevel(const OBADInfo& a) { return a.values[1]; }
    static bool Enabled(const OBADInfo& a) { return a.values[2] != 0; }
};

constexpr int kShopMaxAds = 7;
constexpr char16_t kShopDefaultBanner[] = u"shop\\new\\banner_basic.tga";
constexpr char16_t kShopDefaultCaption[] = u"REZEREZUZI2";
// The download's bounds: a banner is a small picture, and the main thread
// waits for it.
constexpr std::size_t kShopBannerMaxBytes = 4u << 20;
constexpr long kShopBannerConnectMs = 3000, kShopBannerTotalMs = 10000;

// The tab's advertisements in list order: enabled, shown for some seconds,
// with a picture address, no product or one on sale, the level inside
// their range and now inside their dates. At most seven.
std::vector<OBADInfo> ShopSelectAds(const CShop& shop, int tab, int level, const SYSTEMTIME& serverNow);

// The stored picture's name for an address: its last part after "/" when
// that is a plain portable name, else "<tab>_<index>.<ext>" with the
// address's last three characters as the extension when they are letters
// or digits, else "img".
std::u16string ShopAdFileName(const std::u16string& url, int tab, int index);

// <documents>/REZEREZUZI2/Ads, made the user's own (0700); empty when it
// cannot be made or is a link or open to others.
std::string ShopAdsFolder();

// Downloads the banner into the folder; the stored file's native path, or
// empty when the address is not http(s), the name cannot stay inside the
// folder, the target is a link, or the download failed.
std::string ShopFetchBanner(const std::string& folder, const std::u16string& url, int tab, int index);
std::string ShopFetchBanner(const std::string& folder, const std::u16string& url, int tab, int index,
                            long connectMs, long totalMs);

// The banner's rotation. The loader gives whether a stored picture could
// be shown.
class CShopBannerRotation {
public:
    void SetAds(std::vector<OBADInfo> ads, std::uint32_t now);
    // One timer pass: true when it moved to the next banner.
    bool OnTick(std::uint32_t now);
    void SetPaused(bool paused) { m_paused = paused; }
    // A page dot: the index n (0 past the end).
    void Choose(int n, std::uint32_t now);
    int Index() const { return m_index; }
    std::size_t Count() const { return m_ads.size(); }
    const OBADInfo* Current() const { return m_ads.empty() ? nullptr : &m_ads[static_cast<std::size_t>(m_index)]; }
    bool TimerRunning() const { return m_timer; }

private:
    std::vector<OBADInfo> m_ads;
    int m_index = 0;
    std::uint32_t m_shown = 0;
    bool m_paused = false;
    bool m_timer = false;
};
