#pragma once

#include "platform/render/GlFunctions.h"

#include <memory>
#include <string>

namespace kr {

// A linked shader program. Uniform locations are looked up by name once and cached by callers.
class GlProgram {
public:
    // `prefix` (version line and precisions) goes before each stage's source. Null with the
    // compiler's log in `error` when a stage fails.
    static std::unique_ptr<GlProgram> build(const GlFunctions& gl, const char* prefix,
                                            const char* vertexSource, const char* fragmentSource,
                                            std::string* error);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return program_; }
    GLint uniform(const char* name) const { return gl_->GetUniformLocation(program_, name); }
    void use() const { gl_->UseProgram(program_); }
    // The context that held the program is gone: forget its name instead of deleting it.
    void abandon() { program_ = 0; }

private:
    GlProgram(const GlFunctions& gl, GLuint program) : gl_(&gl), program_(program) {}
    const GlFunctions* gl_;
    GLuint program_;
};

} // namespace kr
