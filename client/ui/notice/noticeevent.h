#pragma once
// The notice and event banner popup's content: which dated banners are in
// force, where the item-notice picture goes, how the banners fall on pages
// of three, and the regional variant's three banner bitmaps.
#include "client/core/app/nation.h"
#include "platform/base/wintypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class COBGraphCanvas;

struct SDatedBanner {
    char16_t const* image;
    int firstYear, firstMonth, firstDay;
    int lastYear, lastMonth, lastDay;
};
extern std::array<SDatedBanner, 6> const kDatedBanners;

inline constexpr char16_t kItemNoticeImage[] = u"notice\\itemnotice.tga";
inline constexpr char16_t kPcRoomBanner[] = u"notice\\pcbang.tga";
// How many showings in a row put the item picture on the first page after
// each new client build.
constexpr DWORD kItemFirstShowings = 5;
constexpr int kBannersPerPage = 3;

// "notice\<image>" for each banner shown at now (from 00:00:00 of its first
// day to 23:59:59 of its last), in table order.
std::vector<std::u16string> DatedBannersInForce(SYSTEMTIME const& now);

// The program's modification time in 100-ns units (only compared with
// itself); empty when it cannot be read.
std::optional<std::int64_t> ProgramFileTime();

// Counts this showing in "NoticeCount"/"NoticeTimestamp" and tells whether
// the item picture is forced onto the first page. Without a program time
// nothing is stored and nothing forced.
bool CountItemNoticeShowing(CStateRegistry* registry, std::optional<std::int64_t> programTime);

// Draws a number in 0..count-1.
using RandomDraw = std::function<int(int count)>;

struct SNoticePlan {
    std::vector<std::u16string> banners;  // display order
    int itemPlaces = 1;  // 1, or 2 for a picture not wider than high
    bool itemShown = true;  // false when the item picture could not be loaded
    int pageCount = 1;
    int itemPage = 0;
};

// itemSize: the item picture's width and height, empty when it is missing
// (then it takes one place and that place stays empty).
SNoticePlan PlanNoticePages(std::vector<std::u16string> eventBanners, std::optional<std::pair<int, int>> itemSize,
                            bool forceItemFirst, RandomDraw const& random);

// Places 2 (double), 3, 4, 5 of one page: the image each shows, empty for a
// hidden place.
struct SNoticePage {
    std::array<std::u16string, 4> places;
    std::u16string indicator;  // "p / count"
};
SNoticePage NoticePageContent(SNoticePlan const& plan, int page);
// "p / count" for the 0-based page.
std::u16string PageIndicator(int page, int count);

// The page after a previous (-1) or next (+1) click, kept within the pages.
int TurnNoticePage(SNoticePlan const& plan, int page, int step);

// Loads "notice\banner1.bmp" to "banner3.bmp" from folder into the three
// canvases; the first one that cannot be read leaves it and the later
// ones empty. Returns how many were loaded.
int LoadRegionalBanners(std::u16string const& folder, std::array<COBGraphCanvas*, 3> const& canvases);

// Whether the safety-lock reminder is due.
bool SafetyLockReminderDue(bool enabled, std::uint32_t functionMask, int stateByte);
inline constexpr char16_t kSafetyLockReminder[] =
    u"<font color = 'blue'> 안전계정 비밀번호</font>에 <font color = 'red'> 특수문자</font>를\n 입력할 수 있습니다.\n "
    u"<font color = 'red'>특수문자가 포함된 비밀번호</font>로\n변경해 주시기 바랍니다.";
