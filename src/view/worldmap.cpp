// The path view's world-to-scene mapping and the discs placed in the world.
#include "view/worldmap.h"

Point2 sceneOf(Point2 p) {
  return {view.zoom * (p.x + view.worldOffsetX) + view.panX, view.zoom * (p.y + view.worldOffsetY) + view.panY};
}

void drawMarker(Point2 p, const Colour& c) { drawDisc(sceneOf(p), markerRadius, c); }

void drawWorldDisc(Point2 p, double r, const Colour& c) { drawDisc(sceneOf(p), r * view.zoom, c); }
