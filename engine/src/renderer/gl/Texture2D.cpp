/*
 * Wraps one GL 2D texture. initWithData records the size and a Texels copy of the pixels even
 * without a GL context, and uploads them as RGBA8 only while gl::isReady(). Sampling parameters
 * live in _params, so every upload reapplies them, and setTexParameters applies them at once when
 * a GL name already exists. Each GL path saves and restores the GL_TEXTURE_2D binding, so the
 * caller's bound texture is left as it was. releaseGLTexture forgets the name even when no context
 * is left to delete it in.
 */
#include "engine/renderer/Texture2D.h"

#include <GL/glew.h>

#include <memory>
#include <new>

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "renderer/TextureTexels.h"
#include "renderer/gl/GLContext.h"

namespace cocos2d {

Texture2D* Texture2D::create() {
    // nothrow new yields null on allocation failure, which create passes straight back; no init
    // runs here.
    auto* texture = new (std::nothrow) Texture2D();
    if (texture) {
        texture->autorelease();
    }
    return texture;
}

Texture2D::~Texture2D() {
    releaseGLTexture();
}

void Texture2D::releaseGLTexture() {
    // Without a ready context the GL object cannot be deleted. The name is still cleared, so a
    // later upload generates a fresh one instead of reusing a stale name.
    if (_name != 0 && gl::isReady()) {
        glDeleteTextures(1, &_name);
    }
    _name = 0;
}

bool Texture2D::initWithImage(Image* image) {
    // A null image or a non-positive side fails before any member changes.
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        return false;
    }
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const void* pixels, int pixelsWide, int pixelsHigh) {
    // Sides are checked before anything is stored, so a rejected call keeps the previous size,
    // texels and GL object. The pixels are read as tightly packed RGBA bytes, width*height*4 of
    // them.
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        return false;
    }
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    // Known now or never: the engine uploads whole images only, and a render target's contents are
    // whatever is drawn into it later.
    _texels = std::make_shared<const Texels>(static_cast<const unsigned char*>(pixels), pixelsWide, pixelsHigh);
    _opaque = _texels->opaque();
    _shownTexels = _texels->shown();
    // With no context the CPU side is complete and the call counts as success; nothing here
    // uploads it later.
    if (!gl::isReady()) {
        return true;
    }
    // An existing name is reused, so initialising again replaces the image inside the same GL
    // texture.
    if (_name == 0) {
        glGenTextures(1, &_name);
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixelsWide, pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // On a GL error, size, texels and opacity stay updated while the call reports failure.
    if (glGetError() != GL_NO_ERROR) {
        logAt(LogLevel::Error, "Texture2D: upload of %dx%d [%s] failed", pixelsWide, pixelsHigh, _path.c_str());
        return false;
    }
    return true;
}

void Texture2D::setTexParameters(const TexParams& params) {
    _params = params;
    // Parameters are stored even with no texture yet, so the next initWithData applies them.
    if (_name == 0 || !gl::isReady()) {
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

bool Texture2D::clampsToEdgeAlongS() const {
    // Reads the stored parameters, not the GL object's state.
    return _params.wrapS == GL_CLAMP_TO_EDGE;
}

bool Texture2D::clampsToEdgeAlongT() const {
    return _params.wrapT == GL_CLAMP_TO_EDGE;
}

void Texture2D::setAntiAliasTexParameters() {
    // Only the filters change; both wrap modes are carried over from _params.
    setTexParameters(TexParams{GL_LINEAR, GL_LINEAR, _params.wrapS, _params.wrapT});
}

void Texture2D::setAliasTexParameters() {
    setTexParameters(TexParams{GL_NEAREST, GL_NEAREST, _params.wrapS, _params.wrapT});
}

}  // namespace cocos2d
