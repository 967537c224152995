#include "foundation/PlistNesting.h"

namespace {

bool startsWithTag(std::string_view rest, std::string_view name) {
    if (rest.substr(0, name.size()) != name || rest.size() == name.size()) {
        return false;
    }
    const char next = rest[name.size()];
    return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' ||
           next == '\r';
}

// Whether the tag that starts at rest ends with "/>".
bool isEmptyElement(std::string_view rest) {
    const std::size_t end = rest.find('>');
    return end != std::string_view::npos && end > 0 && rest[end - 1] == '/';
}

}  // namespace

int PlistNesting::deepestXML(std::string_view xml, int limit) {
    int depth = 0;
    int deepest = 0;
    for (std::size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1)) {
        const std::string_view rest = xml.substr(i + 1);
        if (rest.substr(0, 3) == "!--") {
            const std::size_t end = xml.find("-->", i + 4);
            if (end == std::string_view::npos) {
                break;
            }
            i = end + 2;
            continue;
        }
        if (startsWithTag(rest, "/array") || startsWithTag(rest, "/dict")) {
            depth = depth > 0 ? depth - 1 : 0;
        } else if ((startsWithTag(rest, "array") || startsWithTag(rest, "dict")) &&
                   !isEmptyElement(rest)) {
            ++depth;
            if (depth > deepest) {
                deepest = depth;
                if (deepest > limit) {
                    break;
                }
            }
        }
    }
    return deepest;
}
