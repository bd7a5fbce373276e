// The movie of one run: the window's frames of a playback, drawn headless into a
// raster image (render/rastertarget.h) and written as an animated GIF. One frame
// per playback step of dt (50 ms) at speed 1, each shown for 5 centiseconds; a
// faster speed advances more samples per frame (it skips samples) and keeps the
// delay, since viewers stretch delays under 2 centiseconds.
#pragma once

#include <cstdio>

// Largest and smallest movie [pixels]; below the window's 800 the texts shrink
// with the frame (render/rastertarget.h).
constexpr int maxMovieWidth = 800, maxMovieHeight = 800;
constexpr int minMovieSide = 100;
// Delay of every frame [centiseconds]: one sampling interval.
constexpr int movieDelayCs = 5;

struct MovieSettings {
  int AGV = 1;          // the mechanism shown, 1..NAGV
  char scheme = 'P';    // a scheme key: P d D u n
  double speed = 1.0;   // playback speed, within the window's minPlaySpeed..maxPlaySpeed
  int width = 800, height = 800;  // [pixels]
  bool marks = false;   // the points the law steers by drawn, as the window's key 'g' draws them
};

// The exporter's movie options into s (each may be null; file the --movie name,
// marks whether --movie-marks was given, nfn the values asked for of the
// studied setting, named setting: "fn", "delay", ...): nullptr, or the problem
// with them, a line for the usage.
const char* movieoptions(MovieSettings& s, const char* file, const char* agv, const char* schemeKey,
                         const char* speed, const char* size, bool marks, int nfn, const char* setting);
// "WxH" with whole W, H in minMovieSide..maxMovieWidth / maxMovieHeight; false otherwise.
bool parsemoviesize(const char* text, int& width, int& height);
// sample shown by frame k of a playback from sample 0 at speed: floor(k * speed), at most last.
int moviestep(int frame, int last, double speed);
// frames of a playback that ends when the CP step refLast and the run step
// runLast are both reached (each stops at its own).
int movieframecount(int refLast, int runLast, double speed);
// puts the run of s.AGV under s.scheme on show as the window would after the
// dialogue (view defaults, zoom reset, graphs scaled, steps 0); the runs must be in the store.
void showmovierun(const MovieSettings& s);
// writes the movie of the run on show (showmovierun) to f; false when a frame
// could not be drawn or written (errno says why where the system said so).
bool writemovie(FILE* f, const MovieSettings& s);
