#pragma once

#include <optional>
#include <string>

// The app's bundle: the folder of resources (the punctuation list, the stored view
// hierarchies, the images) that the program finds next to its source tree while it is
// developed and under the installed data folder once installed.
class NSBundle {
public:
    static NSBundle& mainBundle();
    // Points the main bundle at another resource folder (tests, and a program option).
    static void setMainBundleResourcePath(std::string path);

    explicit NSBundle(std::string resourcePath);
    const std::string& resourcePath() const { return resourcePath_; }

    // The path of NAME.TYPE in the resource folder or one of its direct sub-folders, or
    // none when there is no such file. An empty type looks for NAME itself.
    std::optional<std::string> pathForResourceOfType(const std::string& name,
                                                     const std::string& type) const;

private:
    std::string resourcePath_;
};
