#pragma once
// Compiles and links one GLSL program of a vertex and a fragment shader; a shader that
// does not compile or a program that does not link throws with the driver's log.
#include <cstddef>
#include <initializer_list>

namespace eng::sdl {

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource);

// A vertex shader for one triangle over the whole viewport, drawn with three vertices and
// no attributes; vUv runs 0..1 across the viewport.
extern const char* const kFullViewportVs;

// Instanced draws take their per-instance data from attribute locations
// kFirstInstanceAttribute up to (not including) kEndInstanceAttribute of a mesh's vertex
// array; the mesh's own vertices use the locations below.
inline constexpr unsigned kFirstInstanceAttribute = 3;
inline constexpr unsigned kEndInstanceAttribute = 12;

// Points the instance locations of the bound vertex array, in order, at float vectors of
// the given sizes packed into records of `stride` bytes, starting `offset` bytes into the
// bound array buffer, one record per instance; the locations left over are switched off.
// Several kinds of instanced draw share one mesh's vertex array, so each sets them anew.
void PointInstanceAttributes(std::initializer_list<int> sizes, int stride, size_t offset);

}  // namespace eng::sdl
