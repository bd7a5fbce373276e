// The heading and the legend block in the upper left corner.
#pragma once

// "AGV Error and AGV Motion Error" at the top left.
void drawTitle();
// mechanism, scheme, path number and the colour and grid explanations.
void drawLegend();
// compare: the five schemes' colours under the legend block, D dashed.
void drawCompareLegend();
