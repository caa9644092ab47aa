/*
 * Fills the GlFunctions pointers by asking the loader for each name in the list, and collects the
 * names it cannot find.
 */
#include "platform/render/GlFunctions.h"

namespace kr {

bool GlFunctions::load(ProcLoader loader, std::string* missing) {
    if (loader == nullptr) {
        if (missing != nullptr) {
            *missing = "no loader";
        }
        return false;
    }
    // The loop does not stop at the first gap, so one run reports every absent name.
    std::string absent;
    // Function pointers cannot be static_cast from void*; reinterpret_cast is the documented way.
#define KR_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(loader("gl" #name));                                                       \
    if (name == nullptr) {                                                                                   \
        absent += (absent.empty() ? "gl" : ", gl") + std::string(#name);                                     \
    }
    // Clear, for instance, becomes a lookup of "glClear" stored in the member Clear.
    KR_GL_FUNCTIONS(KR_GL_LOAD)
#undef KR_GL_LOAD
    if (missing != nullptr) {
        *missing = absent;
    }
    return absent.empty();
}

} // namespace kr
