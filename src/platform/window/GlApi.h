#pragma once

namespace kr {

// Which kind of OpenGL context a window asks for. Desktop is the default off phones.
enum class GlApi {
    Desktop, // OpenGL 3.3 core
    Es,      // OpenGL ES 3.0
};

} // namespace kr
