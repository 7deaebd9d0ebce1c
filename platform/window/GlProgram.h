#pragma once
// A linked GL shader program built from vertex and fragment source.
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/GlHandle.h"

namespace pc {

class GlProgram {
 public:
  // The compiler's or linker's log in `error` when the sources do not build.
  static std::optional<GlProgram> Build(std::string_view vertexSource, std::string_view fragmentSource,
                                        std::string& error);
  GLuint Get() const { return program_.Get(); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_.Get(), name); }

 private:
  GlProgramName program_;
};

}  // namespace pc
