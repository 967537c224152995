#pragma once

#include <string>
#include <string_view>

// A Unicode character name as a sentence, for speech and for the tooltip: "COPYRIGHT SIGN"
// is "Copyright sign". Screen readers spell out some words in capitals, and a braille display
// shows them as shouting. What a name means stays: the letter that a capital letter's name
// names is capitalised ("Latin capital letter A", "Greek capital letter Omega"), and code
// points and numbers ("CJK unified ideograph-4E00") and the few abbreviations that are read
// letter by letter keep their capitals. Names in angle brackets ("<Private Use>") are
// already written for people and stay as they are.
std::string sentenceCaseName(std::string_view name);
