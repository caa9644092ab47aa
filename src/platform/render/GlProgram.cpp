/*
 * Compiles and links GLSL stages into one program and hands out its uniform locations. build runs
 * compile for the vertex stage, then for the fragment stage, and links the two; when a step fails
 * it deletes what it made so far, so the caller gets a linked program or null. uniform remembers
 * each location it asks for, including the -1 GL gives for an unknown name, and GL ignores writes
 * to -1.
 */
#include "platform/render/GlProgram.h"

#include <vector>

namespace kr {

namespace {

GLuint compile(const GlFunctions& gl, GLenum stage, const char* prefix, const char* library,
               const char* source, std::string* error) {
    const GLuint shader = gl.CreateShader(stage);
    // GL joins the three strings into one source. The null length array makes it read each up to
    // its terminator, so none may be null.
    const GLchar* const parts[] = {prefix, library, source};
    gl.ShaderSource(shader, 3, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so log.data() is a valid empty string even when the driver reports
    // no log.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error != nullptr) {
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    }
    gl.DeleteShader(shader);
    return 0;
}

} // namespace

std::unique_ptr<GlProgram> GlProgram::build(const GlFunctions& gl, const char* prefix,
                                            const char* vertexSource, const char* fragmentSource,
                                            std::string* error, const char* vertexLibrary) {
    const GLuint vs = compile(gl, GL_VERTEX_SHADER, prefix, vertexLibrary, vertexSource, error);
    if (vs == 0) {
        return nullptr;
    }
    const GLuint fs = compile(gl, GL_FRAGMENT_SHADER, prefix, "", fragmentSource, error);
    if (fs == 0) {
        gl.DeleteShader(vs);
        return nullptr;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // While attached, the shaders are only marked for deletion here; they go away with the
    // program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
        gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error != nullptr) {
            *error = std::string("link: ") + log.data();
        }
        gl.DeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<GlProgram>(new GlProgram(gl, program));
}

GLint GlProgram::uniform(const char* name) const {
    for (const auto& [known, location] : locations_) {
        if (known == name) {
            return location;
        }
    }
    const GLint location = gl_->GetUniformLocation(program_, name);
    locations_.emplace_back(name, location);
    return location;
}

GlProgram::~GlProgram() {
    // After abandon the name is 0, which glDeleteProgram ignores.
    gl_->DeleteProgram(program_);
}

} // namespace kr
