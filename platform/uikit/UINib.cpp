/*
 * Loads nib files through NibReader and instantiates them through NibInstantiator, logging every
 * error either one collects. Both factory functions read the file into a NibDescription that the
 * UINib keeps by value, so each instantiateWithOwnerOptions call builds fresh objects from the
 * same description. A failure at any step gives null or an empty vector after logging, not an
 * exception.
 */
#include "uikit/UINib.h"

#include <filesystem>

#include "foundation/NSBundle.h"
#include "foundation/NSLog.h"
#include "uikit/NibInstantiator.h"
#include "uikit/NibReader.h"

namespace {

// One log line per collected message, whether or not the step that produced them succeeded.
void logAll(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        NSLog("%@", {message});
    }
}

}  // namespace

UINib::UINib(NibDescription description) : description_(std::move(description)) {}

std::shared_ptr<UINib> UINib::nibWithNibNameBundle(const std::string& name,
                                                   const NSBundle* bundle) {
    const NSBundle& source = bundle ? *bundle : NSBundle::mainBundle();
    // The resource is looked up by name with the nib extension.
    const auto path = source.pathForResourceOfType(name, "nib");
    if (!path) {
        NSLog("nib \"%@\": no file %@.nib in %@ or its folders",
              {name, name, source.resourcePath()});
        return nullptr;
    }
    std::vector<std::string> errors;
    auto description = NibReader::readFile(*path, name, errors);
    // Logged before the result is checked, so messages from a successful read still reach the log.
    logAll(errors);
    if (!description) {
        return nullptr;
    }
    return std::make_shared<UINib>(std::move(*description));
}

std::shared_ptr<UINib> UINib::nibWithContentsOfFile(const std::string& path) {
    // stem drops the folders and only the last extension: a path ending in Main.nib names the nib
    // Main.
    const std::string name = std::filesystem::path(path).stem().string();
    std::vector<std::string> errors;
    auto description = NibReader::readFile(path, name, errors);
    logAll(errors);
    if (!description) {
        return nullptr;
    }
    return std::make_shared<UINib>(std::move(*description));
}

std::vector<std::shared_ptr<NSObject>> UINib::instantiateWithOwnerOptions(
    const std::shared_ptr<NSObject>& owner, const PlistValue::Dictionary& /*options*/) const {
    std::vector<std::string> errors;
    auto objects = NibInstantiator(description_, owner).instantiate(errors);
    logAll(errors);
    // All or nothing: any failure gives an empty vector, never some of the objects.
    if (!objects) {
        NSLog("nib \"%@\" was not loaded", {description_.name});
        return {};
    }
    return std::move(*objects);
}

std::vector<std::shared_ptr<NSObject>> UINib::loadNibNamedOwnerOptions(
    const std::string& name, const std::shared_ptr<NSObject>& owner,
    const PlistValue::Dictionary& options, const NSBundle* bundle) {
    const auto nib = nibWithNibNameBundle(name, bundle);
    return nib ? nib->instantiateWithOwnerOptions(owner, options)
               : std::vector<std::shared_ptr<NSObject>>{};
}
