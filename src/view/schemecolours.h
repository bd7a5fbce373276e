// The colours of the five feedback schemes in the window's compare view, the
// same as the exporter's figures: P blue, d vermilion, D bluish green, pure
// pursuit reddish purple, Stanley orange (distinct for the common forms of
// colour blindness), and the own law of the page sky blue. Indexed by run mode - 2.
#pragma once

#include "base/model.h"  // NSHOWN, NRUN
#include "sim/shown.h"   // comparedend
#include "view/primitives.h"

constexpr int compareSchemes = NSHOWN - 2;
constexpr Colour schemeColours[NRUN - 2] = {
    {0.000f, 0.447f, 0.698f, 0.0f},  // P   #0072B2
    {0.835f, 0.369f, 0.000f, 0.0f},  // d   #D55E00
    {0.000f, 0.620f, 0.451f, 0.0f},  // D   #009E73
    {0.800f, 0.475f, 0.655f, 0.0f},  // pure pursuit #CC79A7
    {0.902f, 0.624f, 0.000f, 0.0f},  // Stanley #E69F00
    {0.337f, 0.706f, 0.914f, 0.0f},  // own law #56B4E9
};
// the schemes compare draws, run modes 2 .. 1 + this: the five, and the own law when its runs are shown.
inline int comparedschemes() { return comparedend() - modeKnown; }
// Scheme D is drawn dashed in compare, so that it stays apart from the trail green.
constexpr int dashedScheme = modeEstimated - 2;
// Segments of one sampling interval per dash and per gap of a dashed line.
constexpr int dashSegments = 4;
