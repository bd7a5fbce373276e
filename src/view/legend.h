// The heading and the legend block in the upper left corner.
#pragma once

// "AGV Error and AGV Motion Error" at the top left.
void drawTitle();
// mechanism, scheme, path number and the colour and grid explanations.
void drawLegend();
// compare: the five schemes' colours under the legend block, D dashed, with
// the failure of a classic tracker's run after its name.
void drawCompareLegend();
// the window's words for how classic tracker run m of mechanism index a ended:
// "" for a run that reached the end or lost the path (and for the program's own runs), else why it stopped.
const char* outcomeText(int a, int m);
