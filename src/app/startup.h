// Start-up: the first value of every piece of global state, in order.
#pragma once

// path defaults, AGV = 1, scheme 'P', view defaults, lastKey = '0' (in this order).
void startup();
