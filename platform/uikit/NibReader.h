#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/PlistValue.h"
#include "uikit/NibDescription.h"

// Reads a nib file (an XML or binary property list; docs/nib-format.md describes it) into
// a NibDescription, checking its shape: the keys and their types, attribute, relation and
// event names, unique ids, and that every reference names an object of the nib (or the
// owner) and every constraint relates views inside the view that holds it. Whether the
// classes, properties, outlets and actions exist is known only when the nib is
// instantiated.
class NibReader {
public:
    // None when the file cannot be read or is not a valid nib; errors then gets one line
    // per problem, each naming the nib, the place in the file and the problem.
    static std::optional<NibDescription> readFile(const std::string& path,
                                                  const std::string& nibName,
                                                  std::vector<std::string>& errors);
    static std::optional<NibDescription> readDictionary(const PlistValue::Dictionary& contents,
                                                        const std::string& nibName,
                                                        std::vector<std::string>& errors);
};
