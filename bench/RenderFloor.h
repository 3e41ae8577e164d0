#pragma once

// The floor the game's window is measured against: the least an OpenGL 3.3 program does to draw
// the 100-contestant crowd (100 characters of 13 lit boxes, one instanced call, 540 x 1170).
// Frames per second over a few hundred frames; 0 without a display.
double RenderFloorFps();
