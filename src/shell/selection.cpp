/*
 * Gives the shell's last-key state its definition.
 */
#include "shell/selection.h"

// While this is '0', dialogue() asks for the path.
char lastKey = '0';
