#include "foundation/Localization.h"

#include <libintl.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool>& startedFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<Localization::Catalogue>& testCatalogue() {
    static std::atomic<Localization::Catalogue> catalogue{nullptr};
    return catalogue;
}

bool isPlainLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// Written once, at the start, before any other thread.
std::vector<std::string>& startedLanguages() {
    static std::vector<std::string> languages;
    return languages;
}

}  // namespace

void Localization::start(const std::string& folder, const std::vector<std::string>& languages) {
    // The person's locale when the C library has it. When it has not (only its C locales are
    // installed, say), messages are still chosen by name: gettext reads LANGUAGE in any
    // locale but "C", and the built-in C.UTF-8 is not "C". LANGUAGE is then set from the
    // locale variables, unless the person set it, and only for this same preference.
    if (isPlainLocale(std::setlocale(LC_MESSAGES, ""))) {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        const char* chosen = std::getenv("LANGUAGE");
        if ((chosen == nullptr || *chosen == '\0') && !languages.empty()) {
            std::string list;
            for (const std::string& language : languages) {
                list += (list.empty() ? "" : ":") + language;
            }
            ::setenv("LANGUAGE", list.c_str(), 1);
        }
    }
    ::bindtextdomain(kDomain, folder.c_str());
    // Everything the program handles is UTF-8, whatever the locale's own character set.
    ::bind_textdomain_codeset(kDomain, "UTF-8");
    startedLanguages() = languages;
    startedFlag() = true;
}

const std::vector<std::string>& Localization::languages() {
    return startedLanguages();
}

bool Localization::started() {
    return startedFlag();
}

void Localization::startForTesting(Catalogue catalogue) {
    testCatalogue() = catalogue;
    startedFlag() = catalogue != nullptr;
}

void Localization::stopForTesting() {
    testCatalogue() = nullptr;
    startedLanguages().clear();
    startedFlag() = false;
}

const char* Localization::text(const char* english) {
    if (!startedFlag() || english == nullptr || *english == '\0') {
        // An empty message would give the catalogue's header.
        return english;
    }
    if (const Catalogue catalogue = testCatalogue()) {
        return catalogue(english);
    }
    return ::dgettext(kDomain, english);
}

const char* Localization::plural(const char* one, const char* other, unsigned long count) {
    if (!startedFlag() || testCatalogue()) {
        return text(count == 1 ? one : other);
    }
    return ::dngettext(kDomain, one, other, count);
}

std::string Localization::format(std::string_view text,
                                 std::initializer_list<std::string_view> values) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t number = static_cast<std::size_t>(text[i + 1] - '1');
            if (number < values.size()) {
                result += *(values.begin() + number);
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

std::string Localization::joined(const std::vector<std::string>& parts) {
    if (parts.empty()) {
        return {};
    }
    std::string result = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // TRANSLATORS: %1 is the start of a list of phrases, %2 its next phrase, not its last.
        const char* pattern = i + 1 < parts.size() ? tr("%1, %2") : tr("%1 and %2");
        result = format(pattern, {result, parts[i]});
    }
    return result;
}
