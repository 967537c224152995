/*
 * Keeps the host field's text as UTF-8 bytes, together with an insertion point that every edit
 * moves. Offsets that come from outside are pulled back to a character's first byte by
 * characterStart. The arrow motions and backward deletion instead step by user-perceived
 * characters through the grapheme boundary helpers. Each edit sets the insertion point itself, so
 * after a change it lies within the text.
 */
#include "program/session/HostTextField.h"

#include <algorithm>

#include "render/GraphemeClusters.h"

std::size_t HostTextField::characterStart(std::size_t byteOffset) const {
    // Offsets past the end are clamped, so the result is at most text_.size().
    byteOffset = std::min(byteOffset, text_.size());
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so stepping back over them reaches the
    // lead byte. For "é" (C3 A9) at offset 1, A9 & 0xC0 is 0x80 and the offset becomes 0.
    while (byteOffset > 0 && byteOffset < text_.size() &&
           (static_cast<unsigned char>(text_[byteOffset]) & 0xC0) == 0x80) {
        --byteOffset;
    }
    return byteOffset;
}

void HostTextField::setInsertionPoint(std::size_t byteOffset) {
    insertionPoint_ = characterStart(byteOffset);
}

void HostTextField::replaceText(std::size_t fromByte, std::size_t toByte, const std::string& text) {
    const std::size_t from = characterStart(fromByte);
    // The end is held no lower than the start, so a reversed pair removes nothing and only inserts
    // at from.
    const std::size_t to = std::max(from, characterStart(toByte));
    text_.replace(from, to - from, text);
    insertionPoint_ = from + text.size();
}

void HostTextField::moveInsertionPoint(Motion motion) {
    switch (motion) {
        case Motion::Backward:
            insertionPoint_ = GraphemeClusters::previousBoundary(text_, insertionPoint_);
            break;
        case Motion::Forward:
            insertionPoint_ = GraphemeClusters::nextBoundary(text_, insertionPoint_);
            break;
        case Motion::Start:
            insertionPoint_ = 0;
            break;
        case Motion::End:
            insertionPoint_ = text_.size();
            break;
    }
}

void HostTextField::clear() {
    text_.clear();
    insertionPoint_ = 0;
}

void HostTextField::insertText(const std::string& text) {
    text_.insert(insertionPoint_, text);
    insertionPoint_ += text.size();
}

void HostTextField::deleteBackward() {
    // With nothing before the insertion point there is no character to remove.
    if (insertionPoint_ == 0) {
        return;
    }
    // The previous boundary can lie several code points back, so the erased span is a whole
    // cluster rather than one byte or code point.
    const std::size_t start = GraphemeClusters::previousBoundary(text_, insertionPoint_);
    text_.erase(start, insertionPoint_ - start);
    insertionPoint_ = start;
}
