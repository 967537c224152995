#pragma once

#include <string>
#include <vector>

class HostSession;

// The values of the script's print command: "WHAT: JSON" for what the host and the
// keyboard show now. A name it does not know, or wrong arguments, is a bad line.
class ScriptPrinter {
public:
    explicit ScriptPrinter(HostSession& session) : session_(session) {}

    // The whole line to print, from the words after "print".
    std::string print(const std::vector<std::string>& words) const;

private:
    std::string value(const std::string& what, const std::vector<std::string>& arguments) const;
    std::string editor() const;
    std::string visible() const;
    std::string sections() const;
    std::string keySize(const std::vector<std::string>& arguments) const;
    std::string label() const;
    std::string appearance() const;
    std::string keys() const;
    std::string store(const std::vector<std::string>& arguments) const;
    std::string tooltip() const;
    std::string details() const;

    HostSession& session_;
};
