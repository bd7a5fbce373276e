// Path selection menu: the path number and the constants of its family.
#pragma once

// asks for I and its constants until they pass, then setpath(I); returns 1, or 0 at end of input.
int selectpath();
