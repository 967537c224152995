#pragma once

#include <string>
#include <vector>

// The names of a fixed set of choices as the program writes them: in an error line
// ("default, light or dark") and in a synopsis of the usage ("default|light|dark").
class ChoiceList {
public:
    static std::string phrase(const std::vector<std::string>& names);
    static std::string alternatives(const std::vector<std::string>& names);
};
