/*
 * Parses one CLDR annotations file in a single pass with libxml's streaming reader. Elements
 * inside identity fill the locale's parts, and each annotation element outside it becomes an entry
 * with its cp text, trimmed value and short-name flag. The locale is the non-empty parts joined by
 * underscores. keywords splits a value into keywords, and inherits tells whether a value is the
 * inheritance marker.
 */
#include "CldrAnnotationFile.h"

#include <libxml/xmlreader.h>

#include <memory>
#include <string_view>

#include "foundation/ErrorText.h"

namespace {

// Deleters, so that the reader and each string libxml hands out are freed on every return path.
struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};
struct XmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderFree>;
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

std::string text(const xmlChar* value) {
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

std::string attribute(xmlTextReaderPtr reader, const char* name) {
    const XmlText value(xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name)));
    return text(value.get());
}

// Strips spaces, tabs and line ends from both sides. An all-blank value returns early, since first
// would be npos there.
std::string_view trimmed(std::string_view value) {
    const auto first = value.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = value.find_last_not_of(" \t\r\n");
    return value.substr(first, last - first + 1);
}

// The parts of the identity that make the locale's name, in the order CLDR names them.
constexpr const char* kIdentityParts[] = {"language", "script", "territory", "variant"};

}  // namespace

std::optional<CldrAnnotationFile> CldrAnnotationFile::read(const std::string& path,
                                                           std::string& error) {
    // No network, no external entities, no DTD: the files name one, which is not needed.
    const Reader reader(xmlReaderForFile(
        path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader) {
        error = "cannot open " + ErrorText::quoted(path);
        return std::nullopt;
    }
    CldrAnnotationFile file;
    // Indexed like kIdentityParts; a part given twice keeps its last type.
    std::string identity[std::size(kIdentityParts)];
    bool inIdentity = false;
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const std::string name = text(xmlTextReaderConstLocalName(reader.get()));
        // The end tag is checked before the element filter below, which would skip it.
        if (type == XML_READER_TYPE_END_ELEMENT && name == "identity") {
            inIdentity = false;
        }
        if (type != XML_READER_TYPE_ELEMENT) {
            continue;
        }
        if (name == "identity") {
            inIdentity = true;
        } else if (inIdentity) {
            for (std::size_t i = 0; i < std::size(kIdentityParts); ++i) {
                if (name == kIdentityParts[i]) {
                    identity[i] = attribute(reader.get(), "type");
                }
            }
        } else if (name == "annotation") {
            Annotation annotation;
            annotation.text = attribute(reader.get(), "cp");
            // The tts type marks the short name; any other annotation holds keywords separated by
            // bars.
            annotation.shortName = attribute(reader.get(), "type") == "tts";
            const XmlText value(xmlTextReaderReadString(reader.get()));
            annotation.value = std::string(trimmed(text(value.get())));
            // An annotation without cp has nothing to attach to and is dropped.
            if (!annotation.text.empty()) {
                file.annotations.push_back(std::move(annotation));
            }
        }
    }
    // The reader returns 0 at the end of the document and -1 on an error. The message is trimmed
    // so that no line end reaches the error.
    if (status != 0) {
        const xmlError* last = xmlGetLastError();
        error = "cannot read " + ErrorText::quoted(path) + ": " +
                ErrorText::escaped(last && last->message ? trimmed(last->message) : "not XML");
        return std::nullopt;
    }
    for (const std::string& part : identity) {
        if (!part.empty()) {
            // Language "sr" and script "Latn" give "sr_Latn"; a missing part leaves no double
            // underscore.
            file.locale += (file.locale.empty() ? "" : "_") + part;
        }
    }
    if (file.locale.empty()) {
        error = ErrorText::quoted(path) + " names no language";
        return std::nullopt;
    }
    return file;
}

std::vector<std::string> CldrAnnotationFile::keywords(const std::string& value) {
    std::vector<std::string> parts;
    std::string_view rest = value;
    // For "a || b |", "a" is kept, and the empty part between the bars and the empty tail are
    // skipped. The loop ends once no bar is left.
    while (true) {
        const auto bar = rest.find('|');
        const std::string_view part = trimmed(rest.substr(0, bar));
        if (!part.empty()) {
            parts.emplace_back(part);
        }
        if (bar == std::string_view::npos) {
            return parts;
        }
        rest.remove_prefix(bar + 1);
    }
}

bool CldrAnnotationFile::inherits(const std::string& value) {
    return trimmed(value) == "↑↑↑";
}
