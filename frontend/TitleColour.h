#pragma once
// The flashing colour of the menu's and the loading panels' titles: any hue, never dull or dark,
// fully opaque, from the shared random generator.
#include "platform/core/Value.h"

pc::Color RandomTitleColour();
