#pragma once
// The web notice and event popups' page rules and the event reward popup's
// gift picture and message.
#include <string>

// The event page closes its popup by reporting a text holding "exit"
// (case-sensitive).
bool EventPageAsksToClose(std::u16string const& reported);

struct SGiftShown {
    std::u16string image;  // background of image 2
    std::u16string message;  // text 4
};
// itemName and itemImage of the catalogue record, or found = false for a
// code the shop does not know (the ball gift).
SGiftShown NewYearGift(bool found, std::u16string const& itemName, std::u16string const& itemImage);
