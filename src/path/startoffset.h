// Which initial offsets a feedback run may start with on a path: small enough
// that the vehicle's lateral line meets the path just ahead of its start, so
// the first reference point is a root of the line offset and no run ends at
// its first step.
#pragma once

// Largest initial offsets a run may start with.
constexpr double offsetD0Max = 0.5;     // |d0| [m]
constexpr double offsetPsi0Max = 30.0;  // |psi0| [deg]
// The start's curvature is measured over this much arc: |d0| may be at most
// half the smallest radius of curvature there.
constexpr double offsetArc = 2.0;  // [m]

// Verdict on an initial offset (d0, psi0) on a path.
enum OffsetVerdict {
  offsetOk = 0,         // accepted
  offsetNotFinite = 1,  // nan or infinite
  offsetD0Large = 2,    // |d0| above offsetD0Max
  offsetPsi0Large = 3,  // |psi0| above offsetPsi0Max
  offsetCurved = 4,     // |d0| above half the smallest radius of curvature in the first offsetArc
  offsetBehind = 5,     // d0 and psi0 of opposite signs: the lateral line meets the path before its start
};

// the smallest radius of curvature [m] of path I (set up) over its first
// offsetArc of arc, sampled every centimetre; infinity on a straight start.
double startradius(int I);
// verdict on starting the feedback runs of path I (set up) at d0 [m] left of its
// start with the heading turned by psi0Deg [deg] counter-clockwise.
OffsetVerdict offsetverdict(int I, double d0, double psi0Deg);
// a short English reason for a verdict ("" for offsetOk), naming the limit.
const char* offsetverdicttext(OffsetVerdict v);
