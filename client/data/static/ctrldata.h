#pragma once
// The record a list row or control carries (its item data). Apart from the
// controls so that static tables whose rows are shown in lists as they are
// can hold it without the pane framework.
#include "client/core/framework/zref.h"

#include <string>

class CTRLDATA : public ZRefCounted {
public:
    std::u16string text;
};
