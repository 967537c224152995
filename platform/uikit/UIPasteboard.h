#pragma once

#include <optional>
#include <string>

// The general pasteboard, kept in the process: the host program decides what reaches
// the machine's own clipboard.
class UIPasteboard {
public:
    static UIPasteboard& generalPasteboard();

    const std::optional<std::string>& string() const { return string_; }
    void setString(std::optional<std::string> string) { string_ = std::move(string); }

private:
    std::optional<std::string> string_;
};
