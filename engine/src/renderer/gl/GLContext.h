#pragma once

#include <string>

namespace cocos2d {
namespace gl {

// Called by the view once its context is current: initialises GLEW (GLEW_ERROR_NO_GLX_DISPLAY on an
// EGL context counts as success), checks that the context is one the renderer can draw with (see
// requiredContext) and installs the GL render backend. False with one log line when the context cannot
// be used; `refused`, when given, then says what the context is and why it will not do.
bool initialise(std::string* refused = nullptr);
// What the renderer needs of a context, in words a player can pass on.
const char* requiredContext();
// What the current context is, in words: "OpenGL 1.4 Mesa 22.3.6 (llvmpipe ...)"; needs no initialise.
std::string describeCurrentContext();
// Before the context goes away: frees the engine's own GL objects and removes the backend.
void shutdown();
// True between initialise and shutdown: GL calls may be made.
bool isReady();
// The largest texture side the context takes; 0 without one.
int maxTextureSize();

}  // namespace gl
}  // namespace cocos2d
