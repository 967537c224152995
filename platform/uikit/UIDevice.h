#pragma once

enum UIUserInterfaceIdiom : long {
    UIUserInterfaceIdiomUnspecified = -1,
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

// The device the keyboard runs on. A phone unless the program is told otherwise.
class UIDevice {
public:
    static UIDevice& currentDevice();

    UIUserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { idiom_ = idiom; }

    // Whether the device answers userInterfaceIdiom at all; very old devices did not.
    bool respondsToUserInterfaceIdiom() const { return respondsToIdiom_; }
    void setRespondsToUserInterfaceIdiom(bool responds) { respondsToIdiom_ = responds; }

private:
    UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiomPhone;
    bool respondsToIdiom_ = true;
};
