/*
 * Decides what the notice popup shows, without drawing anything except for loading the regional
 * bitmaps. DatedBannersInForce supplies event banners, PlanNoticePages shuffles them and picks the
 * item's page, and NoticePageContent works out one page from that plan. CountItemNoticeShowing
 * keeps its count in the registry and supplies the answer on whether the item goes first.
 */
#include "client/ui/notice/noticeevent.h"

#include "client/ui/graphics/canvas.h"
#include "platform/process/process.h"

// First and last day both count, and periods may overlap. Row order is the order in which the
// banners are returned.
std::array<SDatedBanner, 6> const kDatedBanners = {{
    {u"event_120424_2.tga", 2012, 4, 26, 2012, 7, 2},
    {u"event_120522_1.tga", 2012, 5, 23, 2012, 6, 26},
    {u"event_120522_2.tga", 2012, 5, 24, 2012, 7, 2},
    {u"event_120626_1.tga", 2012, 7, 3, 2012, 8, 13},
    {u"event_120626_2.tga", 2012, 6, 26, 2012, 7, 9},
    {u"event_120626_3.tga", 2012, 7, 4, 2012, 9, 4},
}};

namespace {
// A sortable number for a calendar second.
std::int64_t Stamp(int y, int mo, int d, int h, int mi, int s)
{
    // Two decimal digits per part make later times larger: 2012-06-26 23:59:59 becomes
    // 20120626235959. That needs 64 bits, and differences between stamps are not seconds.
    return ((((static_cast<std::int64_t>(y) * 100 + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + s;
}
}  // namespace

std::vector<std::u16string> DatedBannersInForce(SYSTEMTIME const& now)
{
    std::int64_t t = Stamp(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    std::vector<std::u16string> out;
    for (auto const& b : kDatedBanners) {
        if (Stamp(b.firstYear, b.firstMonth, b.firstDay, 0, 0, 0) <= t &&
            t <= Stamp(b.lastYear, b.lastMonth, b.lastDay, 23, 59, 59))
            out.push_back(std::u16string(u"notice\\") + b.image);
    }
    return out;
}

std::optional<std::int64_t> ProgramFileTime()
{
    std::int64_t time = 0;
    if (!GetProgramFileTime(time))
        return std::nullopt;
    return time;
}

bool CountItemNoticeShowing(CStateRegistry* registry, std::optional<std::int64_t> programTime)
{
    if (!programTime)
        return false;
    DWORD count = ReadRegistryDword(registry, u"NoticeCount", 0);
    DWORD stamp = ReadRegistryDword(registry, u"NoticeTimestamp", 0);
    // Only the low 32 bits are stored, so only they are compared: a full
    // 64-bit time would never match and the count would restart each time.
    auto low = static_cast<DWORD>(static_cast<std::uint64_t>(*programTime) & 0xffffffffu);
    if (low == stamp) {
        // A stored 4 becomes 5 and still answers true; the next showing finds 5 and is refused
        // without a write.
        if (count >= kItemFirstShowings)
            return false;
        WriteRegistryDword(registry, u"NoticeCount", count + 1);
        return true;
    }
    // A new stamp counts the present showing as the first, hence 1 and not 0.
    WriteRegistryDword(registry, u"NoticeCount", 1);
    WriteRegistryDword(registry, u"NoticeTimestamp", low);
    return true;
}

SNoticePlan PlanNoticePages(std::vector<std::u16string> eventBanners, std::optional<std::pair<int, int>> itemSize,
                            bool forceItemFirst, RandomDraw const& random)
{
    SNoticePlan plan;
    plan.itemShown = itemSize.has_value();
    plan.itemPlaces = itemSize && itemSize->first <= itemSize->second ? 2 : 1;
    while (!eventBanners.empty()) {
        int r = random(static_cast<int>(eventBanners.size()));
        // An answer outside the range falls back to the first banner, so the index stays valid and
        // the list shrinks every time.
        if (r < 0 || r >= static_cast<int>(eventBanners.size()))
            r = 0;
        plan.banners.push_back(std::move(eventBanners[static_cast<size_t>(r)]));
        eventBanners.erase(eventBanners.begin() + r);
    }
    // Added after the shuffle, so it is last and the list is never empty.
    plan.banners.push_back(kPcRoomBanner);
    int n = static_cast<int>(plan.banners.size());
    // Rounds up the places needed: 2 for the item and 5 banners make 7, and 6 / 3 + 1 = 3 pages.
    plan.pageCount = (plan.itemPlaces + n - 1) / kBannersPerPage + 1;
    if (n < kBannersPerPage)
        forceItemFirst = true;
    // A double item on the last page could leave a gap before it: with 5 banners, page 1 would
    // hold only b3 and b4.
    int range = plan.itemPlaces == 1 ? plan.pageCount : plan.pageCount - 1;
    plan.itemPage = forceItemFirst || range <= 0 ? 0 : random(range);
    if (plan.itemPage < 0 || plan.itemPage >= plan.pageCount)
        plan.itemPage = 0;
    return plan;
}

SNoticePage NoticePageContent(SNoticePlan const& plan, int p)
{
    SNoticePage page;
    page.indicator = PageIndicator(p, plan.pageCount);
    auto const& b = plan.banners;
    int n = static_cast<int>(b.size());
    // Indexes past the end give an empty string, which hides the place on a partly filled page.
    auto banner = [&](int i) { return i >= 0 && i < n ? b[static_cast<size_t>(i)] : std::u16string(); };
    std::u16string item = plan.itemShown ? kItemNoticeImage : u"";
    int d = plan.itemPage, s = plan.itemPlaces;
    if (p < d) {
        page.places = {u"", banner(3 * p), banner(3 * p + 1), banner(3 * p + 2)};
    } else if (p == d && s == 1) {
        page.places = {u"", item, banner(3 * p), banner(3 * p + 1)};
    } else if (p == d) {
        page.places = {item, u"", u"", banner(3 * p)};
    } else {
        // Earlier pages lost s places to the item, so the index moves back by s: page 2 after a
        // double item starts at 3 * 2 - 2 = 4.
        int u = 3 * p - s;
        page.places = {u"", banner(u), banner(u + 1), banner(u + 2)};
    }
    return page;
}

std::u16string PageIndicator(int page, int count)
{
    std::u16string out;
    for (char c : std::to_string(page + 1) + " / " + std::to_string(count))
        out += static_cast<char16_t>(c);
    return out;
}

int TurnNoticePage(SNoticePlan const& plan, int page, int step)
{
    int next = page + step;
    if (next < 0 || next >= plan.pageCount)
        return page;
    return next;
}

int LoadRegionalBanners(std::u16string const& folder, std::array<COBGraphCanvas*, 3> const& canvases)
{
    static char16_t const* const names[] = {u"\\notice\\banner1.bmp", u"\\notice\\banner2.bmp", u"\\notice\\banner3.bmp"};
    for (int i = 0; i < 3; ++i) {
        std::u16string path = folder + names[i];
        // A null canvas counts as a failed load. Clearing starts at the failing index, so earlier
        // pictures stay, and that index equals the number loaded.
        if (!canvases[static_cast<size_t>(i)] || !canvases[static_cast<size_t>(i)]->LoadBmp(path.c_str())) {
            for (int j = i; j < 3; ++j)
                if (canvases[static_cast<size_t>(j)])
                    canvases[static_cast<size_t>(j)]->Clear();
            return i;
        }
    }
    return 3;
}

bool SafetyLockReminderDue(bool enabled, std::uint32_t functionMask, int stateByte)
{
    return enabled && functionMask != 0 && (stateByte == 0 || stateByte == 1);
}
