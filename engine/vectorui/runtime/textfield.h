#pragma once
// Text field instances: the bound variable, the layout through the host's
// text service, and the text-field properties.
class KelCIH;
class KelValue;
class GWStringC;

// A text field just placed: its text, variable, colour, bounds and font
// from the character, its variable bound; wheel is the runtime's default
// of mouse-wheel scrolling.
void KelTextFieldPlaced(KelCIH* field, bool wheel);
// Before a draw: refreshes the text from the bound variable, then runs the
// layout when its valid bit is clear.
void KelTextFieldLayout(KelCIH* field);
// The text-field property of a name (tried before the clip properties):
// get answers null when the name is none of them; set answers whether it
// took the name.
KelValue* KelTextFieldGet(KelCIH* field, const GWStringC& name);
bool KelTextFieldSet(KelCIH* field, const GWStringC& name, KelValue* value);
