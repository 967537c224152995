// Reads the bytes as a stored view hierarchy and makes its objects with a keyboard
// controller as the owner, then lays the views out.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSession.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UINib.h"
#include "uikit/UIView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSession::clearFolder();
    const std::string path = FuzzSession::writeFile("Fuzz.nib", data, size);
    NSRunLoop::resetMainRunLoop();
    if (auto nib = UINib::nibWithContentsOfFile(path)) {
        auto owner = std::make_shared<MyKeyboardViewController>(
            "Fuzz", nullptr, NSUserDefaults::standardUserDefaults());
        for (const auto& object : nib->instantiateWithOwnerOptions(owner, {})) {
            if (auto* view = dynamic_cast<UIView*>(object.get())) {
                view->layoutIfNeeded();
            }
        }
        NSRunLoop::mainRunLoop().advance(0.1);
    }
    NSRunLoop::resetMainRunLoop();
    return 0;
}
