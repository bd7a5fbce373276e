/*
 * Turns drawing calls into a flat array of doubles and turns that array back into drawing calls.
 * On the recording side each shape packs its numbers and hands them to command, or reserves room
 * through append when its length varies, and both advance frame.count. Replay walks the array with
 * nextCommand and unpacks the arguments by fixed index, so the order in which a shape packs them
 * and the indices in replayFrame must change together. The line width is kept as state while
 * recording and written into the commands that depend on it.
 */
#include "view/recording.h"

namespace {

// The body has the most, seven numbers and a colour, 11 in all. A new fixed command with more than
// 16 would write past the args arrays below.
constexpr int maxArgs = 16;  // arguments of the longest fixed command

// Appends a colour's four numbers to args at k.
int putColour(double args[], int k, const Colour& c) {
  args[k] = c.r;
  args[k + 1] = c.g;
  args[k + 2] = c.b;
  args[k + 3] = c.a;
  // The index after the colour is also the argument count when the colour comes last: line fills 0
  // to 4, passes 5 and gets 9 back for command.
  return k + 4;
}

// Points of a many-at-once command, copied out of the array.
Point2 points[maxRecordedDoubles / 2];

// Every call refills the same array, so the result holds only until the next call. A recorded
// command spends two doubles on each point, so half the frame's capacity is room enough.
const Point2* pointsAt(const double* a, int count) {
  for (int k = 0; k < count; k++) points[k] = {a[2 * k], a[2 * k + 1]};
  return points;
}

Colour colourAt(const double* a) {
  return {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]), static_cast<float>(a[3])};
}

}  // namespace

RecordingTarget::RecordingTarget(RecordedFrame& f, int x, int y, int width, int height)
    : frame(f), view{x, y, width, height} {
  // Both must be reset before the viewport command goes in, since append reads them. Old numbers
  // in data may stay, as readers stop at count.
  frame.count = 0;
  frame.overflow = false;
  const double args[4] = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                          static_cast<double>(height)};
  command(opViewport, 4, args);
}

double* RecordingTarget::append(RecordedOp op, long n) {
  // The 2 is for the opcode and the argument count. Once overflow is set, even a short command
  // that would still fit is refused, so the frame stays an unbroken beginning of the drawing,
  // without gaps.
  if (frame.overflow || frame.count + 2 + n > maxRecordedDoubles) {
    frame.overflow = true;
    return nullptr;
  }
  double* d = frame.data + frame.count;
  d[0] = op;
  d[1] = static_cast<double>(n);
  // The viewport command, with 4 arguments, moves count from 0 to 6, and its arguments lie at
  // data[2] to data[5].
  frame.count += 2 + n;
  return d + 2;
}

void RecordingTarget::command(RecordedOp op, int n, const double args[]) {
  double* d = append(op, n);
  if (d == nullptr) return;
  for (int i = 0; i < n; i++) d[i] = args[i];
}

void RecordingTarget::viewport(int& x, int& y, int& w, int& h) {
  x = view[0];
  y = view[1];
  w = view[2];
  h = view[3];
}

void RecordingTarget::beginFrame() {
  double args[4];
  command(opClear, putColour(args, 0, white), args);
}

void RecordingTarget::line(Point2 a, Point2 b, const Colour& c) {
  double args[maxArgs] = {a.x, a.y, b.x, b.y, width};
  command(opLine, putColour(args, 5, c), args);
}

void RecordingTarget::thickLine(Point2 a, Point2 b, double w, const Colour& c) {
  double args[maxArgs] = {a.x, a.y, b.x, b.y, w};
  command(opThickLine, putColour(args, 5, c), args);
  // Follows the interface's rule for the width a thick line leaves behind; otherwise the next line
  // or outline would be recorded with the width from before it.
  width = 2.0;
}

void RecordingTarget::disc(Point2 centre, double r, const Colour& c) {
  double args[maxArgs] = {centre.x, centre.y, r};
  command(opDisc, putColour(args, 3, c), args);
}

void RecordingTarget::halfDisc(Point2 centre, double r, double a0, const Colour& c) {
  double args[maxArgs] = {centre.x, centre.y, r, a0};
  command(opHalfDisc, putColour(args, 4, c), args);
}

void RecordingTarget::circleOutline(Point2 centre, double r, const Colour& c) {
  double args[maxArgs] = {centre.x, centre.y, r, width};
  command(opCircleOutline, putColour(args, 4, c), args);
}

void RecordingTarget::halfCircleOutline(Point2 centre, double r, double a0, const Colour& c) {
  double args[maxArgs] = {centre.x, centre.y, r, a0, width};
  command(opHalfCircleOutline, putColour(args, 5, c), args);
}

void RecordingTarget::capsule(Point2 centre, double L, double W, double angle, const Colour& c) {
  double args[maxArgs] = {centre.x, centre.y, L, W, angle};
  command(opCapsule, putColour(args, 5, c), args);
}

void RecordingTarget::capsuleOutline(Point2 centre, double L, double W, double angle, const Colour& c) {
  // The width goes between the shape and the colour, so replay finds it at a[5] and the colour
  // from a[6].
  double args[maxArgs] = {centre.x, centre.y, L, W, angle, width};
  command(opCapsuleOutline, putColour(args, 6, c), args);
}

void RecordingTarget::rect(Point2 p, double w, double h, double angle, const Colour& c) {
  double args[maxArgs] = {p.x, p.y, w, h, angle};
  command(opRect, putColour(args, 5, c), args);
}

void RecordingTarget::rectOutline(Point2 p, double w, double h, double angle, const Colour& c) {
  double args[maxArgs] = {p.x, p.y, w, h, angle, width};
  command(opRectOutline, putColour(args, 6, c), args);
}

void RecordingTarget::body(Point2 p, double L, double W, double d, double nose, double angle, const Colour& c) {
  double args[maxArgs] = {p.x, p.y, L, W, d, nose, angle};
  command(opBody, putColour(args, 7, c), args);
}

void RecordingTarget::grid(Point2 o, double angle, int N, double dx, double dy) {
  const double args[6] = {o.x, o.y, angle, static_cast<double>(N), dx, dy};
  command(opGrid, 6, args);
  width = 1.0;
}

// The characters follow the fixed arguments directly in the array.
void RecordingTarget::text(float x, float y, BitmapFont font, const char* text) {
  long n = 0;
  while (text[n] != '\0') n++;
  // Eight fixed numbers come first: x, y, font, four for the colour and the length. The text "I=7"
  // thus takes 11 arguments, with its characters at d[8] to d[10] and no terminator stored.
  double* d = append(opText, 8 + n);
  if (d == nullptr) return;
  d[0] = x;
  d[1] = y;
  d[2] = font;
  putColour(d, 3, textColour);
  d[7] = static_cast<double>(n);
  // Through unsigned char, codes above 127 are stored as 128 to 255, not as negative numbers where
  // char is signed.
  for (long i = 0; i < n; i++) d[8 + i] = static_cast<unsigned char>(text[i]);
}

// The points follow the fixed arguments of a many-at-once command.
void RecordingTarget::many(RecordedOp op, const Point2 points[], int count, int perItem, double size,
                           const Colour& c) {
  // Here n counts points, while d[5] below stores items. Two thick lines have 4 points and 14
  // arguments, with the points at d[6] to d[13].
  const int n = count * perItem;
  double* d = append(op, 6 + 2L * n);
  if (d == nullptr) return;
  d[0] = size;
  putColour(d, 1, c);
  d[5] = count;
  for (int k = 0; k < n; k++) {
    d[6 + 2 * k] = points[k].x;
    d[7 + 2 * k] = points[k].y;
  }
}

void RecordingTarget::thickLines(const Point2 ends[], int n, double w, const Colour& c) {
  // No segments means no thickLine calls, so the width state must stay as it was too.
  if (n <= 0) return;
  many(opThickLines, ends, n, 2, w, c);
  width = 2.0;
}

void RecordingTarget::discs(const Point2 centres[], int n, double r, const Colour& c) {
  if (n > 0) many(opDiscs, centres, n, 1, r, c);
}

long nextCommand(const RecordedFrame& f, long at, RecordedCommand& c) {
  if (at < 0 || at + 2 > f.count) return -1;
  const long n = static_cast<long>(f.data[at + 1]);
  // A length that runs past count ends the walk before c is touched, so c.arg[0] to c.arg[n - 1]
  // always lie within the used part of the array.
  if (n < 0 || at + 2 + n > f.count) return -1;
  c.op = static_cast<RecordedOp>(static_cast<int>(f.data[at]));
  c.n = static_cast<int>(n);
  c.arg = f.data + at + 2;
  return at + 2 + n;
}

void replayFrame(const RecordedFrame& f, DrawTarget& t) {
  // Text characters as a C string, for the target's text routine.
  static char text[1024];
  RecordedCommand c;
  // Position at already belongs to the following command while the body handles c. The last
  // command returns f.count, which still enters the body; only the next read gives -1.
  for (long at = nextCommand(f, 0, c); at >= 0; at = nextCommand(f, at, c)) {
    const double* a = c.arg;
    switch (c.op) {
      case opViewport: break;
      case opClear: t.beginFrame(); break;
      case opLine:
        // Set before each line and outline from its own recorded width, so the result does not
        // depend on the width t had before.
        t.lineWidth(a[4]);
        t.line({a[0], a[1]}, {a[2], a[3]}, colourAt(a + 5));
        break;
      case opThickLine: t.thickLine({a[0], a[1]}, {a[2], a[3]}, a[4], colourAt(a + 5)); break;
      case opDisc: t.disc({a[0], a[1]}, a[2], colourAt(a + 3)); break;
      case opHalfDisc: t.halfDisc({a[0], a[1]}, a[2], a[3], colourAt(a + 4)); break;
      case opCircleOutline:
        t.lineWidth(a[3]);
        t.circleOutline({a[0], a[1]}, a[2], colourAt(a + 4));
        break;
      case opHalfCircleOutline:
        t.lineWidth(a[4]);
        t.halfCircleOutline({a[0], a[1]}, a[2], a[3], colourAt(a + 5));
        break;
      case opCapsule: t.capsule({a[0], a[1]}, a[2], a[3], a[4], colourAt(a + 5)); break;
      case opCapsuleOutline:
        t.lineWidth(a[5]);
        t.capsuleOutline({a[0], a[1]}, a[2], a[3], a[4], colourAt(a + 6));
        break;
      case opRect: t.rect({a[0], a[1]}, a[2], a[3], a[4], colourAt(a + 5)); break;
      case opRectOutline:
        t.lineWidth(a[5]);
        t.rectOutline({a[0], a[1]}, a[2], a[3], a[4], colourAt(a + 6));
        break;
      case opBody: t.body({a[0], a[1]}, a[2], a[3], a[4], a[5], a[6], colourAt(a + 7)); break;
      case opGrid: t.grid({a[0], a[1]}, a[2], static_cast<int>(a[3]), a[4], a[5]); break;
      case opText: {
        const long n = static_cast<long>(a[7]);
        long k = 0;
        // Stops one short of the buffer to leave room for the terminator, so at most 1023
        // characters are drawn.
        for (; k < n && k < static_cast<long>(sizeof text) - 1; k++) text[k] = static_cast<char>(a[8 + k]);
        text[k] = '\0';
        t.text(static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<BitmapFont>(static_cast<int>(a[2])),
               text);
        break;
      }
      case opThickLines: {
        const int n = static_cast<int>(a[5]);
        // Two end points per segment, hence 2 * n points but a count of n.
        t.thickLines(pointsAt(a + 6, 2 * n), n, a[0], colourAt(a + 1));
        break;
      }
      case opDiscs: {
        const int n = static_cast<int>(a[5]);
        t.discs(pointsAt(a + 6, n), n, a[0], colourAt(a + 1));
        break;
      }
    }
  }
}
