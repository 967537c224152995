/*
 * Reads CLDR's parent-locale table with libxml2's streaming reader and answers parent lookups from
 * it. read walks every element and notes whether the current parentLocales group has no component
 * attribute. While that holds, it records each listed locale's parent through setParent. parentOf
 * looks in that map first and only then cuts the name at its last "_".
 */
#include "CldrParentLocales.h"

#include <libxml/xmlreader.h>

#include <memory>
#include <sstream>

#include "foundation/ErrorText.h"

namespace {

// Deleter for the unique_ptr, so the reader is freed on every return path, the early error returns
// included.
struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

// An absent attribute gives an empty string, so a parentLocales group without "component" counts
// as one for all components.
std::string attribute(xmlTextReaderPtr reader, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return result;
}

}  // namespace

std::optional<CldrParentLocales> CldrParentLocales::read(const std::string& path,
                                                         std::string& error) {
    const std::unique_ptr<xmlTextReader, ReaderFree> reader(xmlReaderForFile(
        path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader) {
        error = "cannot open " + ErrorText::quoted(path);
        return std::nullopt;
    }
    CldrParentLocales parents;
    // Parents for one component only (collation, segmentation) do not apply to annotations.
    bool forAll = false;
    int status = 0;
    // xmlTextReaderRead gives 1 while there is a node, 0 at the end and -1 on a parse error; the
    // loop stops on either, and status tells them apart below.
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) {
            continue;
        }
        const std::string name =
            reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader.get()));
        if (name == "parentLocales") {
            // Set again at each group, so the parentLocale elements of a component-specific group
            // are skipped until the next group without a component.
            forAll = attribute(reader.get(), "component").empty();
        } else if (name == "parentLocale" && forAll) {
            const std::string parent = attribute(reader.get(), "parent");
            std::istringstream locales(attribute(reader.get(), "locales"));
            // The locales attribute is whitespace-separated: "en_AU en_GB" sets both to the same
            // parent.
            for (std::string locale; locales >> locale;) {
                parents.setParent(locale, parent);
            }
        }
    }
    // Only -1 is left here: the file opened but did not parse.
    if (status != 0) {
        error = "cannot read " + ErrorText::quoted(path) + ": not XML";
        return std::nullopt;
    }
    return parents;
}

void CldrParentLocales::setParent(const std::string& locale, const std::string& parent) {
    // A locale listed twice keeps the parent read last.
    parents_[locale] = parent;
}

std::string CldrParentLocales::parentOf(const std::string& locale) const {
    if (locale == "root") {
        return {};
    }
    if (const auto found = parents_.find(locale); found != parents_.end()) {
        return found->second;
    }
    // With no parent given, "de_CH" gives "de" and "de" gives "root", since it has no "_".
    const auto cut = locale.rfind('_');
    return cut == std::string::npos ? "root" : locale.substr(0, cut);
}
