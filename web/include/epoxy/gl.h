#pragma once
// The web build's GL: WebGL 2, the OpenGL ES 3.0 entry points.
#include <GLES3/gl3.h>
