#pragma once
// The notice and event banner popups shown after team selection: the
// operators' notice text beside pages of three banners (NoticeEventPane)
// or, outside Korea, beside the three banner bitmaps of the client's
// folder on a single page (NoticeEventPaneCN).
#include "client/ui/common/obdialog.h"
#include "client/ui/notice/noticeevent.h"

#include <string>

constexpr char16_t kNoticeEventLayout[] = u"xml\\_noticeevent.xml";

// Children of the layout (both variants).
enum ENoticeEventChild : int {
    kNoticeImage = 0,
    kNoticeText = 1,
    kNoticeDoublePlace = 2,
    kNoticePlace3 = 3,
    kNoticePlace4 = 4,
    kNoticePlace5 = 5,
    kNoticeClose = 6,
    kNoticePager = 7,
};
// Children of the pager container.
constexpr int kNoticePrevious = 0;
constexpr int kNoticeNext = 1;
constexpr int kNoticeIndicator = 2;

class NoticeEventPaneBase : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    NoticeEventPaneBase();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void SetNoticeText(std::u16string const& markup);
    int CurrentPage() const { return m_page; }

protected:
    virtual void RefreshPage() = 0;
    virtual int PageCount() const = 0;
    void SetIndicator(std::u16string const& text);
    void HidePlaces();

    int m_page = 0;
};

class NoticeEventPane : public NoticeEventPaneBase {
public:
    // random draws the banner order and the item page; empty: the client's
    // random numbers.
    explicit NoticeEventPane(RandomDraw random = {});
    int OnInitialUpdate() override;
    SNoticePlan const& Plan() const { return m_plan; }

protected:
    void RefreshPage() override;
    int PageCount() const override { return m_plan.pageCount; }

private:
    RandomDraw m_random;
    SNoticePlan m_plan;
};

class NoticeEventPaneCN : public NoticeEventPaneBase {
public:
    NoticeEventPaneCN();
    int OnInitialUpdate() override;
    // How many of the three banner bitmaps were read.
    int LoadedBanners() const { return m_loaded; }
    COBGraphCanvas* BannerCanvas(int i) const { return m_canvases[static_cast<size_t>(i)].get(); }

protected:
    void RefreshPage() override {}
    int PageCount() const override { return 1; }

private:
    std::array<ZRef<COBGraphCanvas>, 4> m_canvases;
    int m_loaded = 0;
};

// Open the popups modally with the user's notice text (the local notice
// file is read first when the CN variant finds none).
void ShowNoticeEventPane();
void ShowNoticeEventPaneCN();
