#include "foundation/PlistNesting.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// What an open tag on the parser's path is; a <plist> inside the document opens a level
// of the path but builds nothing.
enum class Open : char { Plist, Array, Dict };

// The names of the elements that hold text; each ends with its own closing tag.
constexpr std::string_view kTextElements[] = {"integer", "real", "true", "false",
                                              "string",  "key",  "data", "date"};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A name as the parser keeps it: a C string, so that it ends at the first NUL byte.
std::string_view cString(std::string_view raw) {
    return raw.substr(0, std::min(raw.find('\0'), raw.size()));
}

// The scan itself. Each step moves as the parser's does, including where it gives up when
// a quote or a marker is not closed, so that both see the same tags.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    int deepest(int limit);
    std::uint64_t referenceWork() const { return referenceWork_; }

private:
    std::size_t end() const { return text_.size(); }
    bool startsAt(std::string_view marker) const {
        return pos_ <= end() && text_.substr(pos_).starts_with(marker);
    }
    void skipSpace() {
        while (pos_ < end() && isSpace(text_[pos_])) {
            ++pos_;
        }
    }
    void findChar(char c) {
        while (pos_ < end() && text_[pos_] != c) {
            ++pos_;
        }
    }
    // Moves to the next place where marker starts. Where there is none, the parser stops
    // its search the marker's length before the end, and at the end when a quote it skips
    // is not closed.
    void findString(std::string_view marker, bool skipQuotes) {
        while (pos_ + marker.size() < end()) {
            if (startsAt(marker)) {
                return;
            }
            if (skipQuotes && text_[pos_] == '"') {
                ++pos_;
                findChar('"');
                if (pos_ >= end()) {
                    return;
                }
            }
            ++pos_;
        }
    }
    // Moves to the next of the stop characters.
    void findNext(std::string_view stops, bool skipQuotes) {
        while (pos_ < end()) {
            if (skipQuotes && text_[pos_] == '"') {
                ++pos_;
                findChar('"');
                if (pos_ >= end()) {
                    return;
                }
            }
            if (stops.find(text_[pos_]) != std::string_view::npos) {
                return;
            }
            ++pos_;
        }
    }
    // Whether the text at the position starts with the name as the parser's strncmp sees
    // it: the name's bytes up to its first NUL, padded with NUL bytes to its raw length.
    bool matchesName(std::string_view raw) const {
        const std::string_view name = cString(raw);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const char expected = i < name.size() ? name[i] : '\0';
            if (text_[pos_ + i] != expected) {
                return false;
            }
            if (expected == '\0') {
                return true;
            }
        }
        return true;
    }

    bool skipMarked(std::string_view close);
    bool skipDeclaration();
    bool skipText(std::string_view rawName);
    // Adds what replacing the character references of one part of a text costs the parser.
    void countReferences(std::size_t start, std::size_t end);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint64_t referenceWork_ = 0;
};

void Scanner::countReferences(std::size_t start, std::size_t end) {
    const std::string_view part = text_.substr(start, end - start);
    const auto references = static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '&'));
    // Bytes moved: each reference moves the rest of its part. The product of two sizes
    // under 2^32 cannot overflow; the sum is kept from wrapping.
    const std::uint64_t work = references * part.size();
    referenceWork_ = work > UINT64_MAX - referenceWork_ ? UINT64_MAX : referenceWork_ + work;
}

// Skips to just past close; false when it never comes.
bool Scanner::skipMarked(std::string_view close) {
    findString(close, false);
    if (pos_ + close.size() > end() || !startsAt(close)) {
        return false;
    }
    pos_ += close.size();
    return true;
}

// A comment or the document type between elements, the position on its '!'.
bool Scanner::skipDeclaration() {
    if (end() - pos_ > 3 && startsAt("!--")) {
        pos_ += 3;
        return skipMarked("-->");
    }
    if (end() - pos_ <= 8 || !startsAt("!DOCTYPE")) {
        return false;
    }
    pos_ += 8;
    bool internalSubset = false;
    while (pos_ < end()) {
        findNext(" \t\r\n[>", true);
        if (pos_ >= end()) {
            return false;
        }
        if (text_[pos_] == '[') {
            internalSubset = true;
            break;
        }
        if (text_[pos_] == '>') {
            ++pos_;
            break;
        }
        skipSpace();
    }
    if (internalSubset) {
        findString("]>", true);
        if (pos_ + 2 > end() || !startsAt("]>")) {
            return false;
        }
        pos_ += 2;
    }
    return true;
}

// The text of an element, with its comments and CDATA sections, and its closing tag.
bool Scanner::skipText(std::string_view rawName) {
    while (true) {
        const std::size_t partStart = pos_;
        findChar('<');
        if (pos_ >= end()) {
            return false;
        }
        countReferences(partStart, pos_);
        ++pos_;
        if (pos_ >= end()) {
            return false;
        }
        if (text_[pos_] == '/') {
            break;
        }
        if (text_[pos_] != '!') {
            return false;
        }
        ++pos_;
        if (pos_ + 1 >= end()) {
            return false;
        }
        if (text_[pos_] == '-' && text_[pos_ + 1] == '-') {
            pos_ += 2;
            if (!skipMarked("-->")) {
                return false;
            }
        } else if (text_[pos_] == '[') {
            ++pos_;
            if (pos_ + 8 >= end() || !startsAt("CDATA[")) {
                return false;
            }
            pos_ += 6;
            if (!skipMarked("]]>")) {
                return false;
            }
        } else {
            return false;
        }
    }
    ++pos_;
    if (pos_ + rawName.size() >= end() || !matchesName(rawName)) {
        return false;
    }
    pos_ += rawName.size();
    skipSpace();
    if (pos_ >= end() || text_[pos_] != '>') {
        return false;
    }
    ++pos_;
    return true;
}

int Scanner::deepest(int limit) {
    std::vector<Open> path;
    int containers = 0;
    int deepest = 0;
    bool rootBuilt = false;
    // An empty root element still takes the elements after it as its children.
    bool rootEmpty = false;
    bool hasContent = false;
    while (pos_ < end()) {
        skipSpace();
        if (pos_ >= end() || text_[pos_] != '<') {
            break;
        }
        ++pos_;
        if (pos_ >= end()) {
            break;
        }
        if (text_[pos_] == '?') {
            findString("?>", true);
            if (pos_ + 2 > end() || !startsAt("?>")) {
                break;
            }
            pos_ += 2;
            continue;
        }
        if (text_[pos_] == '!') {
            if (!skipDeclaration()) {
                break;
            }
            continue;
        }
        const std::size_t start = pos_;
        findNext(" \r\n\t<>", false);
        if (pos_ >= end()) {
            break;
        }
        const std::string_view rawName = text_.substr(start, pos_ - start);
        if (text_[pos_] != '>') {
            findNext("<>", true);
        }
        if (pos_ >= end() || text_[pos_] != '>') {
            break;
        }
        std::string_view name = cString(rawName);
        const bool empty = text_[pos_ - 1] == '/';
        if (empty) {
            name = name.substr(0, std::min(name.size(), pos_ - start - 1));
        }
        ++pos_;

        if (name == "plist") {
            hasContent = false;
            if ((path.empty() && rootBuilt) || empty) {
                break;
            }
            path.push_back(Open::Plist);
            continue;
        }
        if (name == "/plist") {
            if (!hasContent || path.empty() || path.back() != Open::Plist) {
                break;
            }
            path.pop_back();
            continue;
        }
        hasContent = true;
        if (name == "array" || name == "dict") {
            if (!rootBuilt) {
                rootBuilt = true;
                rootEmpty = empty;
            }
            if (!empty) {
                path.push_back(name == "array" ? Open::Array : Open::Dict);
                ++containers;
                deepest = std::max(deepest, containers + (rootEmpty ? 1 : 0));
                if (deepest > limit) {
                    break;
                }
            }
            continue;
        }
        if (std::find(std::begin(kTextElements), std::end(kTextElements), name) !=
            std::end(kTextElements)) {
            if ((!empty && !skipText(rawName)) || !rootBuilt) {
                break;
            }
            continue;
        }
        if (!name.starts_with('/') || path.empty()) {
            break;
        }
        const Open expected = name == "/array" ? Open::Array : Open::Dict;
        if ((name != "/array" && name != "/dict") || path.back() != expected) {
            break;
        }
        path.pop_back();
        --containers;
        // Closing the root ends the document.
        if (containers == 0 && !rootEmpty) {
            break;
        }
    }
    return deepest;
}

}  // namespace

PlistNesting::Measure PlistNesting::measureXML(std::string_view xml, int limit) {
    Scanner scanner(xml);
    Measure measure;
    measure.deepest = scanner.deepest(limit);
    measure.referenceWork = scanner.referenceWork();
    return measure;
}

int PlistNesting::deepestXML(std::string_view xml, int limit) {
    return measureXML(xml, limit).deepest;
}
