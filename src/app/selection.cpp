/*
 * Holds the last typed key; its first value '0' makes dialogue() ask for the path.
 */
#include "app/selection.h"

char lastKey = '0';
