/*
 * Decides between the GPU and the surface presenter and records the reason as text. A forced wish
 * is settled first; otherwise the cheap checks of environment and device nodes run before a
 * renderer is created, and the renderer is then examined for software drawing. A GPU choice hands
 * the live renderer to the caller, while a surface choice carries none.
 */
#include "platform/sdl/presenter_choice.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace mv {

namespace {

std::string Lower(std::string s) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Mesa's and SDL's own rasterisers, by the names their OpenGL renderer strings carry.
bool IsSoftwareRasteriser(const std::string& glRenderer) {
    constexpr std::array<const char*, 5> kNames = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                   "swr"};
    const std::string name = Lower(glRenderer);
    return std::any_of(kNames.begin(), kNames.end(),
                       [&](const char* n) { return name.find(n) != std::string::npos; });
}

// Without a device node of a graphics card, any OpenGL is a software one; looking first keeps
// Mesa (tens of megabytes, dozens of threads) out of the process.
bool HasGraphicsDevice() {
    // With the error code, a missing directory gives an empty loop instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", error);
}

// Needs a current OpenGL context, so it is called only after SDL has created an OpenGL renderer.
// Looking the function up through SDL avoids linking OpenGL.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Used for a forced GPU wish, where a software renderer is accepted too.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    return r ? r : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

PresenterChoice Surface(std::string why) {
    return {Presenter::Surface, std::move(why), nullptr};
}

} // namespace

PresenterChoice ChoosePresenter(SDL_Window* window, int wish) {
    if (wish == kPresenterSurface) return Surface("presenter = surface");
    if (wish == kPresenterGpu) {
        SDL_Renderer* r = CreateRenderer(window);
        if (!r) return Surface(std::string("presenter = gpu, but SDL has no renderer: ") + SDL_GetError());
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r, &info);
        return {Presenter::Gpu, std::string("presenter = gpu (SDL renderer ") + info.name + ")", r};
    }
    // Unset, empty and "0" let the checks go on; any other value, such as "1", selects the
    // surface.
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && std::string(soft) != "0")
        return Surface("LIBGL_ALWAYS_SOFTWARE is set");
    if (!HasGraphicsDevice()) return Surface("no graphics device in /dev/dri");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) return Surface(std::string("SDL has no accelerated renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    const std::string name = info.name ? info.name : "";
    std::string gl;
    // A prefix test, so "opengles2" passes as well. For other renderers the string stays empty,
    // which matches no rasteriser name.
    if (name.rfind("opengl", 0) == 0) gl = GlRendererName();
    if ((info.flags & SDL_RENDERER_SOFTWARE) || name == "software" || IsSoftwareRasteriser(gl)) {
        // The renderer must go before the surface is used, since SDL does not allow a window's
        // surface to be combined with a renderer on it.
        SDL_DestroyRenderer(r);
        return Surface("SDL's renderer " + name + " draws in software" + (gl.empty() ? "" : " (" + gl + ")"));
    }
    return {Presenter::Gpu, "SDL renderer " + name + (gl.empty() ? "" : " on " + gl), r};
}

} // namespace mv
