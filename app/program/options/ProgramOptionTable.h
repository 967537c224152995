#pragma once

#include <string>
#include <vector>

struct ProgramOptions;

// The glyphboard program's options, one row each, in the order of the usage's table: what
// the parser reads and what --help lists come from the same rows.
class ProgramOptionTable {
public:
    struct Row {
        const char* name;
        // What the value is called in the usage ("FILE"); null for an option without a
        // value and for one whose values are a fixed set.
        const char* valueName;
        // The values, when they are a fixed set; anything else is refused before apply.
        std::vector<std::string> choices;
        // Its description in the usage, in English, its lines parted by newlines and
        // without their indentation (a translation chooses its own lines).
        const char* help;
        // Takes the value ("" for an option without one); false, with the reason in
        // error, when the value is not understood.
        bool (*apply)(ProgramOptions& options, const std::string& value, std::string& error);
        // The one-letter form ("-h"), or null.
        const char* shortName = nullptr;
        // Whether the words after the value that are no options belong to it, so that
        // "--search right arrow" asks for both words as a quoted query would.
        bool gathersWords = false;

        // The lines of its description in the person's language.
        std::vector<std::string> helpLines() const;
        bool takesValue() const { return valueName != nullptr || !choices.empty(); }
        // The option as the usage shows it: "--idiom compact|wide|phone|pad", "--script
        // FILE", "-h, --help".
        std::string synopsis() const;
    };

    static const std::vector<Row>& rows();
    // The row of an option, by its name or its one-letter form, or null when the program
    // takes no such option.
    static const Row* find(const std::string& name);
    // The usage's table of options: each synopsis, then its description in a column of
    // its own, beside it when there is room and on the lines below otherwise.
    static std::string usageTable();
};
