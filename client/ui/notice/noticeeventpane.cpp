/*
 * Drives the modal notice popups: a shared base builds the child controls, sets the texts and
 * turns pages, while the derived panes supply the pictures. One derived pane pages through a plan
 * of banners computed once in its constructor; the other paints three bitmaps from disk onto a
 * single page. A pager click changes m_page in the base and comes back to the derived pane through
 * the virtual RefreshPage. The two free functions at the end create a pane, hand it the user's
 * notice text and then enter the modal loop, holding the pane by a ZRef until the loop returns.
 */
#include "client/ui/notice/noticeeventpane.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/notice.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/session.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/layer.h"

namespace {
// The place's own layer shows the canvas (the layer keeps it alive).
void ShowCanvas(CPane* place, COBGraphCanvas* canvas)
{
    if (!place)
        return;
    if (IOBPaneLayer* layer = place->GetLayer()) {
        // Clearing first means the place holds at most the one canvas given here. With a null
        // canvas the layer stays empty, yet the place is still made visible below.
        layer->ClearCanvases();
        if (canvas)
            layer->AddCanvas(canvas, 0, true);
    }
    place->Show(1, 0);
}
}  // namespace

NoticeEventPaneBase::NoticeEventPaneBase() : Base(kNoticeEventLayout, 2)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kNoticeImage});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kNoticeText});
    for (int place : {kNoticeDoublePlace, kNoticePlace3, kNoticePlace4, kNoticePlace5})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {place});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kNoticeClose});
}

void NoticeEventPaneBase::SetNoticeText(std::u16string const& markup)
{
    if (auto* text = GetChild<CTxtCtrl>(kNoticeText))
        text->SetText(markup, 1);
}

void NoticeEventPaneBase::SetIndicator(std::u16string const& text)
{
    // The indicator lives one level down, inside the pager container, so it is looked up there. If
    // either is absent the text is dropped.
    if (CPane* pager = GetChildByIndex(kNoticePager))
        if (auto* indicator = pager->GetChild<CTxtCtrl>(kNoticeIndicator))
            indicator->SetText(text, 1);
}

void NoticeEventPaneBase::HidePlaces()
{
    for (int place : {kNoticeDoublePlace, kNoticePlace3, kNoticePlace4, kNoticePlace5})
        if (CPane* p = GetChildByIndex(place))
            p->Show(0, 0);
}

int NoticeEventPaneBase::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id)
        return Base::OnChildBtnClicked(id, param);
    if (id->Index() == kNoticePager) {
        // Only the pager's own buttons turn pages; the click is taken either way.
        if (CPaneID* inner = id->Next(); inner && !inner->Next()) {
            // The id is a path: first the child of this pane, then the child inside it. Only a
            // path of exactly two steps gets here, and the indicator's index gives step 0.
            int step = inner->Index() == kNoticePrevious ? -1 : inner->Index() == kNoticeNext ? 1 : 0;
            if (step != 0) {
                // Keeps m_page within 0 to PageCount() - 1. On the last of three pages Next gives
                // 3, which is refused, and the same page is merely drawn again.
                int next = m_page + step;
                if (next >= 0 && next < PageCount())
                    m_page = next;
                RefreshPage();
            }
        }
        return 1;
    }
    if (DirectChildIndex(id) == kNoticeClose) {
        EndDialog(0);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

NoticeEventPane::NoticeEventPane(RandomDraw random) : m_random(std::move(random))
{
    // Must be filled in before the plan is made below, because the plan draws from m_random.
    if (!m_random)
        m_random = [](int count) { return static_cast<int>(RandomInRange(static_cast<std::uint32_t>(count), 0)); };
    bool forceItemFirst = CountItemNoticeShowing(CStateRegistry::GetInstance(), ProgramFileTime());
    std::optional<std::pair<int, int>> itemSize;
    // A missing item picture keeps its one place, left empty.
    if (COBGraphCanvas* item = CCanvasLib::GetInstance()->GetCanvas(kItemNoticeImage, this))
        itemSize = std::make_pair(item->GetWidth(), item->GetHeight());
    SYSTEMTIME now {};
    GetServerTime(now);
    // Date, banner order and item page are settled here once, so turning back to a page shows the
    // same banners again.
    m_plan = PlanNoticePages(DatedBannersInForce(now), itemSize, forceItemFirst, m_random);
}

int NoticeEventPane::OnInitialUpdate()
{
    int r = NoticeEventPaneBase::OnInitialUpdate();
    RefreshPage();
    CSafetyLockClient* lock = CSafetyLockClient::GetInstance();
    if (SafetyLockReminderDue(lock->enabled != 0, static_cast<std::uint32_t>(lock->lockType), lock->state))
        ShowMessageBox(Localized(kSafetyLockReminder), 1);
    return r;
}

void NoticeEventPane::RefreshPage()
{
    SNoticePage page = NoticePageContent(m_plan, m_page);
    SetIndicator(page.indicator);
    // Places without a picture on this page are skipped below, so they would keep the previous
    // page's banner if they were not hidden first.
    HidePlaces();
    // The order matches page.places: index 0 is the double place, 1 to 3 the single ones.
    int const places[] = {kNoticeDoublePlace, kNoticePlace3, kNoticePlace4, kNoticePlace5};
    for (size_t i = 0; i < 4; ++i) {
        CPane* place = GetChildByIndex(places[i]);
        if (!place || page.places[i].empty())
            continue;
        place->SetBkImage(page.places[i], 0, 0);
        place->Show(1, 0);
    }
}

NoticeEventPaneCN::NoticeEventPaneCN() = default;

int NoticeEventPaneCN::OnInitialUpdate()
{
    HidePlaces();
    SetIndicator(PageIndicator(0, 1));
    // Here the double place comes last, so that indices 0 to 2 line up with the three banners.
    int const places[] = {kNoticePlace3, kNoticePlace4, kNoticePlace5, kNoticeDoublePlace};
    std::array<COBGraphCanvas*, 3> banners {};
    for (size_t i = 0; i < 4; ++i) {
        CPane* place = GetChildByIndex(places[i]);
        PANERECT r = place ? place->GetRect() : PANERECT {};
        m_canvases[i] = new COBGraphCanvas();
        // A canvas that can't be created is dropped, and its banner slot is then null.
        if (!m_canvases[i]->Create(r.right - r.left, r.bottom - r.top, 0, 513))
            m_canvases[i] = nullptr;
        // Borrowed pointers; m_canvases owns the canvases.
        if (i < 3)
            banners[i] = m_canvases[i].get();
    }
    m_loaded = LoadRegionalBanners(GetModuleFolder(), banners);
    for (size_t i = 0; i < 3; ++i)
        ShowCanvas(GetChildByIndex(places[i]), m_canvases[i].get());
    // The double place is shown without a picture.
    if (CPane* place = GetChildByIndex(kNoticeDoublePlace))
        place->Show(1, 0);
    return NoticeEventPaneBase::OnInitialUpdate();
}

void ShowNoticeEventPane()
{
    ZRef<NoticeEventPane> pane = new NoticeEventPane();
    // The text goes in before the initial update: the safety-lock reminder
    // that the update may raise stands over the filled popup.
    if (!OpenPaneFromLayout(pane.get(), kNoticeEventLayout, CPaneMan::PublishedRoot(), 2, 0))
        return;
    pane->SetNoticeText(CMyInfo::GetInstance()->GetNotice());
    pane->InitialUpdateAll();
    pane->DoModal();
}

void ShowNoticeEventPaneCN()
{
    ZRef<NoticeEventPaneCN> pane = new NoticeEventPaneCN();
    if (!pane->Create())
        return;
    CMyInfo* me = CMyInfo::GetInstance();
    // The file is read only when the user info has no text yet. The callback stores it there, and
    // the pane is filled from the same place.
    if (me->GetNotice().empty())
        LoadNotice(GetNationCode(), [me](std::u16string const& text) { me->SetNotice(text); });
    pane->SetNoticeText(me->GetNotice());
    pane->DoModal();
}
