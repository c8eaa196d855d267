#pragma once
// A user's representative badge drawn into a two-layer image: a fellowship
// mark, a club mark, a quest badge, or the picture that says that no badge
// is chosen, with its tooltip.
#include <cstdint>
#include <string>

class CPane;
class CImgDuoLayer;

// Badge codes: none, no badge chosen, a fellowship mark, a club mark; any
// other value is a quest badge number.
enum : std::int32_t { kBadgeNone = -1, kBadgeNotChosen = 0, kBadgeFellowship = 1, kBadgeClub = 1000 };
constexpr char16_t kNoBadgeImage[] = u"quest\\badge\\_no_badge.tga";

// `frame` (nine images, one per badge grade) is hidden when an owner is
// given, and shown with the image of the quest's grade for a quest badge
// whose quest has one; either may be null. Fellowship codes are written
// with two digits.
void SetBadgeImage(CPane* owner, CImgDuoLayer* image, CPane* frame, std::int32_t badgeCode,
                   std::int32_t backgroundIndex, std::int32_t emblemIndex, std::u16string const& name);

// "fellowship\_mark_b_35_<code>.tga" and "..._f_35_...": the mark's two
// layers of a fellowship's codes as the server writes them (decimal text).
// `size` 59 names the large marks, 0 the unsized ones. A code that is not 1
// to 3 digits (`Fellowship::MarkCode`) gives the empty path: no image.
std::u16string FellowshipMarkBackPath(std::u16string const& code, int size = 35);
std::u16string FellowshipMarkFrontPath(std::u16string const& code, int size = 35);

// The grade effect of a badge: `frame` (nine images, one per grade 1 to 9)
// shown with grade g's image alone, its frames playing; a grade past the
// nine shows the frame with no image. Nothing for grade 0 or less.
void ShowBadgeGrade(CPane* frame, std::int32_t grade);
