/*
 * Builds GL programs from GLSL source and describes per-instance records to the bound vertex
 * array. LinkProgram puts both stages through Compile before it creates a program object, so a
 * shader that fails throws before one exists. Everything here needs a current GL context.
 */
#include "engine/backends/sdl/GlProgram.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace eng::sdl {
namespace {

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

// Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so corners at (-1,-1), (3,-1) and (-1,3);
// the viewport lies inside and the overshoot is clipped.
const char* const kFullViewportVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";

void PointInstanceAttributes(std::initializer_list<int> sizes, int stride, size_t offset) {
    GLuint location = kFirstInstanceAttribute;
    for (int size : sizes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        glVertexAttribDivisor(location, 1);
        offset += size * sizeof(float);
        ++location;
    }
    // Left on, these would still read through pointers set for an earlier draw with more
    // attributes.
    for (; location < kEndInstanceAttribute; ++location) glDisableVertexAttribArray(location);
}

unsigned LinkProgram(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Still attached, the shaders are only marked here; GL frees them once the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    return p;
}

}  // namespace eng::sdl
