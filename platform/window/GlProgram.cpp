/*
 * Compiles a vertex and a fragment shader and links them into one program. Build stops at the
 * first stage that fails and leaves the driver's log in error. The owning handles delete the
 * shaders, and a program that did not link, on the way out.
 */
#include "platform/window/GlProgram.h"

#include <vector>

namespace pc {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero; a length of 0 still gets one zeroed byte,
  // so the result is a valid empty string.
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

GlShaderName Compile(GLenum stage, std::string_view source, std::string& error) {
  GlShaderName shader(glCreateShader(stage));
  const char* text = source.data();
  const auto length = static_cast<GLint>(source.size());
  // A string_view need not end in a zero, so its length is passed along.
  glShaderSource(shader.Get(), 1, &text, &length);
  glCompileShader(shader.Get());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + ShaderLog(shader.Get());
    return {};
  }
  return shader;
}

}  // namespace

std::optional<GlProgram> GlProgram::Build(std::string_view vertexSource, std::string_view fragmentSource,
                                          std::string& error) {
  const GlShaderName vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vertex) return std::nullopt;
  const GlShaderName fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fragment) return std::nullopt;
  GlProgram p;
  p.program_ = GlProgramName(glCreateProgram());
  glAttachShader(p.Get(), vertex.Get());
  glAttachShader(p.Get(), fragment.Get());
  glLinkProgram(p.Get());
  GLint ok = GL_FALSE;
  glGetProgramiv(p.Get(), GL_LINK_STATUS, &ok);
  // A deleted shader lives on while it is attached; detaching lets the handles free both, and the
  // linked program no longer needs them.
  glDetachShader(p.Get(), vertex.Get());
  glDetachShader(p.Get(), fragment.Get());
  if (!ok) {
    error = "shader link: " + ProgramLog(p.Get());
    return std::nullopt;
  }
  return p;
}

}  // namespace pc
