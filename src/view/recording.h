// A recorded frame: the calls a frame makes to the drawing interface, as data, to
// be replayed into any target (the window, a browser's canvas), written as SVG
// (render/svg.h) or read by tests without a display.
//
// Format: a flat array of doubles, command after command. Each command is
//   opcode, n, then n arguments
// so that a reader may skip a command it does not know. Positions and sizes are
// scene units (-1..1 across the viewport) unless marked [px]; angles radians; a
// colour is four numbers r g b a in 0..1 (alpha has no effect). Line widths [px]
// are the effective ones: the interface's line-width state is resolved into each
// command that draws at it. The opcodes and their arguments:
//   0 viewport        x y width height [px]: the viewport the frame was drawn in (first command)
//   1 clear           r g b a: the frame starts; everything becomes this colour
//   2 line            ax ay bx by width[px] r g b a
//   3 thick line      ax ay bx by w r g b a          (w scene units: w * 400 pixels wide)
//   4 disc            cx cy r  r g b a
//   5 half disc       cx cy r a0  r g b a            (clockwise from a0 through half a turn)
//   6 circle outline  cx cy r width[px]  r g b a
//   7 half circle     cx cy r a0 width[px]  r g b a  (open arc, clockwise from a0)
//   8 capsule         cx cy L W angle  r g b a       (straight part L, width W)
//   9 capsule outline cx cy L W angle width[px]  r g b a
//  10 rect            px py w h angle  r g b a       (corner p, sides along the turned axes)
//  11 rect outline    px py w h angle width[px]  r g b a
//  12 body            px py L W d nose angle  r g b a (pentagon: rear overhang d, nose angle)
//  13 grid            ox oy angle N dx dy            (black, 2N+1 lines each way; centre lines
//                                                     2 px, the others 1 px wide)
//  14 text            x y font r g b a count c1 .. c_count
//                                                    (raster position = left end of the
//                                                     baseline; font 0: 12 px, 1: 18 px sans-serif;
//                                                     characters as their codes; the colour is
//                                                     the one the text is seen in, textColour)
//  15 thick lines     w r g b a count ax ay bx by ... (count segments)
//  16 discs           r r g b a count cx cy ...       (count discs)
#pragma once

#include "view/target.h"

enum RecordedOp {
  opViewport,
  opClear,
  opLine,
  opThickLine,
  opDisc,
  opHalfDisc,
  opCircleOutline,
  opHalfCircleOutline,
  opCapsule,
  opCapsuleOutline,
  opRect,
  opRectOutline,
  opBody,
  opGrid,
  opText,
  opThickLines,
  opDiscs,
};

// Doubles a recorded frame holds: a full trail, its curve and the graphs of the
// longest run take some 110 000.
constexpr long maxRecordedDoubles = 1L << 18;

struct RecordedFrame {
  long count = 0;         // doubles in use
  bool overflow = false;  // commands were left out: the frame did not fit
  double data[maxRecordedDoubles];
};

// A target that appends every call to a recorded frame, viewport (x, y, width, height)
// [px]. It keeps no layers and has no pixels.
class RecordingTarget : public DrawTarget {
 public:
  // starts frame f afresh with its viewport command.
  RecordingTarget(RecordedFrame& f, int x, int y, int width, int height);

  void beginFrame() override;
  void endFrame() override {}
  void viewport(int& x, int& y, int& width, int& height) override;
  void lineWidth(double pixels) override { width = pixels; }
  void line(Point2 a, Point2 b, const Colour& c) override;
  void thickLine(Point2 a, Point2 b, double w, const Colour& c) override;
  void disc(Point2 centre, double r, const Colour& c) override;
  void halfDisc(Point2 centre, double r, double a0, const Colour& c) override;
  void circleOutline(Point2 centre, double r, const Colour& c) override;
  void halfCircleOutline(Point2 centre, double r, double a0, const Colour& c) override;
  void capsule(Point2 centre, double L, double W, double angle, const Colour& c) override;
  void capsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c) override;
  void rect(Point2 p, double w, double h, double angle, const Colour& c) override;
  void rectOutline(Point2 p, double w, double h, double angle, const Colour& c) override;
  void body(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c) override;
  void grid(Point2 o, double angle, int N, double dx, double dy) override;
  void text(float x, float y, BitmapFont font, const char* text) override;
  void thickLines(const Point2 ends[], int n, double w, const Colour& c) override;
  void discs(const Point2 centres[], int n, double r, const Colour& c) override;
  int putBackground(const LayerBlock[], int, const Point2[], int) override { return 0; }
  void keepBackground(const LayerBlock[], int, const Point2[], int) override {}
  bool holdOverlay(const LayerBlock[], int, void (*)()) override { return false; }
  void putOverlay() override {}
  bool readPixels(unsigned char*, long, int&, int&) override { return false; }

 private:
  RecordedFrame& frame;
  int view[4];
  double width = 1.0;  // the line width state [px]
  // appends a command of n arguments and returns where they go; null (and
  // overflow set) when it does not fit: the frame keeps the commands before it.
  double* append(RecordedOp op, long n);
  // appends one command of the n arguments args.
  void command(RecordedOp op, int n, const double args[]);
  // appends a many-at-once command: its size (width or radius), colour, count
  // and the perItem points of each of its count items.
  void many(RecordedOp op, const Point2 points[], int count, int perItem, double size, const Colour& c);
};

// Reads a recorded frame command by command: the opcode, its argument count and
// its arguments. Commands cut short by the array's end are not returned.
struct RecordedCommand {
  RecordedOp op;
  int n;
  const double* arg;
};
// the command at position at of f, into c; the position of the next, or -1 at the end.
long nextCommand(const RecordedFrame& f, long at, RecordedCommand& c);

// draws every command of f into t, in t's own viewport (the viewport command only
// tells the size). The same calls as the frame made: the same pixels.
void replayFrame(const RecordedFrame& f, DrawTarget& t);
