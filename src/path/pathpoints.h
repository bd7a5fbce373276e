// The points of a path through a file of x,y lines: its knots, read once at
// start-up from the file the user names, and the natural cubic spline's second
// derivatives there, derived when the path is set (curves.cpp).
// Owner: loadpoints (knots, name), familyends of the points family (second
// derivatives). Runs only read it, so runs in parallel share it.
#pragma once

#include <cstdio>

// Fewest and most points a file may hold: three make the smallest spline with
// an inner knot; the most fix the storage.
constexpr int minPathPoints = 3;
constexpr int maxPathPoints = 1000;
// Longest line of a points file, its line break excluded [characters].
constexpr int pointsLineMax = 200;
// Longest file name kept for the texts that show it [bytes].
constexpr int pointsNameMax = 256;

struct PathPoints {
  int n;                       // number of points, 0 when no file is loaded
  char name[pointsNameMax];    // the file's name as given (cut to pointsNameMax - 1 bytes)
  double x[maxPathPoints];     // knots [m], strictly increasing
  double y[maxPathPoints];     // [m]
  double m[maxPathPoints];     // d2y/dx2 of the spline at the knots [1/m], 0 at both ends
};

extern PathPoints pathPoints;

// Why a points file is refused.
enum PointsProblem {
  pointsOk,             // read: pathPoints holds its points
  pointsUnreadable,     // it cannot be opened or read
  pointsTooFew,         // fewer than minPathPoints points by its end
  pointsTooMany,        // more than maxPathPoints points
  pointsNotIncreasing,  // an x not greater than the one before
  pointsNotNumber,      // a field that is no decimal number
  pointsNotFinite,      // nan, inf, or a number beyond the doubles
  pointsFieldCount,     // a data line without exactly two fields
  pointsLineTooLong,    // a line longer than pointsLineMax
  pointsNoName,         // the name given is empty
};

// What was wrong, and where.
struct PointsVerdict {
  PointsProblem problem;
  long long line;  // 1-based line of the problem (the last line for pointsTooFew, 0 if never opened)
  int count;       // points read (pointsTooFew), fields found (pointsFieldCount)
  double x, xPrev; // the x that did not increase and the one before it
  char field[48];  // the field that is no (finite) number, unprintable bytes as '?', cut short
  int err;         // errno of pointsUnreadable
};

// reads the points of file into p: lines "x,y" in metres, blanks around a
// field allowed, lines empty or starting with '#' skipped, a first data line
// of no numbers taken as a header, CRLF and a leading UTF-8 byte-order mark
// accepted; a line past pointsLineMax is refused without reading its rest.
// On a problem p.n is 0.
PointsVerdict readpoints(const char* file, PathPoints& p);
// the same from the open stream f, whose name name is kept in p.name (f stays open).
PointsVerdict readpointsfrom(FILE* f, const char* name, PathPoints& p);
// prints the message of a refused file v (naming the file and its line) on out.
void saypointsproblem(FILE* out, const char* file, const PointsVerdict& v);
// reads file into pathPoints; 1, or 0 after printing why on out.
int loadpoints(const char* file, FILE* out);
// whether a points file is loaded, so that the points family is offered.
bool pointsloaded();
// forgets the loaded points: the points family is no longer offered.
void clearpoints();
