#include "renderer/gl/GLContext.h"

#include <GL/glew.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "renderer/gl/GLBackend.h"

namespace cocos2d {
namespace gl {
namespace {

bool& readyFlag() {
    static bool ready = false;
    return ready;
}

std::unique_ptr<GLBackend>& backendSlot() {
    static std::unique_ptr<GLBackend> backend;
    return backend;
}

// The context's version as GL_VERSION begins: "major.minor".
bool contextVersion(int& major, int& minor) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2;
}

// Why the renderer cannot draw with the current context, or "" when it can. The renderer draws with
// the fixed vertex layout and the texture formats of OpenGL 2.1: a context without them (a core
// profile or a forward-compatible one, which drop them) would take every upload and draw call and show
// nothing.
std::string unusableBecause() {
    int major = 0;
    int minor = 0;
    if (!contextVersion(major, minor)) {
        return "which does not say its version";
    }
    if (major < 2 || (major == 2 && minor < 1)) {
        return "older than OpenGL 2.1";
    }
    if (major >= 3) {
        GLint flags = 0;
        glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
        if ((flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0) {
            return "forward-compatible, without the compatibility functions";
        }
    }
    if (major > 3 || (major == 3 && minor >= 2)) {
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        if ((profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0) {
            return "a core profile, without the compatibility functions";
        }
    }
    glGetError();  // the queries above are errors on contexts that do not know them
    if (!glGenFramebuffers || !glCreateProgram) {
        return "without framebuffer objects or shaders";
    }
    return {};
}

}  // namespace

const char* requiredContext() {
    return "OpenGL 2.1 with its compatibility functions, framebuffer objects and shaders";
}

std::string describeCurrentContext() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (version == nullptr) {
        return "no OpenGL context";
    }
    std::string text = std::string("OpenGL ") + version;
    if (renderer != nullptr) {
        text += std::string(" (") + renderer + ")";
    }
    return text;
}

bool initialise(std::string* refused) {
    if (readyFlag()) {
        return true;
    }
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    const bool eglWithoutGlx = status == GLEW_ERROR_NO_GLX_DISPLAY;
#else
    const bool eglWithoutGlx = false;
#endif
    if (status != GLEW_OK && !eglWithoutGlx) {
        const auto* error = reinterpret_cast<const char*>(glewGetErrorString(status));
        logAt(LogLevel::Error, "GL: GLEW initialisation failed: %s", error);
        if (refused != nullptr) {
            *refused = describeCurrentContext() + ", whose functions could not be loaded (" + error + ")";
        }
        return false;
    }
    glGetError();  // GLEW may leave an error behind on core-less contexts
    const std::string unusable = unusableBecause();
    if (!unusable.empty()) {
        const std::string found = describeCurrentContext() + ", " + unusable;
        logAt(LogLevel::Error, "GL: cannot draw with %s (need %s)", found.c_str(), requiredContext());
        if (refused != nullptr) {
            *refused = found;
        }
        return false;
    }
    readyFlag() = true;
    auto backend = std::make_unique<GLBackend>();
    if (!backend->init()) {
        readyFlag() = false;
        logAt(LogLevel::Error, "GL: the default sprite program could not be built");
        if (refused != nullptr) {
            *refused = describeCurrentContext() + ", which could not build the game's first shader";
        }
        return false;
    }
    RenderBackend::setCurrent(backend.get());
    backendSlot() = std::move(backend);
    return true;
}

void shutdown() {
    if (!readyFlag()) {
        return;
    }
    RenderBackend::setCurrent(nullptr);
    backendSlot().reset();
    GLProgram::purgeCompileCache();
    readyFlag() = false;
}

bool isReady() {
    return readyFlag();
}

int maxTextureSize() {
    if (!isReady()) {
        return 0;
    }
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

}  // namespace gl
}  // namespace cocos2d
