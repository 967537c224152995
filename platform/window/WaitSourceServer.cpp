/*
 * Runs one poll() round over a source's descriptors, the display's and an eventfd used for
 * wake-ups, then hands the source back only its own descriptors. The display's and the wake
 * entries are appended after the source's, so serve() reads them by position and trims them before
 * dispatch. joined() merges two sources into one by remembering, from prepare to dispatch, where
 * the first source's descriptors end.
 */
#include "window/WaitSourceServer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// The shorter of two waits in milliseconds, -1 being no limit.
int shorterWait(int first, int second) {
    // For example, shorterWait(-1, 20) is 20 and shorterWait(5, 20) is 5.
    if (first < 0) {
        return second;
    }
    return second < 0 ? first : std::min(first, second);
}

}  // namespace

WaitSourceServer::Source WaitSourceServer::joined(Source first, Source second) {
    if (!first.prepare) {
        return second;
    }
    if (!second.prepare) {
        return first;
    }
    // Where the first source's descriptors end, from its prepare to its dispatch.
    auto split = std::make_shared<std::size_t>(0);
    // Both lambdas copy the shared pointer, so dispatch sees the count that prepare set.
    return {[first, second, split](std::vector<pollfd>& descriptors) {
                const std::size_t start = descriptors.size();
                const int firstWait = first.prepare(descriptors);
                *split = descriptors.size() - start;
                // The second source prepares into its own vector, so it cannot see or disturb the
                // first's entries, and is appended after them.
                std::vector<pollfd> own;
                const int secondWait = second.prepare(own);
                descriptors.insert(descriptors.end(), own.begin(), own.end());
                return shorterWait(firstWait, secondWait);
            },
            [first, second, split](const std::vector<pollfd>& descriptors) {
                // The count is clamped to the vector given; a split of 3 over 5 descriptors gives
                // the first source 3 and the second 2.
                const std::size_t count = std::min(*split, descriptors.size());
                first.dispatch(std::vector<pollfd>(descriptors.begin(),
                                                   descriptors.begin() + static_cast<long>(count)));
                second.dispatch(std::vector<pollfd>(descriptors.begin() + static_cast<long>(count),
                                                    descriptors.end()));
            }};
}

// Nonblocking, so the drain in serve() cannot block; a failed eventfd leaves -1, and rounds then
// wait without wake-ups.
WaitSourceServer::WaitSourceServer() : wakeDescriptor_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WaitSourceServer::~WaitSourceServer() {
    if (wakeDescriptor_ >= 0) {
        ::close(wakeDescriptor_);
    }
}

bool WaitSourceServer::serve(int timeout, int displayDescriptor) {
    descriptors_.clear();
    // Without a source the source's limit is -1, which leaves timeout as it is.
    const int sourceTimeout = serving() ? source_.prepare(descriptors_) : -1;
    const std::size_t count = descriptors_.size();
    if (displayDescriptor >= 0) {
        descriptors_.push_back({displayDescriptor, POLLIN, 0});
    }
    if (wakeDescriptor_ >= 0) {
        descriptors_.push_back({wakeDescriptor_, POLLIN, 0});
    }
    const int ready =
        ::poll(descriptors_.data(), descriptors_.size(), shorterWait(timeout, sourceTimeout));
    // When present, the wake entry is last, so back() is it; reading resets the counter so the
    // next round can wait.
    if (wakeDescriptor_ >= 0 && (descriptors_.back().revents & POLLIN) != 0) {
        eventfd_t drained = 0;
        ::eventfd_read(wakeDescriptor_, &drained);
    }
    // The display's entry sits just after the source's, at index count.
    displayEvents_ = displayDescriptor >= 0 ? descriptors_[count].revents : 0;
    descriptors_.resize(count);
    if (serving()) {
        source_.dispatch(descriptors_);
    }
    // A source limit of 0 counts as ready even when poll found nothing, as the source has work at
    // once.
    return ready > 0 || sourceTimeout == 0;
}

void WaitSourceServer::wake() {
    // Each write adds to the counter, so several wakes before a round are drained by a single
    // read.
    if (wakeDescriptor_ >= 0) {
        ::eventfd_write(wakeDescriptor_, 1);
    }
}
