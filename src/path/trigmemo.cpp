// Tables of remembered transcendental values of the main thread's path queries.
#include "path/trigmemo.h"

MemoTables mainMemo = memofilled();
