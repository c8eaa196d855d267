#pragma once
// Fills the key-data index of the auto-complete field from the players'
// display names.
#include "client/core/app/keydata.h"

class COBPermanentData;

void FillKeyDataIndex(COBPermanentData const& data, CKeyDataIndex& index);
