/*
 * Holds the engine's view of the text before the cursor in beforeCursor_, and in unacknowledged_
 * the text that each of its own changes left. told() looks a reported text up in that queue to
 * tell an echo of a change from news.
 */
#include "ibustyping/CursorTextModel.h"

#include <algorithm>

namespace {

// Changes not told back after this many are taken as never to be: the application tells
// no text after them.
constexpr std::size_t kMostUnacknowledged = 16;

}  // namespace

void CursorTextModel::forget() {
    beforeCursor_.reset();
    unacknowledged_.clear();
}

void CursorTextModel::told(const std::string& beforeCursor) {
    const auto match = std::find(unacknowledged_.begin(), unacknowledged_.end(), beforeCursor);
    if (match != unacknowledged_.end()) {
        // Drops the matched change and all older ones, but keeps beforeCursor_, since later
        // changes may still be on their way.
        unacknowledged_.erase(unacknowledged_.begin(), match + 1);
        return;
    }
    beforeCursor_ = beforeCursor;
    unacknowledged_.clear();
}

void CursorTextModel::committed(const std::string& text) {
    // While nothing is known, the engine's changes are not tracked.
    if (beforeCursor_) {
        changed(*beforeCursor_ + text);
    }
}

void CursorTextModel::deleted(std::size_t bytes) {
    if (beforeCursor_) {
        // Deleting more bytes than are known leaves an empty text.
        changed(beforeCursor_->substr(
            0, beforeCursor_->size() - std::min(bytes, beforeCursor_->size())));
    }
}

void CursorTextModel::changed(std::string after) {
    unacknowledged_.push_back(after);
    // Keeps the queue at 16 at most, dropping the oldest.
    if (unacknowledged_.size() > kMostUnacknowledged) {
        unacknowledged_.pop_front();
    }
    beforeCursor_ = std::move(after);
}
