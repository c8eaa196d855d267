#pragma once
// The one escaping helper of the rich-text markup, kept below the text
// module so that the data layer, which writes other users' names into
// notice texts, takes it without the fonts.
#include <string>
#include <string_view>

// Text written by other users goes into markup through this: the five XML
// special characters become entities, so the text shows as written and
// never opens an element.
std::u16string EscapeMarkupText(std::u16string_view text);
