// Writes the names of Unicode's blocks in the languages the program is translated into, from
// CLDR's own names, as a table the program includes, so that a person browsing the blocks
// reads them in their language where CLDR has a name for them:
//   glyphboard_blocknames OUTPUT.inc CLDR_MAIN_FOLDER LANGUAGE...
// A block named after a script takes CLDR's name of the script ("Cyrillic", "Runic"); a few
// blocks take the name of CLDR's character label that means the same ("Box Drawing",
// "Arrows"). Other blocks keep Unicode's English name, which is what a translation would say
// anyway in most languages' character tools: there is no other source of them.
#include <libxml/xmlreader.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The blocks whose meaning one of CLDR's character labels has, by ICU's block name.
constexpr std::pair<const char*, const char*> kBlockLabels[] = {
    {"Arrows", "arrows"},
    {"Box_Drawing", "box_drawing"},
    {"Braille_Patterns", "braille"},
    {"CJK_Unified_Ideographs", "han_characters"},
    {"Currency_Symbols", "currency_symbols"},
    {"Dingbats", "dingbats"},
    {"Geometric_Shapes", "geometric_shapes"},
    {"Ideographic_Description_Characters", "ideographic_desc_characters"},
    {"Kanbun", "kanbun"},
    {"Kangxi_Radicals", "han_radicals"},
    {"Letterlike_Symbols", "letterlike_symbols"},
    {"Mathematical_Operators", "math_symbols"},
    {"Musical_Symbols", "musical_symbols"},
    {"Small_Form_Variants", "small_form_variant"},
};

struct CldrNames {
    std::map<std::string, std::string> scripts;
    std::map<std::string, std::string> labels;
};

struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

std::string attribute(xmlTextReaderPtr reader, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::string contents(xmlTextReaderPtr reader) {
    xmlChar* value = xmlTextReaderReadString(reader);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The script names (without alternatives) and character labels of a CLDR main file.
bool readNames(const std::string& path, CldrNames& names) {
    const std::unique_ptr<xmlTextReader, ReaderFree> reader(xmlReaderForFile(
        path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader) {
        return false;
    }
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) {
            continue;
        }
        const auto* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader.get()));
        const std::string element = name ? name : "";
        if ((element == "script" || element == "characterLabel") &&
            attribute(reader.get(), "alt").empty()) {
            auto& table = element == "script" ? names.scripts : names.labels;
            table.emplace(attribute(reader.get(), "type"), contents(reader.get()));
        }
    }
    return status == 0;
}

// The name as a heading: its first letter in capitals ("cyrillique" is "Cyrillique").
std::string heading(const std::string& name) {
    std::int32_t offset = 0;
    UChar32 first = 0;
    U8_NEXT(name.data(), offset, static_cast<std::int32_t>(name.size()), first);
    if (first < 0) {
        return name;
    }
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, U8_MAX_LENGTH, u_totitle(first), error);
    if (error) {
        return name;
    }
    return std::string(buffer, static_cast<std::size_t>(length)) + name.substr(offset);
}

// CLDR's file for a language of the program: Brazilian Portuguese is CLDR's "pt", simplified
// Chinese its "zh".
std::string cldrLocale(const std::string& language) {
    const std::map<std::string, std::string> kOwnNames{{"pt_BR", "pt"}, {"zh_CN", "zh"}};
    const auto found = kOwnNames.find(language);
    return found == kOwnNames.end() ? language : found->second;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: glyphboard_blocknames OUTPUT CLDR_MAIN_FOLDER LANGUAGE...\n";
        return 2;
    }
    const std::string folder = argv[2];
    const std::string temporary = std::string(argv[1]) + ".new";
    std::ofstream out(temporary, std::ios::trunc);
    out << "// Written by glyphboard_blocknames from CLDR and ICU " << U_ICU_VERSION
        << "; do not edit.\n";
    out << "constexpr UnicodeBlockNameRow kBlockNames[] = {\n";
    for (int i = 3; i < argc; ++i) {
        const std::string language = argv[i];
        CldrNames names;
        const std::string path = folder + "/" + cldrLocale(language) + ".xml";
        if (!readNames(path, names)) {
            std::cerr << "glyphboard_blocknames: cannot read " << path << "\n";
            return 1;
        }
        for (UChar32 codePoint = 0; codePoint <= 0x10FFFF;) {
            const auto block = static_cast<UBlockCode>(ublock_getCode(codePoint));
            UChar32 end = codePoint;
            while (end <= 0x10FFFF && ublock_getCode(end) == block) {
                ++end;
            }
            const char* blockName =
                u_getPropertyValueName(UCHAR_BLOCK, block, U_LONG_PROPERTY_NAME);
            std::string localized;
            for (const auto& [named, label] : kBlockLabels) {
                if (blockName && std::string(blockName) == named && names.labels.count(label)) {
                    localized = names.labels[label];
                }
            }
            const int script = blockName ? u_getPropertyValueEnum(UCHAR_SCRIPT, blockName) : -1;
            if (localized.empty() && script >= 0) {
                const char* code = uscript_getShortName(static_cast<UScriptCode>(script));
                if (code && names.scripts.count(code)) {
                    localized = names.scripts[code];
                }
            }
            if (block != UBLOCK_NO_BLOCK && !localized.empty()) {
                out << "    {\"" << language << "\", 0x" << std::hex << codePoint << std::dec
                    << ", \"" << escaped(heading(localized)) << "\"},\n";
            }
            codePoint = end;
        }
    }
    out << "};\n";
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::cerr << "glyphboard_blocknames: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
