#pragma once
// Compiles and links one GLSL program of a vertex and a fragment shader; a shader that
// does not compile or a program that does not link throws with the driver's log.
namespace eng::sdl {

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource);

// A vertex shader for one triangle over the whole viewport, drawn with three vertices and
// no attributes; vUv runs 0..1 across the viewport.
extern const char* const kFullViewportVs;

}  // namespace eng::sdl
