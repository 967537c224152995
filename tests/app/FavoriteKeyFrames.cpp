/*
 * Finds where the keyboard's keys lie by running the program itself rather than computing a
 * layout. writeStore writes a plist that opens the keyboard on the given favourites. read runs the
 * program headless on a copy of that store with a script ending in "print visible" and "print
 * keys", then pulls each key's frame out of the printed text with regular expressions. readSearch
 * calls read twice: once after opening the catalogue, and once more after also typing a search
 * query.
 */
#include "app/FavoriteKeyFrames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/ProcessWaiting.h"

std::pair<int, int> KeyFrame::clickPoint() const {
    // Clicks at most 12 points in from the left edge; for example, a 40-wide key at x 100 gives
    // 112, and a 10-wide one gives 105. The casts truncate toward zero.
    return {static_cast<int>(x + std::min(width / 2, 12.0)), static_cast<int>(y + height / 2)};
}

void FavoriteKeyFrames::writeStore(const std::string& path,
                                   const std::vector<std::string>& favorites) {
    std::ofstream file(path);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\"><dict>\n"
            "<key>lastKeyboardState</key><string>FAVORITES</string>\n"
            "<key>favoritesCharacterArray</key><array>\n";
    // Each favourite becomes one string element of the array, in order.
    for (const std::string& favorite : favorites) {
        file << "<string>" << favorite << "</string>\n";
    }
    file << "</array></dict></plist>\n";
}

std::map<std::string, KeyFrame> FavoriteKeyFrames::read(const std::string& program,
                                                        const std::string& folder,
                                                        std::string& output,
                                                        const std::string& before,
                                                        const std::vector<std::string>& named) {
    // The headless run gets its own copy, which replaces any copy left by an earlier call.
    std::filesystem::copy_file(folder + "/store.plist", folder + "/headless.plist",
                               std::filesystem::copy_options::overwrite_existing);
    // The caller's script runs before the print commands, so the printed frames are those of the
    // mode it leaves shown.
    std::ofstream(folder + "/frames.gbs") << before << "print visible\nprint keys\n";
    const std::string command = program + " --headless --store " + folder +
                                "/headless.plist --script " + folder + "/frames.gbs";
    output = commandOutput(command);
    std::map<std::string, KeyFrame> frames;
    const std::string number = R"(([-\d.]+))";
    // Matches entries such as [1, 2, "text", [x, y, w, h]]. Group 1 is the key's text and groups 2
    // to 5 are the frame; a later entry with the same text replaces an earlier one.
    const std::regex key(R"re(\[\d+, \d+, "([^"]*)", \[)re" + number + ", " + number + ", " +
                         number + ", " + number + R"(\]\])");
    for (auto match = std::sregex_iterator(output.begin(), output.end(), key);
         match != std::sregex_iterator(); ++match) {
        frames[(*match)[1]] = {std::stod((*match)[2]), std::stod((*match)[3]),
                               std::stod((*match)[4]), std::stod((*match)[5])};
    }
    for (const std::string& name : named) {
        std::smatch found;
        // Only the first object named by the name counts, and only if no "}" comes before its
        // "frame". A name that is not found is simply missing from the map.
        const std::regex named(R"re(")re" + name + R"re(": \{[^}]*"frame": \[)re" + number + ", " +
                               number + ", " + number + ", " + number + R"(\])");
        if (std::regex_search(output, found, named)) {
            frames[name] = {std::stod(found[1]), std::stod(found[2]), std::stod(found[3]),
                            std::stod(found[4])};
        }
    }
    return frames;
}

FavoriteKeyFrames::SearchFrames FavoriteKeyFrames::readSearch(const std::string& program,
                                                              const std::string& folder,
                                                              const std::string& query,
                                                              std::string& output) {
    const std::string toCatalogue = "tapkey allCharsKey\nwait 0.3\n";
    SearchFrames frames;
    frames.catalogue = read(program, folder, output, toCatalogue, {"allCharsKey", "searchKey"});
    // Starts again from the store, so the catalogue script runs before the search. After this
    // call, output holds only this second run's text.
    frames.found =
        read(program, folder, output, toCatalogue + "search " + query + "\nwait 0.3\n", {});
    return frames;
}
