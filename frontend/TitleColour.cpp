/*
 * Draws a random hue with saturation and brightness of at least 0.5.
 */
#include "frontend/TitleColour.h"

#include "platform/core/Random.h"

pc::Color RandomTitleColour() { return pc::Random::Shared().ColorHSV(0, 1, 0.5f, 1, 0.5f, 1); }
