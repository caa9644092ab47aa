/*
 * Clears each rendered frame to one fixed colour through three OpenGL functions looked up at run
 * time. load() fetches them and needs a current GL context, so it belongs before the first
 * onRender(), which draws nothing while clear_ is null.
 */
#include "app/ClearColorRenderer.h"

#include <GL/glcorearb.h>
#include <SDL.h>

namespace kr {

ClearColorRenderer::ClearColorRenderer(SDL_Window& window) : window_(&window) {}

bool ClearColorRenderer::load(std::string& error) {
    clearColor_ = SDL_GL_GetProcAddress("glClearColor");
    clear_ = SDL_GL_GetProcAddress("glClear");
    viewport_ = SDL_GL_GetProcAddress("glViewport");
    if (clearColor_ == nullptr || clear_ == nullptr || viewport_ == nullptr) {
        error = "the OpenGL context lacks glClearColor, glClear or glViewport";
        return false;
    }
    return true;
}

void ClearColorRenderer::onRender() {
    if (clear_ == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    // The drawable size is in pixels and can differ from the window's size on a high-density
    // screen. Asking in each frame lets the viewport follow a resize.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    // Function pointers come back from SDL as void*; POSIX guarantees the round trip.
    reinterpret_cast<PFNGLVIEWPORTPROC>(viewport_)(0, 0, width, height);
    reinterpret_cast<PFNGLCLEARCOLORPROC>(clearColor_)(sky_.r, sky_.g, sky_.b, sky_.a);
    reinterpret_cast<PFNGLCLEARPROC>(clear_)(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace kr
