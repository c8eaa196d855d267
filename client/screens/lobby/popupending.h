#pragma once
// Ending a modal popup from inside a nested loop. A popup ended while its
// own loop is on the stack sets the loop's escape; a popup that replaces it
// and starts its own loop at once would take that escape for its own and
// return at once. So a popup replaced that way is hidden and ended only
// once the replacing popup's loop has returned; its own loop then returns,
// and only after that is it released.
class COBDialog;

// Ends `popup` with `result`: at once when its loop is not running, else
// once the next RunPopupThenEndReplaced has run its popup.
void EndPopupAfterNext(COBDialog* popup, int result);
// Runs `popup` modally, then ends the popups it replaced; its result.
int RunPopupThenEndReplaced(COBDialog* popup);
// Ends the replaced popups now (the replacing popup did not open).
void EndReplacedPopups();
