// Star grades: the two image sets and the right-aligned drawing.
#include "client/ui/controls/starctrl.h"

#include "client/ui/graphics/blit.h"
#include "client/ui/controls/ctrldraw.h"

// Draws a grade into one canvas on the control's layer, with images picked by the current state.
// The control is both trigger and machine, so a change of its own state comes back to it through
// OnStateChanged. Loading, state changes and new counts all end in Draw, which rebuilds the canvas
// from scratch.
CStarCtrl::CStarCtrl() : TStateTrigger<STAR_STATE>(STAR_STATE_NORMAL)
{
    AddTrigger(this, false);
}

int CStarCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CCtrl::LoadFromXml(element, parent))
        return 0;
    if (XmlGetAttribInt(element, u"mini")) {
        for (STAR_STATE s : {STAR_STATE_NORMAL, STAR_STATE_HIGHLIGHT})
            SetStateData(s, new STARSTATEDATA(u"waitingroom\\_star_mini.tga", u"waitingroom\\_star_mini1.tga",
                                              u"common\\pcroom_star_mini.tga"));
    } else {
        // Storing the record of the current state fires the trigger at once, so Draw can run here
        // with the previous m_starHeight. The Draw at the end of loading is needed to place the
        // stars by the measured height.
        SetStateData(STAR_STATE_NORMAL, new STARSTATEDATA(u"waitingroom\\_star.tga", u"waitingroom\\_star_r.tga",
                                                          u"common\\pcroom_star.tga"));
        SetStateData(STAR_STATE_HIGHLIGHT, new STARSTATEDATA(u"waitingroom\\_star1.tga", u"waitingroom\\_star1_r.tga",
                                                             u"common\\pcroom_star.tga"));
    }
    m_starHeight = 0;
    if (STARSTATEDATA* d = GetStateData<STARSTATEDATA>(STAR_STATE_NORMAL))
        if (COBGraphCanvas* c = PaneImage(d->full, this))
            m_starHeight = c->GetHeight();
    Draw();
    return 1;
}

void CStarCtrl::OnStateChanged(TStateTrigger<STAR_STATE>*, STAR_STATE)
{
    Draw();
}

void CStarCtrl::SetStars(int halfStars, int pcroom)
{
    if (halfStars == m_halfStars && pcroom == m_pcroom)
        return;
    m_halfStars = halfStars;
    m_pcroom = pcroom;
    Draw();
}

void CStarCtrl::Draw()
{
    if (!m_layer)
        return;
    int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    m_layer->ClearCanvases();
    ZRef<COBGraphCanvas> canvas = MakeClearCanvas(w, h);
    if (!canvas) {
        RestoreLayerGeometry();
        return;
    }
    STARSTATEDATA* d = GetStateData<STARSTATEDATA>(GetState());
    COBGraphCanvas* full = d ? PaneImage(d->full, this) : nullptr;
    COBGraphCanvas* half = d ? PaneImage(d->half, this) : nullptr;
    // A negative count draws nothing rather than a negative run.
    int n = m_halfStars > 0 ? m_halfStars : 0;
    // A missing image counts as zero stars, which also keeps its null pointer out of the drawing
    // below. Five half stars give 2 full and 1 half.
    int fullCount = full ? n / 2 : 0, halfCount = half ? n % 2 : 0;
    int total = (full ? fullCount * full->GetWidth() : 0) + (half ? halfCount * half->GetWidth() : 0);
    // If both images are 16 wide, those five half stars take 48, so a control 100 wide starts at x
    // = 52.
    int x = w - total, y = (h - m_starHeight) / 2;
    // x advances as stars are drawn; left keeps the start, where the mark's right edge goes.
    // Without stars that is the control's right edge.
    int left = x;
    for (int i = 0; i < fullCount; ++i, x += full->GetWidth())
        Blt(canvas, x, y, full, OBBLT_OVER);
    if (halfCount)
        Blt(canvas, x, y, half, OBBLT_OVER);
    if (m_pcroom && d)
        if (COBGraphCanvas* mark = PaneImage(d->pcroom, this))
            Blt(canvas, left - mark->GetWidth(), y + (m_starHeight - mark->GetHeight()) / 2, mark, OBBLT_OVER);
    m_layer->AddCanvas(canvas, 0, true);
    RestoreLayerGeometry();
}
