#pragma once
// Finding the main screen and switching it: cached full screens under the
// root, "back" to the preceding one, and the slide between two screens.
#include "client/ui/common/partedpane.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/screenservices.h"

#include <functional>
#include <string>

// The first full screen (a CPartedPane) depth-first from `from` (the root
// when null), children in list order, visiting visible children only when
// asked; failing that `from` itself when it is one; null if none.
CPane* GetMainScreen(CPane* from = nullptr, bool visibleOnly = true);

// The lobby's main bar refreshed (CPane::UpdateAll), when the root holds
// one; false when none is there.
bool RefreshMainBar();

// Captures input for the pane, moves it to the middle of the 1024 x 768
// screen (no notification) and focuses it, then its first edit control.
int CenterPaneOnScreen(CPane* pane);

// The inner control's rectangle becomes the union of its visible children
// 1 to count - 2 (the first and the last are frames around them), then it
// is centred as above. With no child counted the rectangle stays.
class CInrCtrl;
int FitAndCenterPane(CInrCtrl* control);

// Puts a half-transparent black pane (modal) behind the dialog under the
// root, both fading in over `ms`, until the dialog has gone; a drag under
// way is ended first. Plays the dimmer's sound; with two modal panes
// already there, that is all it does. Above a visible main bar the dimmer
// leaves the bar's rows free. With a host (the dialog's parent, a full
// screen) the dimmer is the host's child instead, and the dialog is raised
// over it: a pane of the screen itself shown over the rest of the screen.
void ShowModalDimmer(CPane* dialog, int ms, CPane* host = nullptr);
constexpr int kDimmerSound = 0;
constexpr int kMaxModalDimmers = 2;
constexpr int kDimmerHeightOverMainBar = 708;
// The dimmer closes itself once its dialog has gone, looking this often.
constexpr std::int32_t kDimmerWatchTimer = PaneTimerId("dimw");
constexpr int kDimmerWatchMs = 100;

// The opening of panes from their layouts (installed with SetPaneOpener):
// the layout loaded under the parent (a pane with an empty path opens
// without one), the cursor back to its default shape, then the initial
// update when asked. 0 when the layout did not load.
int OpenScreenPane(CPane* pane, std::u16string const& path, CPane* parent, int depth, int initialUpdate);

// Moves the layer of every direct child with a layer 1024 pixels left /
// right; the stored rectangles stay. A null pane is ignored.
void ShiftChildrenOffscreen(CPane* pane);
void ShiftChildrenOnscreen(CPane* pane);

// Which way a child of a sliding screen goes: by the third of the 1024-wide
// screen its centre lies in (0 left, 1 middle, anything else right).
enum class ESlideSide { Left, Middle, Right };
ESlideSide SlideSideOf(PANERECT const& r);
// Whether the k-th of `middles` middle children leaves (or arrives) on the
// left, given whether left and right children exist.
bool MiddleSlidesLeft(int k, int middles, bool anyLeft, bool anyRight, int centre);

constexpr int kSlideMs = 1000;
// The cursor's loading shape, shown while a screen switch works.
constexpr int kBusyCursorShape = 1;
constexpr int kSlideDistance = 2000;
constexpr int kSlideSound = 4;

// Render-only frames while the slide runs; the application's by default.
void SetSlideFramePump(std::function<void()> pump);
// Pumps those frames until the graphics clock has advanced `ms`.
void PumpSlideFrames(int ms);
void SlideInMainScreen(CPane* newScreen, CPane* oldScreen);
// The slide's two halves, for transitions of their own: the new screen's
// children placed off to their sides and set moving in; then the slide
// sound, frames pumped for the slide's time, the old screen hidden and the
// new one shown and enabled.
void SlideChildrenIn(CPane* newScreen);
void FinishSlide(CPane* newScreen, CPane* oldScreen);

using ScreenTransition = void (*)(CPane* newScreen, CPane* oldScreen);

// The credits' transition: the old screen shown, its children's layers
// fading out while the new screen's fade in over the slide's time, with the
// slide's sound; then as the slide ends (old hidden, new shown and enabled).
void CrossFadeMainScreen(CPane* newScreen, CPane* oldScreen);
constexpr int kCrossFadeMs = kSlideMs;

// Removes and adds a child of the root again (index -1: a new last index)
// and rebuilds the root's children identifiers.
void MoveChildToEnd(CPane* root, CPane* child, int afterEqual);
// Re-parents a screen's layer to the root's layer.
void ReattachToRootLayer(CPane* root, CPane* screen);

// The raise step: hides every full screen under the root and brings back
// the last one that passes the class test as the topmost child, shown;
// null (everything hidden) when none passes.
CPane* RaiseMainScreen(CPane* root, PaneClassTest isA);
// The class test of a pane class.
template <class T>
bool IsPaneOfClass(CPane const* p)
{
    return dynamic_cast<T const*>(p) != nullptr;
}
template <class T>
T* ReuseCachedScreen(CPane* root)
{
    return static_cast<T*>(RaiseMainScreen(root, &IsPaneOfClass<T>));
}

// Makes `newScreen` the main screen in place of `oldScreen`: both screens'
// children go off-screen, the old tree lets its images go (when there is
// one), the new tree runs its initial update, both come back, then the
// transition runs (none when null).
void ReplaceMainScreen(CPane* oldScreen, CPane* newScreen, ScreenTransition transition);

// "Back": the full screen preceding `screen` under the root becomes the main
// screen, `screen` stays hidden at the end. Null, switching nothing, when no
// full screen precedes it.
CPane* ChangeMainScreen(CPane* screen, ScreenTransition transition);

// The localized name of a main screen's location code ('A' to 'Z', '!',
// '?', '+', '-', '1', '2'); empty for any other code.
std::u16string GetLocationName(int code);
// The location code of a main screen: of the registered classes, taken in
// the location table's test order (G A O E I S H R W C L K N M N P F T U Z
// D V J Q X Y B ! ? + - 1 2), the first the pane belongs to; 0 for any other
// pane. Each screen's module registers its class as it is built in.
int GetLocationCode(CPane const* pane);
void RegisterLocationCode(char code, PaneClassTest isA);

// The screen kind of a main screen, which the main bar and the guide use:
// of the registered classes, taken in the kind table's test order, the
// first the pane belongs to gives its kind (a fixed number, or computed
// from the screen); 0 for any other pane. Classes register as their
// modules are built in, by the class name of the test order.
using ScreenKindOf = int (*)(CPane const* pane);
int GetScreenKind(CPane const* pane);
void RegisterScreenKind(char const* className, PaneClassTest isA, int kind);
void RegisterScreenKind(char const* className, PaneClassTest isA, ScreenKindOf kindOf);
// The test order of the kind table.
extern char const* const kScreenKindTestOrder[];
extern int const kScreenKindTestCount;

// The team management screen's kind from the two room tests of the game
// context and the screen's own test: 36 in the first room state; else in
// the second 38 or 37; else 6 or 12 (the screen's test holding or not).
int TeamMgmtScreenKind(bool firstRoomState, bool secondRoomState, bool screenTest);
// The result screen's: with its member set 40 in the first room state,
// else 0; with it clear 39 in the second, else 10.
int ResultScreenKind(bool member, bool firstRoomState, bool secondRoomState);
