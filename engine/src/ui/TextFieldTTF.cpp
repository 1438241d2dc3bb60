/*
 * A Label that shows its typed text or, when that is empty, its placeholder, each in its own
 * color; every setter that touches text or color goes through updateShownText. Keyboard text
 * reaches it through TextInput, which holds one attached receiver: attaching this field detaches
 * the field attached before. The delegate can refuse an attach or a detach, discard an insertion
 * or a deletion, or take over drawing. The field detaches on exit and on destruction, so TextInput
 * is not left holding it.
 */
#include "engine/ui/TextFieldTTF.h"

#include <new>

#include "engine/base/RefPtr.h"
#include "engine/base/Utf8.h"
#include "engine/ui/TextFieldDelegate.h"

namespace cocos2d {

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, const std::string& fontName,
                                                     float fontSize) {
    auto* field = new (std::nothrow) TextFieldTTF();
    // Starts with empty input, so setting the placeholder shows it at once; text is centered
    // vertically.
    if (field && field->initWithTTF("", fontName, fontSize, dimensions, alignment, TextVAlignment::CENTER)) {
        field->_placeHolder = placeholder;
        field->updateShownText();
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize) {
    return textFieldWithPlaceHolder(placeholder, Size::ZERO, TextHAlignment::LEFT, fontName, fontSize);
}

TextFieldTTF::~TextFieldTTF() {
    TextInput::detach(this);
}

bool TextFieldTTF::isAttachedWithIME() const {
    return TextInput::getAttached() == static_cast<const TextInputReceiver*>(this);
}

bool TextFieldTTF::attachWithIME() {
    if (isAttachedWithIME()) {
        return true;
    }
    // A delegate answering true refuses the attach, and the call returns false.
    if (_delegate && _delegate->onTextFieldAttachWithIME(this)) {
        return false;
    }
    // Another field holding the input is detached first. The reference keeps that field alive for
    // the length of its detach and its delegate's callback.
    if (auto* other = dynamic_cast<TextFieldTTF*>(TextInput::getAttached())) {
        RefPtr<TextFieldTTF> keep(other);
        other->detachWithIME();
    }
    TextInput::attach(this);
    return true;
}

bool TextFieldTTF::detachWithIME() {
    if (!isAttachedWithIME()) {
        return false;
    }
    // A delegate answering true keeps the field attached, and the call reports false.
    if (_delegate && _delegate->onTextFieldDetachWithIME(this)) {
        return false;
    }
    TextInput::detach(this);
    return true;
}

void TextFieldTTF::onExit() {
    // Detaches before Label's own onExit, so a field leaving the scene stops receiving text.
    TextInput::detach(this);
    Label::onExit();
}

void TextFieldTTF::setString(const std::string& text) {
    _inputText = text;
    updateShownText();
}

int TextFieldTTF::getCharCount() const {
    return static_cast<int>(utf8::count(_inputText));
}

void TextFieldTTF::setPlaceHolder(const std::string& text) {
    _placeHolder = text;
    updateShownText();
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color) {
    // The 3-component overload keeps the current alpha of the placeholder color.
    setColorSpaceHolder(Color4B(color, _colorSpaceHolder.a));
}

void TextFieldTTF::setColorSpaceHolder(const Color4B& color) {
    _colorSpaceHolder = color;
    updateShownText();
}

void TextFieldTTF::setTextColor(const Color4B& color) {
    _colorText = color;
    updateShownText();
}

void TextFieldTTF::updateShownText() {
    // Empty input shows the placeholder in its color; any input shows itself in the text color.
    if (_inputText.empty()) {
        Label::setString(_placeHolder);
        Label::setTextColor(_colorSpaceHolder);
    } else {
        Label::setString(_inputText);
        Label::setTextColor(_colorText);
    }
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_delegate && _delegate->onVisit(this, renderer, parentTransform, parentFlags)) {
        return;
    }
    Label::visit(renderer, parentTransform, parentFlags);
}

void TextFieldTTF::insertText(const std::string& utf8) {
    // Enter is a key, never text: line ends that arrive inside a paste are dropped.
    std::string text;
    text.reserve(utf8.size());
    for (const char c : utf8) {
        if (c != '\n' && c != '\r') {
            text.push_back(c);
        }
    }
    if (text.empty()) {
        return;
    }
    // Holds the field through the delegate's callback and the append after it, even if the
    // delegate releases it.
    RefPtr<TextFieldTTF> keep(this);
    // A delegate answering true discards the text.
    if (_delegate && _delegate->onTextFieldInsertText(this, text.c_str(), text.size())) {
        return;
    }
    _inputText += text;
    updateShownText();
}

void TextFieldTTF::deleteBackward() {
    if (_inputText.empty()) {
        return;
    }
    // The whole last UTF-8 character is removed, not one byte: for "né", start is 1 and both bytes
    // of "é" go. The delegate is handed those bytes and their count.
    const size_t start = utf8::lastCharacter(_inputText);
    const std::string removed = _inputText.substr(start);
    RefPtr<TextFieldTTF> keep(this);
    if (_delegate && _delegate->onTextFieldDeleteBackward(this, removed.c_str(), removed.size())) {
        return;
    }
    _inputText.erase(start);
    updateShownText();
}

}  // namespace cocos2d
