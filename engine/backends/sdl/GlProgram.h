#pragma once
// Compiles and links one GLSL program of a vertex and a fragment shader; a shader that
// does not compile or a program that does not link throws with the driver's log.
namespace eng::sdl {

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace eng::sdl
