#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/OwnedTimer.h"
#include "keyboard/editor/CharacterEditorQuery.h"
#include "keyboard/editor/CharacterEditorText.h"
#include "uikit/UIView.h"

class CharacterEditorDelegate;
class NSLayoutConstraint;
class UIButton;
class UIImageView;
class UILabel;

// The composer of a string of several characters, shown over the grid while a custom
// favourite is made or edited. Taps on keys insert at its cursor; its buttons move the
// cursor, insert a space, paste, and end the composition with OK or cancel. Positions
// and lengths count UTF-16 code units, as the platform's strings do; the string and cursor
// rules are CharacterEditorText's.
//
// Its views come from the nib "CharacterEditor", loaded with the editor as owner; make it
// with initWithFrame, which needs a shared pointer to the editor for that.
class CharacterEditor : public UIView {
public:
    // Only the view itself; initWithFrame loads the nib and sets the editor up.
    explicit CharacterEditor(CGRect frame);
    ~CharacterEditor() override;
    static std::shared_ptr<CharacterEditor> initWithFrame(CGRect frame);

    // The model. The setters store their value and nothing more.
    const std::string& workingString() const { return text_.string(); }
    void setWorkingString(std::string string) { text_.setString(std::move(string)); }
    std::int64_t cursorPosition() const { return text_.cursor(); }
    void setCursorPosition(std::int64_t position) { text_.setCursor(position); }
    const std::string& originalString() const { return originalString_; }
    void setOriginalString(std::string string) { originalString_ = std::move(string); }
    bool editModeEnable() const { return editModeEnable_; }
    void setEditModeEnable(bool enable) { editModeEnable_ = enable; }
    // Not owned: the keyboard controller outlives its editor.
    CharacterEditorDelegate* delegate() const { return delegate_; }
    void setDelegate(CharacterEditorDelegate* delegate) { delegate_ = delegate; }

    // Editing.
    void addCharacterWithCharacter(const std::string& text);
    void deleteCharacterAtCurrentPosition();

    // The buttons' actions; the sender is ignored.
    void cancelButtonPressed(NSObject* sender);
    void leftArrowButtonPressed(NSObject* sender);
    void rightArrowButtonPressed(NSObject* sender);
    void pasteButtonPressed(NSObject* sender);
    void spaceButtonPressed(NSObject* sender);
    void okButtonPressed(NSObject* sender);

    // The view.
    void setupView();
    void layoutSubviews() override;
    void updateUIElements();
    void cursorTimerFired();
    void moveWorkingLabelIfNeeded();
    void showPasteSpaceButtons();
    void hidePasteSpaceButtons();
    bool darkModeEnable() const { return darkModeEnable_; }
    void setDarkModeEnable(bool flag);

    // Below this width the space and paste buttons are hidden.
    static constexpr CGFloat kButtonsMinimumWidth = 320.0;
    static constexpr CGFloat kShownButtonWidth = 50.0;
    static constexpr NSTimeInterval kBlinkInterval = 0.4;
    static constexpr NSTimeInterval kScrollCheckDelay = 0.1;

    // What the composer shows now, for those outside it: its text, its place, its cursor
    // and its buttons.
    CharacterEditorQuery query() const;

    // The content view the nib gives, which fills the editor.
    const std::shared_ptr<UIView>& view() const { return view_; }
    // What the stored hierarchy got wrong: an outlet it left unconnected, or views that do
    // not fit together as the editor needs them; one line each, told once at the load.
    std::vector<std::string> nibProblems() const;
    // The blink phase, also while the blink is paused: what the ticks would have made it.
    bool cursorBlinkState() const;
    // While the keyboard keeps the editor out of sight, the blink need not wake the
    // program: paused, its timer stops, and on resuming the cursor takes the phase the
    // ticks would have given it and the timer goes on in its old rhythm.
    void setBlinkPaused(bool paused);
    bool isBlinkPaused() const { return blinkPaused_; }
    bool pastButtonEnable() const { return pastButtonEnable_; }

    // The nib's outlets and actions.
    bool setValueForKey(const std::any& value, const std::string& key) override;
    Selector methodForSelector(const std::string& name) override;

private:
    // What the nib connected, read by the editor alone: others read its query.
    UIButton* cancelButton() const { return cancelButton_.lock().get(); }
    UIButton* leftArrowButton() const { return leftArrowButton_.lock().get(); }
    UIButton* rightArrowButton() const { return rightArrowButton_.lock().get(); }
    UIButton* pasteButton() const { return pasteButton_.lock().get(); }
    UIButton* spaceButton() const { return spaceButton_.lock().get(); }
    UIButton* okButton() const { return okButton_.lock().get(); }
    UILabel* workingCharacterLabel() const { return workingCharacterLabel_.lock().get(); }
    UILabel* cursorCharacterLabel() const { return cursorCharacterLabel_.lock().get(); }
    UIImageView* cursorImageView() const { return cursorImageView_.lock().get(); }
    UIView* visibleSpaceView() const { return visibleSpaceView_.lock().get(); }
    UIView* leftCoverView() const { return leftCoverView_.lock().get(); }
    UIView* rightCoverView() const { return rightCoverView_.lock().get(); }
    const std::shared_ptr<NSLayoutConstraint>& workingLabelLeadingLayoutConstraint() const {
        return workingLabelLeadingLayoutConstraint_;
    }
    const std::shared_ptr<NSLayoutConstraint>& cursorLabelLeadingLayoutConstraint() const {
        return cursorLabelLeadingLayoutConstraint_;
    }
    const std::shared_ptr<NSLayoutConstraint>& spaceButtonWidthLayoutConstraint() const {
        return spaceButtonWidthLayoutConstraint_;
    }
    const std::shared_ptr<NSLayoutConstraint>& pasteButtonWidthLayoutConstraint() const {
        return pasteButtonWidthLayoutConstraint_;
    }
    void scheduleScrollCheck();

    // The working string and the cursor.
    CharacterEditorText text_;
    std::string originalString_;
    bool editModeEnable_ = false;
    CharacterEditorDelegate* delegate_ = nullptr;

    std::shared_ptr<UIView> view_;
    std::weak_ptr<UIButton> cancelButton_;
    std::weak_ptr<UIButton> leftArrowButton_;
    std::weak_ptr<UIButton> rightArrowButton_;
    std::weak_ptr<UIButton> pasteButton_;
    std::weak_ptr<UIButton> spaceButton_;
    std::weak_ptr<UIButton> okButton_;
    std::weak_ptr<UILabel> workingCharacterLabel_;
    std::weak_ptr<UILabel> cursorCharacterLabel_;
    std::weak_ptr<UIImageView> cursorImageView_;
    std::weak_ptr<UIView> visibleSpaceView_;
    std::weak_ptr<UIView> leftCoverView_;
    std::weak_ptr<UIView> rightCoverView_;
    std::shared_ptr<NSLayoutConstraint> workingLabelLeadingLayoutConstraint_;
    std::shared_ptr<NSLayoutConstraint> cursorLabelLeadingLayoutConstraint_;
    std::shared_ptr<NSLayoutConstraint> spaceButtonWidthLayoutConstraint_;
    std::shared_ptr<NSLayoutConstraint> pasteButtonWidthLayoutConstraint_;

    // The blink and the scroll checks still to run tick into the editor; their handles stop
    // them with it, so that none reaches it after.
    OwnedTimer cursorBlinkTimer_;
    std::vector<OwnedTimer> pendingScrollChecks_;
    bool cursorBlinkState_ = false;
    bool blinkPaused_ = false;
    // When the blink's rhythm started (setupView), as the run loop's nowNanoseconds().
    std::int64_t blinkStart_ = 0;
    // The ticks that had come when the blink paused.
    std::int64_t pausedAtTick_ = 0;
    bool pastButtonEnable_ = false;
    bool darkModeEnable_ = false;
};
