// The built program's --search: it reads the index that the build wrote, in the language the
// environment names and in English, and says by its exit status whether anything matched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ProcessWaiting.h"

namespace {

struct ProgramRun {
    std::string output;
    int status;
};

// The program run with the variables and arguments given (each quoted for the shell).
ProgramRun runProgram(const std::string& variables, const std::string& arguments) {
    const std::string output =
        commandOutput("env -u LC_ALL -u LC_MESSAGES -u LANGUAGE " + variables +
                      " '" GLYPHBOARD_PROGRAM "' " + arguments + " 2>&1; echo \"exit $?\"");
    const auto last = output.rfind("exit ");
    if (last == std::string::npos) {
        return {output, -1};
    }
    return {output.substr(0, last), std::stoi(output.substr(last + 5))};
}

}  // namespace

TEST(SymbolSearchProgram, FindsInThePersonsLanguageAndInEnglish) {
    const struct {
        const char* variables;
        const char* words;
        const char* firstLine;
    } cases[] = {
        {"LANGUAGE=fr", "flèche", "➡\tU+27A1\tflèche droite"},
        {"LANGUAGE=fr", "almost", "≈\tU+2248\tpresque égal"},
        {"LANGUAGE=fr", "'U+2192'", "→\tU+2192\tflèche vers la droite"},
        {"LANG=fr_FR.UTF-8", "'flèche vers la droite'", "→\tU+2192\tflèche vers la droite"},
        {"LANG=C", "almost", "≈\tU+2248\talmost equal"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.variables) + " " + item.words);
        const ProgramRun run = runProgram(item.variables, std::string("--search ") + item.words);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), item.firstLine) << run.output;
    }
}

// Everyday words find the symbol people mean first, in several languages, by the ranking's
// rules: a word of a short name before a keyword of its own, before the beginning of a short
// name's word, before a word of a longer keyword ("sum" is the summation, not a "direct sum"),
// and all of CLDR's before the words of Unicode names alone ("sum" in a cuneiform sign's,
// "music" in a Syriac mark's, a floral bullet's "heart"); short names of fewer words first
// ("check mark" before "check box with check"); and English with all its regional variants
// ("tick" is British).
TEST(SymbolSearchProgram, EverydayWordsFindTheMeantSymbolFirst) {
    const struct {
        const char* language;
        const char* words;
        const char* first;
    } cases[] = {
        {"en", "sum", "\u2211"},
        {"en", "music", "\u266A"},
        {"en", "pi", "\u03C0"},
        {"en", "euro", "\u20AC"},
        {"en", "cat", "\U0001F408"},
        {"en", "degree", "\u00B0"},
        {"en", "'right arrow'", "\u27A1"},
        {"en", "heart", "\u2665"},
        {"en", "tick", "\u2714"},
        {"en", "check", "\u2714"},
        {"en", "approximate", "\u2248"},
        {"en", "infinity", "\u221E"},
        {"en", "copyright", "\u00A9"},
        {"de", "Summe", "\u2211"},
        {"de", "Herz", "\u2665"},
        {"de", "Häkchen", "\u2714"},
        {"de", "unendlich", "\u221E"},
        {"fr", "cœur", "\U0001FAC0"},
        {"fr", "coche", "\u2714"},
        {"fr", "presque", "\u2248"},
        {"es", "corazón", "\u2764"},
        {"es", "aproximado", "\u2248"},
        {"it", "cuore", "\u2764"},
        {"ja", "ハート", "\u2665"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.words);
        const ProgramRun run = runProgram(std::string("LANGUAGE=") + c.language,
                                          std::string("--limit 1 --search ") + c.words);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.substr(0, run.output.find('\t')), c.first) << run.output;
    }
}

// An emoji's skin tones follow every other symbol the words found, grouped after their base.
TEST(SymbolSearchProgram, SkinTonesComeAfterTheOtherSymbols) {
    const ProgramRun run = runProgram("LANGUAGE=en", "--limit 20 --search thumbs up");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    bool toned = false;
    int tones = 0;
    while (std::getline(lines, line)) {
        const bool hasTone = line.find("skin tone") != std::string::npos;
        EXPECT_FALSE(toned && !hasTone) << "a symbol after the skin tones: " << run.output;
        toned = toned || hasTone;
        tones += hasTone ? 1 : 0;
    }
    EXPECT_EQ(tones, 5) << run.output;
    EXPECT_EQ(run.output.substr(0, run.output.find('\t')), "\U0001F44D") << run.output;
}

TEST(SymbolSearchProgram, PrintsAtMostTheLimit) {
    const ProgramRun run = runProgram("LANGUAGE=fr", "--search flèche --limit 3");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 3) << run.output;
    const ProgramRun all = runProgram("LANGUAGE=fr", "--search flèche");
    EXPECT_EQ(std::count(all.output.begin(), all.output.end(), '\n'), 20) << all.output;
}

TEST(SymbolSearchProgram, ExitsWithOneWhenNothingMatchedAndTwoForABadLimit) {
    const ProgramRun nothing = runProgram("LANGUAGE=fr", "--search xyzzyqq");
    EXPECT_EQ(nothing.status, 1) << nothing.output;
    EXPECT_EQ(nothing.output, "");
    const ProgramRun bad = runProgram("", "--search arrow --limit none");
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("glyphboard: --limit is a whole number from 1 to 10000"),
              std::string::npos)
        << bad.output;
}

TEST(SymbolSearchProgram, TheKeyboardsSearchFindsOverTheSameIndex) {
    // The keyboard headless, searching in a French session: the arrow is found by its French
    // name and the sign by its English one, and a found key types.
    const std::string store = testing::TempDir() + "glyphboard-search-store.plist";
    const std::string script = testing::TempDir() + "glyphboard-search.gbs";
    std::ofstream(script) << "search \"fl\u00E8che vers la droite\"\nwait 0.3\nprint mode\n"
                             "tapchar \u2192\nsearch almost\nwait 0.3\ntapchar \u2248\n"
                             "print field\n";
    const ProgramRun run =
        runProgram("LANGUAGE=fr", "--headless --store '" + store + "' --script '" + script + "'");
    std::remove(store.c_str());
    std::remove(script.c_str());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "mode: \"SEARCH\"\nfield: \"\u2192\u2248\"\n");
}

// A program whose character database is missing (a damaged installation) says so in one line
// and still searches, folding ASCII letters only.
TEST(SymbolSearchProgram, SearchesWithoutTheCharacterDatabaseAndSaysSoOnce) {
    const std::string folder = testing::TempDir() + "glyphboard-no-database/bin";
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && cp '" +
                           GLYPHBOARD_PROGRAM + "' '" + folder + "/'")
                              .c_str()),
              0);
    const std::string output = commandOutput("env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C '" +
                                             folder + "/glyphboard' --search almost 2>&1");
    EXPECT_NE(output.find("\u2248\tU+2248\talmost equal"), std::string::npos) << output;
    const std::string line = "The character database cannot be loaded";
    const auto first = output.find(line);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(line, first + 1), std::string::npos) << output;
}

TEST(SymbolSearchProgram, ALongQueryIsCutWithOneLine) {
    const std::string cutLine =
        "glyphboard: the query is longer than a search takes: only its first 128 characters and "
        "16 words are searched";
    std::string words;
    for (int i = 0; i < 40; ++i) {
        words += "arrow ";
    }
    const ProgramRun many = runProgram("LANGUAGE=en", "--search '" + words + "' --limit 1");
    EXPECT_EQ(many.status, 0) << many.output;
    EXPECT_NE(many.output.find(cutLine + "\n"), std::string::npos) << many.output;
    EXPECT_EQ(std::count(many.output.begin(), many.output.end(), '\n'), 2) << many.output;

    const ProgramRun long_ = runProgram("LANGUAGE=en", "--search " + std::string(20'800, 'x'));
    EXPECT_EQ(long_.status, 1) << long_.output.substr(0, 400);
    EXPECT_EQ(std::count(long_.output.begin(), long_.output.end(), '\n'), 1)
        << long_.output.substr(0, 400);

    // The keyboard's search says it once a run, however many keys are typed past the bounds.
    const std::string store = testing::TempDir() + "glyphboard-long-search-store.plist";
    const std::string script = testing::TempDir() + "glyphboard-long-search.gbs";
    std::ofstream(script) << "search \"" << words << "\"\nsearch \"" << words
                          << "x\"\nwait 0.3\nprint mode\n";
    const ProgramRun keyboard =
        runProgram("LANGUAGE=en", "--headless --store '" + store + "' --script '" + script + "'");
    std::remove(store.c_str());
    std::remove(script.c_str());
    EXPECT_EQ(keyboard.status, 0) << keyboard.output;
    EXPECT_EQ(keyboard.output, cutLine + "\nmode: \"SEARCH\"\n");
}
