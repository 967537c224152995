#pragma once

#include <map>
#include <optional>

// A value per control state, as buttons keep their images, titles and colours. A state
// without a value of its own shows the normal state's: a combined state (selected and
// highlighted) is looked up as that exact combination and then as normal, never as one of
// its parts.
template <class Value>
class UIControlStateValues {
public:
    // Answers whether anything changed; setting no value removes the state's own value.
    bool setValueForState(std::optional<Value> value, unsigned state) {
        const auto found = values_.find(state);
        if (!value) {
            if (found == values_.end()) {
                return false;
            }
            values_.erase(found);
            return true;
        }
        if (found != values_.end() && found->second == *value) {
            return false;
        }
        values_[state] = std::move(*value);
        return true;
    }

    // The state's own value, or the normal state's.
    std::optional<Value> valueForState(unsigned state) const {
        auto found = values_.find(state);
        if (found == values_.end()) {
            found = values_.find(0);
        }
        if (found == values_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    bool hasOwnValueForState(unsigned state) const { return values_.contains(state); }

private:
    std::map<unsigned, Value> values_;
};
