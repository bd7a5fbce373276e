// The samples file: every recorded sample of the runs in the store as CSV, one
// row per sample. The exporter's --samples and the web page's "samples CSV"
// button write it; docs/data.md describes its columns.
#pragma once

#include <cstdio>

// writes every recorded sample of the store to f: the CP runs, and the feedback
// runs m whose bit (1u << m) is set in schemes; after the header line when
// header is set; in a study every row starts with its fn. 1 on success, 0 when
// f reports a write error.
int writesamples(FILE* f, unsigned schemes, bool header, bool withFn, double fn);
// the same with the leading column named column holding value in every row
// (a study of that setting), or none when column is null.
int writesamples(FILE* f, unsigned schemes, bool header, const char* column, double value);
// the same with leading columns named columns[0 .. count-1] holding values[0 ..
// count-1] in every row (a grid of two settings: both; none when count is 0).
int writesamples(FILE* f, unsigned schemes, bool header, const char* const columns[], const double values[],
                 int count);
