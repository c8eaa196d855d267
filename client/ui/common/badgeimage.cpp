// The representative badge of a user.
#include "client/ui/common/badgeimage.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/playerdisplay.h"
#include "client/ui/controls/imgctrl.h"

namespace {

// Turns a badge code into image paths and tooltip texts and puts them into the caller's two-layer
// image. SetBadgeImage hides the grade frame first, then settles the fixed codes in its switch,
// where each case returns by itself. Other codes go on to a lookup of the badge's definition and
// then of its quest, both in the published permanent data. ShowBadgeGrade comes last and brings
// the frame back when the quest has a grade.
std::u16string TwoDigits(std::int32_t code)
{
    const std::string s = (code < 10 && code >= 0 ? "0" : "") + std::to_string(code);
    return std::u16string(s.begin(), s.end());
}

// An empty name gives an empty tooltip, so the suffix does not stand alone.
std::u16string Named(std::u16string const& name, char16_t const* suffix)
{
    return name.empty() ? std::u16string() : name + Localized(suffix);
}

} // namespace

namespace {

// Both public path functions end here and differ only in the layer letter. The path is built from
// what MarkCode returns, not from the code as passed in.
std::u16string FellowshipLayerPath(char16_t layer, std::u16string const& code, int size)
{
    const std::u16string checked = Fellowship::MarkCode(code);
    if (checked.empty())
        return {};
    std::u16string path = u"fellowship\\_mark_";
    path += layer;
    path += u'_';
    // A size of 0 drops the number together with its underscore, so no double underscore is left
    // before the code.
    if (size > 0) {
        const std::string digits = std::to_string(size);
        path += std::u16string(digits.begin(), digits.end()) + u'_';
    }
    return path + checked + u".tga";
}

} // namespace

std::u16string FellowshipMarkBackPath(std::u16string const& code, int size) { return FellowshipLayerPath(u'b', code, size); }

std::u16string FellowshipMarkFrontPath(std::u16string const& code, int size) { return FellowshipLayerPath(u'f', code, size); }

void SetBadgeImage(CPane* owner, CImgDuoLayer* image, CPane* frame, std::int32_t badgeCode,
                   std::int32_t backgroundIndex, std::int32_t emblemIndex, std::u16string const& name)
{
    // Hiding comes before the null test and the switch, so an image reused for a badge without a
    // grade does not keep the previous badge's effect. Without an owner the frame is left as it
    // is.
    if (owner && frame)
        frame->Show(0, 1);
    if (!image)
        return;
    switch (badgeCode) {
    case kBadgeNone:
        image->SetBkImage(u"", 0, 0);
        image->SetOverlayImage(u"");
        image->SetTooltipText(u"");
        image->SetTooltipDesc(u"");
        return;
    case kBadgeFellowship:
        // Index 5 becomes 05 and 12 stays 12. A negative index keeps its minus sign, is no digit
        // code for MarkCode, and so ends as an empty path.
        image->SetBkImage(FellowshipMarkBackPath(TwoDigits(backgroundIndex)), 0, 0);
        image->SetOverlayImage(FellowshipMarkFrontPath(TwoDigits(emblemIndex)));
        image->SetTooltipText(Named(name, u" 원정대"));
        image->SetTooltipDesc(u"");
        return;
    case kBadgeClub:
        // Club files count from 1 and the indexes from 0: background index 0 names
        // club_mark_bg1_s.tga.
        image->SetBkImage(ToU16String(ZXStringW::Formatted(u"club\\new\\mark\\club_mark_bg%d_s.tga", backgroundIndex + 1)), 0, 0);
        image->SetOverlayImage(ToU16String(ZXStringW::Formatted(u"club\\new\\mark\\club_mark%d_s.tga", emblemIndex + 1)));
        image->SetTooltipText(Named(name, u" 클럽"));
        image->SetTooltipDesc(u"");
        return;
    case kBadgeNotChosen:
        image->SetBkImage(kNoBadgeImage, 0, 0);
        image->SetOverlayImage(u"");
        image->SetTooltipText(Localized(u"선택된 뱃지가 없습니다."));
        image->SetTooltipDesc(u"");
        return;
    default: break;
    }
    // A quest badge: the badge's definition names its quest; the upper
    // layer stays as it was.
    COBPermanentData const* data = COBPermanentData::Published();
    // Missing permanent data also leaves the definition null, so the return below covers both
    // cases and data can be used after it.
    SDailySetQuest const* definition = data ? data->FindBadgeInfo(badgeCode) : nullptr;
    if (!definition) {
        image->SetBkImage(kNoBadgeImage, 0, 0);
        image->SetTooltipText(Localized(u"선택된 뱃지가 없습니다."));
        image->SetTooltipDesc(u"");
        return;
    }
    QUEST_INFO const* quest = data->FindQuestInfo(definition->questId);
    image->SetBkImage(ToU16String(ZXStringW::Formatted(u"quest\\badge\\badge_%d.tga", badgeCode)), 0, 0);
    // A badge whose quest is not found still gets its picture, but with empty tooltips and no
    // grade effect.
    image->SetTooltipText(quest ? ToU16String(quest->title) : std::u16string());
    image->SetTooltipDesc(quest ? ToU16String(quest->description) : std::u16string());
    if (owner && frame && quest)
        ShowBadgeGrade(frame, quest->valueF);
}

void ShowBadgeGrade(CPane* frame, std::int32_t grade)
{
    constexpr int kGrades = 9;
    if (!frame || grade <= 0)
        return;
    frame->Show(1, 0);
    for (int g = 0; g < kGrades; ++g) {
        if (auto* img = frame->GetChild<CImgCtrl>(g)) {
            // Grade 3 shows child 2 and hides the others, so an image left from an earlier grade
            // goes away. A child that is missing or no CImgCtrl is skipped.
            img->Show(g == grade - 1 ? 1 : 0, 0);
            if (g == grade - 1)
                img->PlayFrames();
        }
    }
}
