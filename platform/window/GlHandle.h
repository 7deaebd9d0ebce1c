#pragma once
// Owning wrappers for OpenGL object names: one name each, deleted when the wrapper goes, moved
// but never copied. Only valid while the GL context that made them is current.
#include <GL/glew.h>

#include <utility>

namespace pc {

template <void (*Delete)(GLuint)>
class GlHandle {
 public:
  GlHandle() = default;
  explicit GlHandle(GLuint name) : name_(name) {}
  ~GlHandle() { Reset(); }
  GlHandle(GlHandle&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlHandle& operator=(GlHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }
  GlHandle(const GlHandle&) = delete;
  GlHandle& operator=(const GlHandle&) = delete;

  GLuint Get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void Reset() {
    if (name_ != 0) Delete(name_);
    name_ = 0;
  }

 private:
  GLuint name_ = 0;
};

namespace gl {
// GLEW's entry points are function pointers filled in at run time, so each deleter goes through
// a plain function.
inline void DeleteBuffer(GLuint n) { glDeleteBuffers(1, &n); }
inline void DeleteVertexArray(GLuint n) { glDeleteVertexArrays(1, &n); }
inline void DeleteTexture(GLuint n) { glDeleteTextures(1, &n); }
inline void DeleteFramebuffer(GLuint n) { glDeleteFramebuffers(1, &n); }
inline void DeleteRenderbuffer(GLuint n) { glDeleteRenderbuffers(1, &n); }
inline void DeleteProgram(GLuint n) { glDeleteProgram(n); }
inline void DeleteShader(GLuint n) { glDeleteShader(n); }

inline GLuint GenBuffer() { GLuint n = 0; glGenBuffers(1, &n); return n; }
inline GLuint GenVertexArray() { GLuint n = 0; glGenVertexArrays(1, &n); return n; }
inline GLuint GenTexture() { GLuint n = 0; glGenTextures(1, &n); return n; }
inline GLuint GenFramebuffer() { GLuint n = 0; glGenFramebuffers(1, &n); return n; }
inline GLuint GenRenderbuffer() { GLuint n = 0; glGenRenderbuffers(1, &n); return n; }
}  // namespace gl

using GlBuffer = GlHandle<gl::DeleteBuffer>;
using GlVertexArray = GlHandle<gl::DeleteVertexArray>;
using GlTexture = GlHandle<gl::DeleteTexture>;
using GlFramebuffer = GlHandle<gl::DeleteFramebuffer>;
using GlRenderbuffer = GlHandle<gl::DeleteRenderbuffer>;
using GlProgramName = GlHandle<gl::DeleteProgram>;
using GlShaderName = GlHandle<gl::DeleteShader>;

}  // namespace pc
