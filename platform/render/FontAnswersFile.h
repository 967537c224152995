#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the installed fonts answered for the catalogue's texts at an earlier start, kept in
// a file of the cache folder: each text's size on one line in the keys' font and whether
// the fonts can draw it. With these answers a start need not lay out every symbol, which
// would open every fallback font the catalogue touches, only those of the keys it shows.
// The file holds a magic line, the key the answers were found for (the program's build,
// the font configuration and the font, as text), the answers and a seal (CacheFile).
// Answers are given back only for the same key; a file that is not whole, whose seal does
// not match, or whose answers no font could give (a size beyond what a text of the font's
// size can be, no text drawable at all) is refused as damaged: a damaged file costs a
// slower start, never a wrong or empty keyboard. It is written under a temporary name and
// renamed over the old one, so that a start never reads half.
class FontAnswersFile {
public:
    struct Answer {
        std::string text;
        double width = 0;
        double height = 0;
        bool drawable = false;

        bool operator==(const Answer&) const = default;
    };

    enum class Outcome {
        Found,    // the answers for the key
        Missing,  // no file (the first start, say)
        Stale,    // whole answers, found for another key
        Damaged,  // not a file this program wrote: cut short, another magic, numbers out of bounds
    };

    struct Reading {
        Outcome outcome = Outcome::Missing;
        std::vector<Answer> answers;
        // Why a damaged file was refused, for one line on stderr.
        std::string damage;
    };

    // Bounds that keep a damaged file from asking for much memory; the catalogue's answers
    // take a few dozen kilobytes.
    static constexpr std::uint32_t kMaximumKeyLength = 4096;
    static constexpr std::uint32_t kMaximumTextLength = 4096;
    static constexpr std::uint32_t kMaximumAnswers = 100000;
    static constexpr std::uint64_t kMaximumFileSize = 8u << 20;

    explicit FontAnswersFile(std::string path) : path_(std::move(path)) {}

    // $XDG_CACHE_HOME/glyphboard/font-answers, else ~/.cache/glyphboard/font-answers; empty
    // when neither can be named.
    static std::string defaultPath();

    const std::string& path() const { return path_; }

    // The answers for the key, found for a font of the point size.
    Reading read(std::string_view key, double pointSize) const;
    // Writes the answers for the key: a temporary file in the same folder (made when
    // missing), renamed over the old file. False with the reason when it could not, and
    // where no text is drawable (a machine without fonts), which a reading would refuse.
    bool write(std::string_view key, const std::vector<Answer>& answers, std::string& error) const;

    // The file's bytes for the answers, and the answers back from them.
    static std::string encode(std::string_view key, const std::vector<Answer>& answers);
    static Reading decode(std::string_view bytes, std::string_view key, double pointSize);
    // Whether a text's size can be what a font of the point size gives it: taller than a
    // few lines of the font, or wider than a few of its widest characters for each of the
    // text's characters, is no answer a font gave.
    static bool plausible(const Answer& answer, double pointSize);

private:
    std::string path_;
};
