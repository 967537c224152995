/*
 * Finds the size an SVG file declares without parsing it as XML. forSvg scans the first 4096 bytes
 * for the root svg start tag and collects that tag's attributes. It then reads width and height
 * through points. The resulting BlankArtwork has that size and draws nothing.
 */
#include "render/BlankArtwork.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "render/ArtworkPackFormat.h"

namespace {

// The root element opens within the head: after the XML declaration and perhaps a comment.
constexpr std::size_t kHeadBytes = 4096;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The root svg element's attributes, up to the end of its start tag; none when the head holds
// no whole one.
std::optional<std::map<std::string_view, std::string_view>> rootAttributes(std::string_view head) {
    std::size_t at = 0;
    // Searches again after a match such as <svgx, until <svg is followed by white space, > or /. A
    // match right at the end of the head also ends the loop, and the attribute loop then fails at
    // once.
    do {
        at = head.find("<svg", at);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        at += 4;
    } while (at < head.size() && !isSpace(head[at]) && head[at] != '>' && head[at] != '/');
    std::map<std::string_view, std::string_view> attributes;
    while (true) {
        while (at < head.size() && isSpace(head[at])) {
            ++at;
        }
        if (at >= head.size()) {
            return std::nullopt;
        }
        // Reaching > or / ends the tag, so a self-closing <svg .../> counts as a whole start tag.
        if (head[at] == '>' || head[at] == '/') {
            return attributes;
        }
        // A name runs until =, white space or >. An attribute without = and a quoted value makes
        // the whole head unreadable, even if the attribute is not width or height.
        const std::size_t nameEnd = head.find_first_of("= \t\r\n>", at);
        const std::size_t equals = head.find_first_not_of(" \t\r\n", nameEnd);
        if (equals == std::string_view::npos || head[equals] != '=') {
            return std::nullopt;
        }
        const std::size_t quote = head.find_first_not_of(" \t\r\n", equals + 1);
        if (quote == std::string_view::npos || (head[quote] != '"' && head[quote] != '\'')) {
            return std::nullopt;
        }
        // The value ends at the next copy of the quote character that opened it.
        const std::size_t valueEnd = head.find(head[quote], quote + 1);
        if (valueEnd == std::string_view::npos) {
            return std::nullopt;
        }
        // emplace does not overwrite, so when an attribute repeats, its first value is kept.
        attributes.emplace(head.substr(at, nameEnd - at),
                           head.substr(quote + 1, valueEnd - quote - 1));
        at = valueEnd + 1;
    }
}

// A length in points: a plain number or pixels (one point each), positive and no larger
// than the artwork pack allows an image.
std::optional<double> points(std::string_view value) {
    double number = 0;
    // from_chars reads the leading number, and what follows must be empty or px. "24px" gives 24,
    // while "24pt" fails on its unit and "300" fails the kMaxPoints bound.
    const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), number);
    const std::string_view unit(end, static_cast<std::size_t>(value.data() + value.size() - end));
    if (problem != std::errc() || (!unit.empty() && unit != "px") || !std::isfinite(number) ||
        number <= 0 || number > ArtworkPackFormat::kMaxPoints) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::shared_ptr<BlankArtwork> BlankArtwork::forSvg(std::string_view svg, std::string& error) {
    const auto attributes = rootAttributes(svg.substr(0, kHeadBytes));
    if (!attributes) {
        error = "no svg element at its start";
        return nullptr;
    }
    const auto width = attributes->find("width");
    const auto height = attributes->find("height");
    const std::optional<double> widthPoints =
        width == attributes->end() ? std::nullopt : points(width->second);
    const std::optional<double> heightPoints =
        height == attributes->end() ? std::nullopt : points(height->second);
    if (!widthPoints || !heightPoints) {
        error = "its svg element declares no width and height in points";
        return nullptr;
    }
    return std::make_shared<BlankArtwork>(CGSizeMake(*widthPoints, *heightPoints));
}
