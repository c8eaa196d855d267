// Buttons: loading the seven looks and the caption, the state from the
// mouse and the check mark, clicks, key presses, blinking.
#include "client/ui/controls/btnctrl.h"

#include "client/core/app/soundman.h"
#include "client/ui/controls/starctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/panes/paneman.h"

namespace {

// Holds the replacement for the sound manager; an empty function means there is none. Being a
// static inside a function, it is built on first use and is ready even for code that runs during
// start-up.
std::function<void(int)>& EffectPlayer()
{
    static std::function<void(int)> player;
    return player;
}

// The comparisons are strict, so rectangles that merely share an edge do not intersect: one ending
// at 10 and one starting at 10 are apart.
bool Intersects(PANERECT const& a, PANERECT const& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Names the markup attributes for the image and caption colour of one state. The table is indexed
// by the state's number, so its order must follow BTN_STATE. The three checked looks share one
// colour, and the disabled look uses the normal one.
struct StateAttribs {
    char16_t const* image;
    char16_t const* colour;
};
// State order 0 to 6.
constexpr StateAttribs kStateAttribs[7] = {
    {u"imgpath", u"font_color"},
    {u"imgpath_rollover", u"font_color_rollover"},
    {u"imgpath_checkover", u"font_color_checked"},
    {u"imgpath_pressed", u"font_color_pressed"},
    {u"imgpath_checkpressed", u"font_color_checked"},
    {u"imgpath_checked", u"font_color_checked"},
    {u"imgpath_disabled", u"font_color"},
};

} // namespace

void PlayCtrlEffect(int number)
{
    if (EffectPlayer())
        EffectPlayer()(number);
    else
        CSoundMan::GetInstance()->PlayEffect(number);
}

// Passing an empty function hands the effects back to the sound manager.
void SetCtrlEffectPlayer(std::function<void(int)> player)
{
    EffectPlayer() = std::move(player);
}

// The button registers itself as a trigger on its own state machine, so that a change of state
// arrives in OnStateChanged, which does all the restyling.
CRawBtnCtrl::CRawBtnCtrl() : TStateTrigger<BTN_STATE>(BTN_STATE_NORMAL)
{
    TStateMachine<BTN_STATE>::AddTrigger(this, false);
}

int CRawBtnCtrl::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CImgCtrl::LoadFromXml(element, parent))
        return 0;
    for (int s = 0; s < 7; ++s)
        TStateMachine<BTN_STATE>::SetStateData(static_cast<BTN_STATE>(s), new BTNSTATEDATA(XmlGetAttrib(element, kStateAttribs[s].image),
                                                                 XmlGetColor(element, kStateAttribs[s].colour)));
    // With 1 the button toggles and also looks pressed under the right mouse button; with 2 it
    // only toggles. Any other value leaves a plain button.
    switch (XmlGetAttribInt(element, u"checkbox")) {
    case 1: m_checkMode = BTN_CHECK_BOX | BTN_CHECK_RPRESS; break;
    case 2: m_checkMode = BTN_CHECK_BOX; break;
    default: m_checkMode = 0; break;
    }
    if (XmlGetAttribInt(element, u"default"))
        m_flags |= PANE_DEFAULT_BUTTON;
    if (XmlGetAttribInt(element, u"cancel"))
        m_flags |= PANE_CANCEL_BUTTON;
    m_clickSound = XmlGetAttrib(element, u"wav_click");

    // The caption is a text control built from the button's own element,
    // rewritten so that it sits inside the paddings and never takes the
    // mouse, the focus or a tooltip; the element is put back afterwards.
    static constexpr char16_t const* kKept[] = {u"x",         u"y",          u"width",   u"height",
                                                u"pass_mouse", u"pass_focus", u"tooltip", u"visible"};
    std::u16string kept[8];
    for (int i = 0; i < 8; ++i)
        kept[i] = element.GetAttrib(kKept[i]);
    int width = XmlGetAttribInt(element, u"width"), height = XmlGetAttribInt(element, u"height");
    int pl = XmlGetAttribInt(element, u"padding_left"), pt = XmlGetAttribInt(element, u"padding_top");
    int pr = XmlGetAttribInt(element, u"padding_right"), pb = XmlGetAttribInt(element, u"padding_bottom");
    XmlSetAttribInt(element, u"x", pl);
    XmlSetAttribInt(element, u"y", pt);
    // The paddings come off both sides: a width of 100 with 10 left and 5 right puts the caption
    // at x 10 with a width of 85.
    XmlSetAttribInt(element, u"width", width - pl - pr);
    XmlSetAttribInt(element, u"height", height - pt - pb);
    element.SetAttrib(u"pass_mouse", u"1");
    element.SetAttrib(u"pass_focus", u"1");
    element.SetAttrib(u"tooltip", u"");
    element.SetAttrib(u"visible", u"1");
    ZRef<CTxtCtrl> caption = new CTxtCtrl();
    if (caption->LoadFromXml(element, this))
        caption->m_caption = 1;
    for (int i = 0; i < 8; ++i)
        element.SetAttrib(kKept[i], kept[i]);
    // The caption takes the colour of the look now in force.
    TStateTrigger<BTN_STATE>::Fire();
    return 1;
}

// Takes coordinates relative to the button and leaves out the far edges: a width of 40 accepts x
// from 0 to 39. The value -1, which stands for no press, is therefore always outside.
bool CRawBtnCtrl::Inside(int x, int y)
{
    PANERECT r = GetRect();
    return x >= 0 && y >= 0 && x < r.right - r.left && y < r.bottom - r.top;
}

// Picks the look in order of priority: disabled first, then the mouse, then the check mark. Code
// that changes the mouse position, a press point or the check mark calls this afterwards, since
// nothing is recomputed by itself.
void CRawBtnCtrl::UpdateState()
{
    BTN_STATE s;
    bool checked = (m_checkMode & BTN_CHECK_BOX) && m_checked;
    // A button switched off while an ancestor hid it keeps the disabled
    // look when the ancestor shows again: that show reaches no button, and
    // a second switch-off changes nothing, so the look would stay normal
    // (a pager's "<" on its first page looked live and did nothing).
    if (!IsEnabled() || (IsVisible() && !IsInputActive()))
        s = BTN_STATE_DISABLED;
    else if (Inside(m_mouseX, m_mouseY)) {
        // Pressed needs both the press point and the mouse inside, so dragging off the button
        // releases the look and dragging back restores it.
        bool held = Inside(m_lDownX, m_lDownY) || ((m_checkMode & BTN_CHECK_RPRESS) && Inside(m_rDownX, m_rDownY));
        if (held)
            s = checked ? BTN_STATE_CHECKPRESSED : BTN_STATE_PRESSED;
        else
            s = checked ? BTN_STATE_CHECKOVER : BTN_STATE_ROLLOVER;
    } else {
        s = checked ? BTN_STATE_CHECKED : BTN_STATE_NORMAL;
    }
    SetBtnState(s);
}

// Setting the value already held does nothing and sends no notice. With notify at 0 only the look
// changes, which lets a caller set the mark without triggering its own handler.
void CRawBtnCtrl::SetCheck(int checked, int notify)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    UpdateState();
    if (notify)
        CPaneMan::GetInstance()->RouteNotify(m_id, NK_CHECK_CHANGED, nullptr, checked);
}

// The base handler's result comes in as an argument, so that handler has already run when the
// state is worked out here.
int CRawBtnCtrl::AfterPress(SInputEvent const& e, int result)
{
    // A press is where the state looks for the mouse too.
    m_mouseX = e.x;
    m_mouseY = e.y;
    UpdateState();
    return result;
}

int CRawBtnCtrl::OnLButtonDown(SInputEvent& e)
{
    return AfterPress(e, CImgCtrl::OnLButtonDown(e));
}

int CRawBtnCtrl::OnRButtonDown(SInputEvent& e)
{
    return AfterPress(e, CImgCtrl::OnRButtonDown(e));
}

int CRawBtnCtrl::OnLButtonUp(SInputEvent& e)
{
    // The press point is copied before the base handler runs and is judged afterwards, so the test
    // does not depend on what that handler does to it.
    int downX = m_lDownX, downY = m_lDownY;
    m_mouseX = e.x;
    m_mouseY = e.y;
    CImgCtrl::OnLButtonUp(e);
    UpdateState();
    if (!Inside(e.x, e.y) || !m_parent || downX == -1 || downY == -1)
        return 0;
    // The callback or the notice may drop the last outside reference to this button. This one
    // keeps it alive until the return, and m_id is still read after the callback.
    ZRef<CPane> keep(this);
    if (m_clickCallback)
        m_clickCallback();
    CPaneMan::GetInstance()->RouteNotify(m_id, NK_BTN_CLICKED, nullptr, 0);
    return 1;
}

int CRawBtnCtrl::OnRButtonUp(SInputEvent& e)
{
    int downX = m_rDownX, downY = m_rDownY;
    m_mouseX = e.x;
    m_mouseY = e.y;
    CImgCtrl::OnRButtonUp(e);
    // Forgetting the right press before the state is worked out lets the pressed look go.
    m_rDownX = m_rDownY = -1;
    UpdateState();
    // Both ways out return 1, unlike the left button, which returns 0 when no click came about.
    if (!Inside(e.x, e.y) || !m_parent || downX == -1 || downY == -1)
        return 1;
    CPaneMan::GetInstance()->RouteNotify(m_id, NK_RCLICKED, nullptr, 0);
    return 1;
}

int CRawBtnCtrl::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A null id means the button itself was clicked; clicks of children are ignored.
    if (id)
        return 0;
    // Only a click with parameter 0 flips the check mark; any other value still gets the sound.
    if ((m_checkMode & BTN_CHECK_BOX) && param == 0 && m_parent)
        SetCheck(m_checked ? 0 : 1, 1);
    // A named click sound has no effect number: it plays nothing.
    if (IsInputActive() && m_clickSound.empty())
        PlayCtrlEffect(SOUND_BTN_CLICK);
    return 0;
}

// Shared end of the four notices below: the base class has already handled the notice, and only
// one about the button itself, with a null id, recomputes the look.
int CRawBtnCtrl::AfterOwnChange(CPaneID* id, int result)
{
    if (!id)
        UpdateState();
    return result;
}

int CRawBtnCtrl::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    return AfterOwnChange(id, CImgCtrl::OnChildMouseEnter(id, param));
}

int CRawBtnCtrl::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    return AfterOwnChange(id, CImgCtrl::OnChildMouseLeave(id, param));
}

int CRawBtnCtrl::OnChildEnabled(CPaneID* id, std::intptr_t param)
{
    return AfterOwnChange(id, CImgCtrl::OnChildEnabled(id, param));
}

int CRawBtnCtrl::OnChildShown(CPaneID* id, std::intptr_t param)
{
    return AfterOwnChange(id, CImgCtrl::OnChildShown(id, param));
}

void CRawBtnCtrl::OnStateChanged(TStateTrigger<BTN_STATE>*, BTN_STATE state)
{
    // Covers states 1 to 4: rollover, checkover, pressed and checkpressed. Flashing stops while
    // the button is in one of them, and m_flashPaused remembers that it has to start again with
    // the saved period and step.
    bool held = state >= BTN_STATE_ROLLOVER && state <= BTN_STATE_CHECKPRESSED;
    if (held && m_blinkState) {
        m_flashPaused = 1;
        m_flashPeriod = m_blinkPeriod;
        m_flashStep = m_blinkStep;
        SetFlash(0, m_flashPeriod, m_flashStep);
    } else if (!held && m_flashPaused) {
        m_flashPaused = 0;
        SetFlash(1, m_flashPeriod, m_flashStep);
    }
    BTNSTATEDATA* record = BtnData(state);
    // Before the looks are loaded there is no record, so image and colours stay as they are.
    if (!record)
        return;
    SetBkImage(record->path, 0, 0);
    if (auto* caption = GetChild<CTxtCtrl>(0))
        caption->SetFontColor(record->color);
    if (m_followUp && m_parent)
        RestyleUnder(state, *record);
}

// Carries the button's state over to the texts and stars it overlaps anywhere below the same
// parent. Rectangles are compared in the parent's coordinates, which is why other panes are
// measured relative to it.
void CRawBtnCtrl::RestyleUnder(BTN_STATE state, BTNSTATEDATA const& record)
{
    CPane* parent = m_parent;
    PANERECT mine = m_rect;
    auto under = [&](CPane* p) { return Intersects(p == parent ? parent->GetRect() : p->GetRectOnRoot(parent), mine); };
    parent->WalkDepthFirst(false, [&](CPane* p) {
        // The normal and disabled states pass 0 instead of a colour; the other five pass the
        // colour of the look.
        if (auto* f = dynamic_cast<CFontCtrl*>(p); f && !f->m_caption && under(p))
            f->SetOverrideColor(state == BTN_STATE_NORMAL || state == BTN_STATE_DISABLED ? 0 : record.color);
        return false;
    });
    // Stars light up in states 2 to 5, from checkover to checked. Plain rollover is state 1, so it
    // recolours the texts but leaves the stars normal.
    STAR_STATE star = state >= BTN_STATE_CHECKOVER && state <= BTN_STATE_CHECKED ? STAR_STATE_HIGHLIGHT
                                                                                    : STAR_STATE_NORMAL;
    parent->WalkDepthFirst(false, [&](CPane* p) {
        if (auto* s = dynamic_cast<CStarCtrl*>(p); s && under(p))
            s->SetState(star);
        return false;
    });
}

// Shows the pressed look for a fixed time without any mouse. It sends no click; the timer brings
// the normal look back.
int CRawBtnCtrl::PressFor()
{
    SetBtnState(BTN_STATE_PRESSED);
    SetTimer(kTimerPressFor, kPressForMs, 0);
    return 1;
}

void CRawBtnCtrl::SetBlink(int on)
{
    // Compares as on or off, so 1 followed by 2 is no change and does not restart the timer.
    if ((on != 0) == (m_blinking != 0))
        return;
    m_blinking = on ? 1 : 0;
    if (on) {
        SetTimer(kTimerBtnBlink, kBtnBlinkMs, 0);
        return;
    }
    KillTimer(kTimerBtnBlink);
    // Blinking swaps the image without changing the state, so it may stop on the rollover image;
    // the normal one has to be put back by hand.
    if (BTNSTATEDATA* normal = BtnData(BTN_STATE_NORMAL))
        SetBkImage(normal->path, 0, 0);
}

void CRawBtnCtrl::OnTimer(std::int32_t id, std::uint32_t value)
{
    // Timer 0 switches the button on again when it runs out.
    if (id == 0) {
        Enable(1);
    } else if (id == kTimerPressFor) {
        // Killing the timer here makes the press last for a single period.
        KillTimer(kTimerPressFor);
        SetBtnState(BTN_STATE_NORMAL);
    } else if (id == kTimerBtnBlink && GetBtnState() == BTN_STATE_NORMAL) {
        BTNSTATEDATA* normal = BtnData(BTN_STATE_NORMAL);
        BTNSTATEDATA* over = BtnData(BTN_STATE_ROLLOVER);
        if (normal && over) {
            CCanvasLib* lib = CCanvasLib::GetInstance();
            COBGraphCanvas* shown = m_bkImage.empty() ? nullptr : lib->GetCanvas(m_bkImage.c_str(), this);
            COBGraphCanvas* overCanvas = over->path.empty() ? nullptr : lib->GetCanvas(over->path.c_str(), this);
            // What is on show is judged by comparing canvases, so no flag is needed for the blink
            // phase: if the rollover canvas is showing the normal image comes next, otherwise the
            // rollover one.
            SetBkImage(shown == overCanvas ? normal->path : over->path, 0, 0);
        }
    }
    CImgCtrl::OnTimer(id, value);
}

// The data value is stored even when the button has no caption to take the text.
void CRawBtnCtrl::SetText(std::u16string_view markup, std::int32_t data)
{
    if (auto* caption = GetChild<CTxtCtrl>(0))
        caption->SetText(markup, 1);
    CCtrl::m_data = data;
}

std::u16string CRawBtnCtrl::GetText()
{
    auto* caption = GetChild<CTxtCtrl>(0);
    return caption ? caption->GetText() : std::u16string();
}

void CRawBtnCtrl::SetCaptionLineHeight()
{
    if (auto* caption = GetChild<CTxtCtrl>(0)) {
        caption->m_lineHeight = 18;
        // The line height is written straight into the field, so the layout has to be redone for
        // it to show.
        caption->Relayout();
    }
}
