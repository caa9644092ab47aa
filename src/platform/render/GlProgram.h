#pragma once

#include "platform/render/GlFunctions.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kr {

// A linked shader program. Uniform locations are asked of the driver once per name: the lookup is a
// string search inside the driver, and the backend names a dozen uniforms every frame.
class GlProgram {
public:
    // `prefix` (version line and precisions) goes before each stage's source, `vertexLibrary`
    // between the prefix and the vertex source. Null with the compiler's log in `error` when a
    // stage fails.
    static std::unique_ptr<GlProgram> build(const GlFunctions& gl, const char* prefix,
                                            const char* vertexSource, const char* fragmentSource,
                                            std::string* error, const char* vertexLibrary = "");
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint id() const { return program_; }
    GLint uniform(const char* name) const;
    void use() const { gl_->UseProgram(program_); }
    // The context that held the program is gone: forget its name instead of deleting it.
    void abandon() {
        program_ = 0;
        locations_.clear();
    }

private:
    GlProgram(const GlFunctions& gl, GLuint program) : gl_(&gl), program_(program) {}
    const GlFunctions* gl_;
    GLuint program_;
    mutable std::vector<std::pair<std::string, GLint>> locations_;
};

} // namespace kr
