// View state of the window and the trajectory extents that scale the graphs.
// Plain data (no OpenGL). Owners: setViewDefaults (pan, world offset), the
// dialogue (zoom reset, steps reset, extents), the keyboard (zoom, pan, steps).
#pragma once

#include "base/mechanisms.h"  // NAGV
#include "sim/caltraj.h"       // lostPathDist

constexpr double baseScale = 0.2;       // zoom after every dialogue pass [scene units per m]
constexpr double graphWidth = 0.5;      // width of each graph [scene units]
constexpr double graphHalfHeight = 0.3; // half height of each graph [scene units]
constexpr int gridHalfCount = 40;       // grid lines -40..40 m around the world origin
// The path view left of the graph panel, which covers scene x >= 0.35.
constexpr double pathViewLeft = -1.0, pathViewRight = 0.35;  // [scene units]
constexpr double pathViewBottom = -1.0, pathViewTop = 1.0;   // [scene units]
constexpr double fitMargin = 0.05;  // free border around a fitted trajectory [scene units] (20 pixels)
// Farthest point of a vehicle figure from its reference point: the nose tip,
// 1.0 + 0.5 tan 30 deg = 1.29 m ahead. 'a' keeps this much room around the runs
// so that the vehicle drawn at either end shows whole.
constexpr double figureReach = 1.3;  // [m]
// Smallest extent fitView fills the view with: a run that never leaves its start
// point would otherwise ask for an infinite zoom.
constexpr double minFitSpan = 0.5;  // [m]
// Smallest maxAbs: the graphs divide by it. A CP run that never leaves the
// origin (a rose of a centimetre, shorter than one sample) would give 0.
constexpr double minExtent = 0.001;     // [m]

struct TrajectoryExtents {
  double max;     // largest x or y of the CP run [m]
  double min;     // smallest [m]
  double maxAbs;  // larger of |max| and |min| [m]
};

struct ViewState {
  double zoom;                        // scene units per metre in the path view
  double panX, panY;                  // shift of the path view [scene units]
  double worldOffsetX, worldOffsetY;  // metres added before scaling (-2.0, -0.5)
  int refStep;                        // animation step into the reference trajectory
  int runStep;                        // animation step into the shown feedback run
  TrajectoryExtents extents[NAGV];    // per mechanism, of CP run 0 (computeExtents), and of
                                      // the shown tracker or in compare of all feedback runs
  bool compare;                       // the feedback runs of all five schemes shown at once ('v')
  bool keyHelp;                       // the key help shown over the path view ('h', '?')
  bool marks;                         // the points the shown law steers by drawn ('g'; off at start)
};

extern ViewState view;

// pan 0, world offset (-2.0, -0.5).
void setViewDefaults();
// zoom multiplied by factor about scene point (sx, sy): the world point drawn there stays there.
void zoomAbout(double sx, double sy, double factor);
// path view moved by (dx, dy) scene units.
void panBy(double dx, double dy);
// zoom and pan that show the world box [xmin, xmax] x [ymin, ymax] [m] centred in
// the path view left of the panel, fitMargin inside its edges; spans below minFitSpan count as minFitSpan.
void fitView(double xmin, double xmax, double ymin, double ymax);
// bounds of points[0..n] (inclusive) into out; maxAbs is at least minExtent.
void computeExtents(int n, const double points[][2], TrajectoryExtents& out);
