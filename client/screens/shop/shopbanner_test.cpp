// The shop banner: the advertisements a tab selects, the stored picture's
// name (never outside the Ads folder), the bounded download against a
// loopback HTTP server, the folder's mode and the rotation.
#include "client/screens/shop/shopbanner.h"

#include "client/core/framework/zutil.h"
#include "platform/inet/loopbackhttp_test.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

SYSTEMTIME Day(int y, int m, int d) { return MakeSystemTime(y, m, d, 0, 0, 0, 0); }
// A fixed moment, so the selection tests do not depend on the day they run.
const SYSTEMTIME kNow = Day(2030, 6, 15);

// Builds an advertisement that passes every check at kNow for levels 1 to 99 and shows for 5
// seconds. Tests then spoil one field at a time, so a rejection can be traced to that field.
OBADInfo Ad(std::uint32_t tab, const char16_t* link = u"http://127.0.0.1/x.png", std::uint32_t product = 0)
{
    OBADInfo a;
    a.b = tab;
    a.c = product;
    a.d = 5;
    a.start = Day(2030, 1, 1);
    a.end = Day(2031, 1, 1);
    a.values[0] = 1;
    a.values[1] = 99;
    a.values[2] = 1;
    a.text = ZXStringW(u"caption");
    a.link = ZXStringW(link);
    return a;
}

// Returns what the command writes to standard output. A command that cannot be started gives an
// empty string, so callers must not take two equal results alone as proof of success.
std::string Shell(const std::string& cmd)
{
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f))
            out += buf;
        pclose(f);
    }
    return out;
}

// Makes a folder of its own for a test and removes it with all its content at the end, also when
// an ASSERT leaves the test early. The error code keeps the destructor from throwing.
struct TempFolder {
    fs::path dir = UniqueTempPath("ob2shopbanner");
    TempFolder() { fs::create_directories(dir); }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Widens byte by byte, which is right only for ASCII text such as the server's addresses.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

} // namespace

TEST(ShopBanner, SelectsUpToSevenValidAdsOfTheTab)
{
    fs::path cache = UniqueTempPath("ob2shopbanner", ".dat");
    {
        // The shop lives in an inner block so that it is destroyed before its cache file is
        // removed.
        CShop shop(cache.u16string());
        OBItemInfo onSale;
        onSale.key = 41001;
        onSale.saleState = u'O';
        onSale.kind = u'C';
        onSale.saleEnd = Day(2100, 1, 1);
        shop.AddItemInfo(onSale);
        // The same product under another key and with another sale state, so only that state can
        // make its advertisement fail.
        OBItemInfo off = onSale;
        off.key = 41002;
        off.saleState = u'X';
        shop.AddItemInfo(off);

        OBADInfo disabled = Ad(3), noTime = Ad(3), noLink = Ad(3, u""), highLevel = Ad(3), expired = Ad(3),
                 future = Ad(3), badDate = Ad(3);
        disabled.values[2] = 0;
        noTime.d = 0;
        highLevel.values[0] = 20;
        expired.end = Day(2030, 6, 1);
        future.start = Day(2030, 7, 1);
        // Month 13 fails ShopDateSet, so the advertisement drops out before its dates are
        // compared.
        badDate.start.wMonth = 13;
        // Each entry has one reason to be left out: the first is on another tab, the next seven
        // have a spoiled field, and the last two name a product not on sale and one the shop does
        // not have.
        for (const OBADInfo& a : {Ad(2), disabled, noTime, noLink, highLevel, expired, future, badDate,
                                  Ad(3, u"http://h/p", 41002), Ad(3, u"http://h/p", 999)})
            shop.m_ads.AddTail(a);
        EXPECT_TRUE(ShopSelectAds(shop, 3, 5, kNow).empty());
        shop.m_ads.AddTail(Ad(3, u"http://h/p", 41001));
        EXPECT_EQ(ShopSelectAds(shop, 3, 5, kNow).size(), 1u);
        for (int i = 0; i < 8; ++i)
            shop.m_ads.AddTail(Ad(3));
        // Nine advertisements are valid by now, the one with a product and eight plain ones. The
        // cut leaves seven, and the product's comes first because list order is kept.
        const std::vector<OBADInfo> ads = ShopSelectAds(shop, 3, 5, kNow);
        ASSERT_EQ(ads.size(), 7u);
        EXPECT_EQ(SShopAdFields::Product(ads[0]), 41001u);
        // Level 25 also admits the advertisement for levels 20 to 99, yet the limit of seven
        // holds. Level 100 lies above every maximum of 99.
        EXPECT_TRUE(ShopSelectAds(shop, 3, 25, kNow).size() == 7u);
        EXPECT_EQ(ShopSelectAds(shop, 3, 100, kNow).size(), 0u);
    }
    fs::remove(cache);
}

TEST(ShopBanner, StoredNamesStayPlainNames)
{
    // Tab 3 and index 2 are passed throughout, so a name starting with "3_2." shows that the
    // address's own name was refused. ".hidden" fails on its leading dot, but its last three
    // letters still serve as the extension.
    struct Case { const char16_t* url; const char16_t* name; };
    for (const Case c : {Case {u"http://h/ads/banner_1.png", u"banner_1.png"},
                         Case {u"http://h/ads/", u"3_2.img"},
                         Case {u"http://h/ads/a\\b.png", u"3_2.png"},
                         Case {u"http://h/../x", u"x"},
                         Case {u"http://h/..", u"3_2.img"},
                         Case {u"http://h/.hidden", u"3_2.den"},
                         Case {u"http://h/p.png?x=1", u"3_2.img"},
                         Case {u"http://h/a b.jpg", u"3_2.jpg"},
                         Case {u"http://h/\u00e9t\u00e9.png", u"3_2.png"},
                         Case {u"", u"3_2.img"}})
        EXPECT_EQ(ShopAdFileName(c.url, 3, 2), c.name) << std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url));
}

TEST(ShopBanner, DownloadsAgainstLoopbackServer)
{
    TempFolder t;
    const std::string folder = t.dir.string();
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x42');
    {
        LoopbackHttpServer server({picture});
        const std::string path = ShopFetchBanner(folder, U16(server.Url("/ads/b.png")), 0, 0);
        ASSERT_EQ(path, folder + "/b.png");
        std::ofstream(t.dir / "expected", std::ios::binary) << picture;
        const std::string stored = Shell("sha256sum < '" + path + "'");
        // The length check matters: if the command failed, both digests would be empty and the
        // comparison below would pass.
        EXPECT_EQ(stored.size(), 68u); // 64 hex digits, "  -", newline
        EXPECT_EQ(stored, Shell("sha256sum < '" + (t.dir / "expected").string() + "'"));
        EXPECT_EQ(server.Agents().at(0), "REZEREZUZI2");
    }
    {
        // An error status must not leave its body behind as a picture.
        LoopbackHttpServer server({"HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\nConnection: close\r\n\r\nno!"});
        EXPECT_EQ(ShopFetchBanner(folder, U16(server.Url("/ads/missing.png")), 0, 0), "");
        EXPECT_FALSE(fs::exists(t.dir / "missing.png"));
    }
    {
        // One byte over the limit is enough to fail, and no cut-off file may stay under the name.
        LoopbackHttpServer server({std::string(kShopBannerMaxBytes + 1, 'x')});
        EXPECT_EQ(ShopFetchBanner(folder, U16(server.Url("/ads/big.png")), 0, 0), "");
        EXPECT_FALSE(fs::exists(t.dir / "big.png"));
    }
    {
        LoopbackHttpServer server({picture});
        // The server waits 3000 ms while the whole download may take 300. Returning in under 2
        // seconds shows that the time limit ended the call and not the server's answer.
        server.SetDelayMs(3000);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ShopFetchBanner(folder, U16(server.Url("/ads/slow.png")), 0, 0, 200, 300), "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    // Neither a local file nor a path out of the folder is ever used.
    std::ofstream(t.dir / "secret", std::ios::binary) << "secret";
    // The file exists and can be read, so the refusal comes from the address's scheme.
    EXPECT_EQ(ShopFetchBanner(folder, U16("file://" + (t.dir / "secret").string()), 0, 0), "");
    EXPECT_EQ(ShopFetchBanner("", u"http://127.0.0.1/x.png", 0, 0), "");
    // A link in the folder is not followed.
    fs::create_directories(t.dir / "outside");
    // The link's target does not exist, so a download that followed the link would create it; its
    // absence afterwards shows that nothing was written through the link.
    fs::create_symlink(t.dir / "outside" / "target.png", t.dir / "link.png");
    {
        LoopbackHttpServer server({picture});
        EXPECT_EQ(ShopFetchBanner(folder, U16(server.Url("/link.png")), 0, 0), "");
        EXPECT_FALSE(fs::exists(t.dir / "outside" / "target.png"));
    }
}

TEST(ShopBanner, AdsFolderIsTheUsersOwn)
{
    TempFolder t;
    const char* old = std::getenv("OB2_DOCUMENTS_DIR");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    setenv("OB2_DOCUMENTS_DIR", t.dir.c_str(), 1);
    const std::string folder = ShopAdsFolder();
    // The variable is restored before the assertions, since a failed ASSERT returns at once and
    // would leave the changed value to later tests.
    if (old)
        setenv("OB2_DOCUMENTS_DIR", saved.c_str(), 1);
    else
        unsetenv("OB2_DOCUMENTS_DIR");
    ASSERT_EQ(folder, (t.dir / "REZEREZUZI2" / "Ads").string());
    EXPECT_EQ(Shell("stat -c %a '" + folder + "'"), "700\n");
}

TEST(ShopBanner, RotationPausesUnderThePointerAndWraps)
{
    CShopBannerRotation r;
    r.SetAds({Ad(0), Ad(0)}, 0);
    EXPECT_TRUE(r.TimerRunning());
    EXPECT_FALSE(r.OnTick(5999)); // 5 whole seconds: not more than 5
    r.SetPaused(true);
    // This tick falls in the pause and moves the start time to 60000. After the pause 65999 is
    // therefore only 5 whole seconds on, and 66000 is the sixth.
    EXPECT_FALSE(r.OnTick(60000));
    EXPECT_EQ(r.Index(), 0);
    r.SetPaused(false);
    EXPECT_FALSE(r.OnTick(65999));
    EXPECT_TRUE(r.OnTick(66000));
    EXPECT_EQ(r.Index(), 1);
    // Six seconds after the last move the second of two banners gives way to the first again.
    EXPECT_TRUE(r.OnTick(72000));
    EXPECT_EQ(r.Index(), 0);
    r.Choose(1, 72000);
    EXPECT_EQ(r.Index(), 1);
    // Index 5 is past the end of two banners and selects the first.
    r.Choose(5, 72000);
    EXPECT_EQ(r.Index(), 0);
    CShopBannerRotation none;
    none.SetAds({}, 0);
    EXPECT_EQ(none.Current(), nullptr);
    EXPECT_FALSE(none.OnTick(100000));
    EXPECT_FALSE(none.TimerRunning());
}
