#pragma once

// The type of a copy-paste label's delegate. The label only keeps it and sends it
// nothing, so it asks for no methods.
class QelCopyPasteLabelDelegate {
public:
    virtual ~QelCopyPasteLabelDelegate() = default;
};
