// STUB: replaced by the exporter.
#include <cstdio>
int main() { std::fprintf(stderr, "agvsim-export: not built yet\n"); return 2; }
