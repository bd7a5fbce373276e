// What the window's keys, mouse and playback need of the window that holds
// them: its size, a redraw, a timer. The GLUT window (desktop/window.cpp) and the
// web page's shell (web/webshell.cpp) each give them, so that one keyboard,
// one mouse and one playback serve both.
#pragma once

// the window's width and height [pixels].
int hostWidth();
int hostHeight();
// asks for one redraw (display) soon; several requests before it give one frame.
void hostRedisplay();
// calls fn(value) once, after ms milliseconds, from the window's event loop.
void hostTimer(unsigned int ms, void (*fn)(int), int value);
