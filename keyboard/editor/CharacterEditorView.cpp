/*
 * Builds the character editor from its nib and keeps its labels, cursor and keys in step with the
 * text model. initWithFrame loads the nib, which connects outlets through setValueForKey and
 * actions through methodForSelector. setupView then starts the blink timer and draws. Each redraw
 * sets both labels from text_ and schedules a delayed scroll check, which slides both leading
 * constraints by the scroll rule's shift. Layout shows or hides the space and paste keys by width,
 * the blink can be paused and resumed from the ticks it counted, and query reads the current state
 * for outside readers.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/NSLog.h"
#include "foundation/NSString.h"
#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/editor/CharacterEditorScrollRule.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NibOutletTable.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"

// The editor's view: its nib, the blinking cursor, the text that slides to keep the
// cursor in sight, the space and paste buttons that need width, and the appearance.

namespace {

// Seconds for the show and hide animation of the keys and for each slide of the text.
constexpr NSTimeInterval kButtonsAnimationDuration = 0.2;
constexpr NSTimeInterval kSlideDuration = 0.1;

// A constraint whose outlet is not connected is skipped, and its width stays as the nib left it.
void setWidthConstant(const std::shared_ptr<NSLayoutConstraint>& constraint, CGFloat width) {
    if (constraint) {
        constraint->setConstant(width);
    }
}

void setAlphaOf(UIView* view, CGFloat alpha) {
    if (view) {
        view->setAlpha(alpha);
    }
}

}  // namespace

// Only sets the frame; the nib, the timer and the first draw come from initWithFrame.
CharacterEditor::CharacterEditor(CGRect frame) : UIView(frame) {}

// The timers' handles stop them before the members they tick into go.
CharacterEditor::~CharacterEditor() = default;

// The nib is loaded with the editor as owner before setupView, since setupView and
// updateUIElements read the outlets that the load connects.
std::shared_ptr<CharacterEditor> CharacterEditor::initWithFrame(CGRect frame) {
    auto editor = std::make_shared<CharacterEditor>(frame);
    UINib::loadNibNamedOwnerOptions("CharacterEditor", editor, {});
    // The content view is added only if the nib gave one; layoutSubviews then keeps it at the
    // editor's bounds.
    if (editor->view_) {
        editor->addSubview(editor->view_);
    }
    editor->setupView();
    // Problems are reported once, as a single log line joined by semicolons. The editor is still
    // returned with whatever outlets were connected.
    if (const std::vector<std::string> problems = editor->nibProblems(); !problems.empty()) {
        std::string line;
        for (const std::string& problem : problems) {
            line += (line.empty() ? "" : "; ") + problem;
        }
        NSLog("The character editor's stored view hierarchy: %@.", {line});
    }
    return editor;
}

std::vector<std::string> CharacterEditor::nibProblems() const {
    // One row for each outlet the editor reads, under the names setValueForKey accepts, so a gap
    // in the nib is reported by name.
    const std::pair<const char*, bool> outlets[] = {
        {"view", view_ != nullptr},
        {"cancelButton", cancelButton() != nullptr},
        {"leftArrowButton", leftArrowButton() != nullptr},
        {"rightArrowButton", rightArrowButton() != nullptr},
        {"pasteButton", pasteButton() != nullptr},
        {"spaceButton", spaceButton() != nullptr},
        {"okButton", okButton() != nullptr},
        {"workingCharacterLabel", workingCharacterLabel() != nullptr},
        {"cursorCharacterLabel", cursorCharacterLabel() != nullptr},
        {"cursorImageView", cursorImageView() != nullptr},
        {"visibleSpaceView", visibleSpaceView() != nullptr},
        {"leftCoverView", leftCoverView() != nullptr},
        {"rightCoverView", rightCoverView() != nullptr},
        {"workingLabelLeadingLayoutConstraint", workingLabelLeadingLayoutConstraint_ != nullptr},
        {"cursorLabelLeadingLayoutConstraint", cursorLabelLeadingLayoutConstraint_ != nullptr},
        {"spaceButtonWidthLayoutConstraint", spaceButtonWidthLayoutConstraint_ != nullptr},
        {"pasteButtonWidthLayoutConstraint", pasteButtonWidthLayoutConstraint_ != nullptr},
    };
    std::vector<std::string> problems;
    // Each outlet that is not connected adds its own line, so several can be reported at once.
    for (const auto& [name, connected] : outlets) {
        if (!connected) {
            problems.push_back(std::string(name) + " is not connected");
        }
    }
    const UIImageView* cursor = cursorImageView();
    const UIView* strip = visibleSpaceView();
    // The scroll check compares the cursor's frame with the strip's as they are.
    if (cursor && strip && cursor->superview() != strip->superview()) {
        problems.emplace_back("the cursor and the strip lie in different views");
    }
    // The cursor follows the text before it, which must measure as the working text does.
    const UILabel* working = workingCharacterLabel();
    const UILabel* beforeCursor = cursorCharacterLabel();
    // Fonts are compared only when both labels have one; a label without a font is not reported.
    if (working && beforeCursor && working->font() && beforeCursor->font() &&
        !(*working->font() == *beforeCursor->font())) {
        problems.emplace_back("the two text labels have different fonts");
    }
    // The cursor takes the appearance's tint.
    if (cursor && (!cursor->image() ||
                   cursor->image()->renderingMode() != UIImageRenderingModeAlwaysTemplate)) {
        problems.emplace_back("the cursor's image is not a template");
    }
    return problems;
}

// A key named in the table is stored in its member, and any other key goes on to UIView.
bool CharacterEditor::setValueForKey(const std::any& value, const std::string& key) {
    // The buttons, labels and covers are kept by the view tree; the content view and the
    // constraints are owned here.
    using E = CharacterEditor;
    using Outlets = NibOutletTable<E>;
    // The table is built once and shared by every editor; each row points at a member rather than
    // at an instance.
    static const Outlets::Row kOutlets[] = {
        Outlets::outlet("view", &E::view_),
        Outlets::outlet("cancelButton", &E::cancelButton_),
        Outlets::outlet("leftArrowButton", &E::leftArrowButton_),
        Outlets::outlet("rightArrowButton", &E::rightArrowButton_),
        Outlets::outlet("pasteButton", &E::pasteButton_),
        Outlets::outlet("spaceButton", &E::spaceButton_),
        Outlets::outlet("okButton", &E::okButton_),
        Outlets::outlet("workingCharacterLabel", &E::workingCharacterLabel_),
        Outlets::outlet("cursorCharacterLabel", &E::cursorCharacterLabel_),
        Outlets::outlet("cursorImageView", &E::cursorImageView_),
        Outlets::outlet("visibleSpaceView", &E::visibleSpaceView_),
        Outlets::outlet("leftCoverView", &E::leftCoverView_),
        Outlets::outlet("rightCoverView", &E::rightCoverView_),
        Outlets::outlet("workingLabelLeadingLayoutConstraint",
                        &E::workingLabelLeadingLayoutConstraint_),
        Outlets::outlet("cursorLabelLeadingLayoutConstraint",
                        &E::cursorLabelLeadingLayoutConstraint_),
        Outlets::outlet("spaceButtonWidthLayoutConstraint", &E::spaceButtonWidthLayoutConstraint_),
        Outlets::outlet("pasteButtonWidthLayoutConstraint", &E::pasteButtonWidthLayoutConstraint_),
    };
    // An engaged answer means the key was one of the table's, and its result is returned as it is.
    if (const auto connected = Outlets::connect(*this, kOutlets, value, key)) {
        return *connected;
    }
    return UIView::setValueForKey(value, key);
}

// Maps the nib's action names to the press handlers; any other name goes on to UIView.
NSObject::Selector CharacterEditor::methodForSelector(const std::string& name) {
    // Controls call a selector only while its target lives.
    using E = CharacterEditor;
    static const ActionRow<E> kActions[] = {
        {"cancelButtonPressed:", &E::cancelButtonPressed},
        {"leftArrowButtonPressed:", &E::leftArrowButtonPressed},
        {"rightArrowButtonPressed:", &E::rightArrowButtonPressed},
        {"pasteButtonPressed:", &E::pasteButtonPressed},
        {"spaceButtonPressed:", &E::spaceButtonPressed},
        {"okButtonPressed:", &E::okButtonPressed},
    };
    // A name found in the table gives a selector bound to this editor.
    if (Selector action = selectorFromTable(this, kActions, name)) {
        return action;
    }
    return UIView::methodForSelector(name);
}

// Runs once after the nib load. It starts with an empty string, the cursor at its length (0), a
// repeating blink timer and the time that later tick counts start from.
void CharacterEditor::setupView() {
    // pastButtonEnable_ starts false, so showPasteSpaceButtons keeps the paste key at zero width
    // and alpha until it is set.
    pastButtonEnable_ = false;
    setClipsToBounds(true);
    text_.setString("");
    text_.setCursor(static_cast<std::int64_t>(NSString::length(text_.string())));
    cursorBlinkTimer_ = OwnedTimer::scheduled(kBlinkInterval, true, [this] { cursorTimerFired(); });
    // blinkStart_ is the origin that both ticksSince and the resumed timer count from.
    blinkStart_ = NSRunLoop::mainRunLoop().nowNanoseconds();
    blinkPaused_ = false;
    if (UIView* strip = visibleSpaceView()) {
        // The strip is made clear, so what shows behind the text is the content view's background
        // that setDarkModeEnable paints.
        strip->setBackgroundColor(UIColor::clearColor());
    }
    updateUIElements();
}

void CharacterEditor::layoutSubviews() {
    UIView::layoutSubviews();
    if (!view_) {
        return;
    }
    // The content view is kept at the editor's bounds on every layout, and its width decides
    // whether the keys show.
    view_->setFrame(bounds());
    // Below kButtonsMinimumWidth both keys collapse to zero width; at that width or more they get
    // their shown widths.
    if (view_->frame().size.width < kButtonsMinimumWidth) {
        hidePasteSpaceButtons();
    } else {
        showPasteSpaceButtons();
    }
    // Each layout also redraws, which schedules one more scroll check.
    updateUIElements();
}

namespace {

// Room on either side of a title that is wider than the usual button.
constexpr CGFloat kTitleMargin = 4;

// A shown button is as wide as the others, or wider when its title needs more room: a
// translation's title is cut short otherwise.
CGFloat shownWidthOf(const UIButton* button) {
    // Without a button the usual width is used.
    if (!button) {
        return CharacterEditor::kShownButtonWidth;
    }
    // The title's width is the intrinsic width less the content padding. For example, an intrinsic
    // width of 90 with 10 of padding on each side gives 70.
    const CGFloat title = button->intrinsicContentSize().width - UIButton::kContentPadding.left -
                          UIButton::kContentPadding.right;
    if (title <= CharacterEditor::kShownButtonWidth) {
        return CharacterEditor::kShownButtonWidth;
    }
    // If 70 exceeds kShownButtonWidth, the answer is ceil(70 + 2 × 4) = 78.
    return std::ceil(title + 2 * kTitleMargin);
}

}  // namespace

void CharacterEditor::showPasteSpaceButtons() {
    if (!view_) {
        return;
    }
    // The constraints are marked before the animation, so that layoutIfNeeded inside the block
    // animates the new constants.
    view_->setNeedsUpdateConstraints();
    UIView::animateWithDurationAnimationsCompletion(
        kButtonsAnimationDuration,
        [this] {
            setWidthConstant(spaceButtonWidthLayoutConstraint_, shownWidthOf(spaceButton()));
            // Paste shows only while pastButtonEnable_ is set; otherwise it keeps zero alpha and
            // width while space shows.
            setAlphaOf(pasteButton(), pastButtonEnable_ ? 1.0 : 0.0);
            setWidthConstant(pasteButtonWidthLayoutConstraint_,
                             pastButtonEnable_ ? shownWidthOf(pasteButton()) : 0.0);
            setAlphaOf(spaceButton(), 1.0);
            // Laying out inside the block is what turns the constant changes into animated frame
            // changes.
            view_->layoutIfNeeded();
        },
        [](bool) {});
}

// Collapses both keys to zero width and zero alpha in one animation, whatever pastButtonEnable_
// holds.
void CharacterEditor::hidePasteSpaceButtons() {
    if (!view_) {
        return;
    }
    view_->setNeedsUpdateConstraints();
    UIView::animateWithDurationAnimationsCompletion(
        kButtonsAnimationDuration,
        [this] {
            setWidthConstant(spaceButtonWidthLayoutConstraint_, 0.0);
            setWidthConstant(pasteButtonWidthLayoutConstraint_, 0.0);
            setAlphaOf(pasteButton(), 0.0);
            setAlphaOf(spaceButton(), 0.0);
            view_->layoutIfNeeded();
        },
        [](bool) {});
}

// settle runs before the text before the cursor is read, so an emptied string also leaves the
// stored cursor at 0 for query and for later edits.
void CharacterEditor::updateUIElements() {
    if (UILabel* label = workingCharacterLabel()) {
        label->setText(text_.string());
    }
    text_.settle();
    if (UILabel* label = cursorCharacterLabel()) {
        label->setText(text_.textBeforeCursor());
    }
    // The check runs kScrollCheckDelay later and reads the cursor's frame as layout has left it by
    // then.
    scheduleScrollCheck();
}

void CharacterEditor::scheduleScrollCheck() {
    // Fired or stopped checks are dropped first, so the list holds only pending ones. Each redraw
    // adds one more.
    std::erase_if(pendingScrollChecks_, [](const OwnedTimer& check) { return !check.isValid(); });
    pendingScrollChecks_.push_back(
        OwnedTimer::scheduled(kScrollCheckDelay, false, [this] { moveWorkingLabelIfNeeded(); }));
}

namespace {

// The ticks of a blink that started at start, by now.
std::int64_t ticksSince(std::int64_t start) {
    // The elapsed nanoseconds are divided by the interval's nanoseconds, so only whole intervals
    // count.
    const std::int64_t elapsed = NSRunLoop::mainRunLoop().nowNanoseconds() - start;
    // A start that is now or later gives 0. Otherwise, for example, 1.25 s elapsed at an interval
    // of 0.5 s gives 2 ticks.
    return elapsed <= 0 ? 0
                        : elapsed / NSTimeIntervalToNanoseconds(CharacterEditor::kBlinkInterval);
}

}  // namespace

// While the timer runs, the stored phase is current; while paused, the phase is worked out from
// the ticks missed since the pause.
bool CharacterEditor::cursorBlinkState() const {
    if (!blinkPaused_) {
        return cursorBlinkState_;
    }
    // Each tick since the pause would have turned the phase over once more.
    const std::int64_t missed = ticksSince(blinkStart_) - pausedAtTick_;
    // An odd count flips the stored phase. Paused at tick 3 and read at tick 6, 3 ticks were
    // missed, so the phase reads opposite to the stored one.
    return (missed % 2 == 1) != cursorBlinkState_;
}

void CharacterEditor::setBlinkPaused(bool paused) {
    // A blink that never started has nothing to pause.
    if (paused == blinkPaused_ || (paused && !cursorBlinkTimer_.isValid())) {
        return;
    }
    if (paused) {
        // Stopping the timer freezes the stored phase. The tick at which it stopped lets a resume
        // work out the phase the blink would have reached.
        cursorBlinkTimer_.invalidate();
        pausedAtTick_ = ticksSince(blinkStart_);
        blinkPaused_ = true;
        return;
    }
    // The phase is read before blinkPaused_ is cleared, since cursorBlinkState works it out only
    // while paused.
    const bool state = cursorBlinkState();
    blinkPaused_ = false;
    if (state != cursorBlinkState_) {
        cursorBlinkState_ = state;
        // The cursor's alpha is touched only when the worked-out phase differs from the stored
        // one.
        setAlphaOf(cursorImageView(), state ? 1.0 : 0.0);
    }
    // The timer is restarted with blinkStart_ as its origin, the same origin ticksSince counts
    // from.
    cursorBlinkTimer_ = OwnedTimer::scheduledKeepingRhythm(kBlinkInterval, blinkStart_,
                                                           [this] { cursorTimerFired(); });
}

void CharacterEditor::cursorTimerFired() {
    // Flips the phase, showing the cursor when the new phase is true and hiding it when it is
    // false.
    const bool old = cursorBlinkState_;
    cursorBlinkState_ = !old;
    setAlphaOf(cursorImageView(), old ? 0.0 : 1.0);
}

void CharacterEditor::moveWorkingLabelIfNeeded() {
    UIView* cursor = cursorImageView();
    UIView* strip = visibleSpaceView();
    // Without the cursor, the strip or the content view there is nothing to measure or slide.
    if (!cursor || !strip || !view_) {
        return;
    }
    const auto shift = CharacterEditorScrollRule::shift(cursor->frame().origin.x, strip->frame());
    // A strip with no whole width gives no shift, and no animation runs.
    if (!shift) {
        return;
    }
    view_->setNeedsUpdateConstraints();
    // The slide runs also when there is nothing to shift; the offsets add up from one check
    // to the next and are never reset.
    UIView::animateWithDurationAnimationsCompletion(
        kSlideDuration,
        [this, d = *shift] {
            // Both labels move by the same amount, so the text before the cursor stays over the
            // working text and the cursor stays in step with it.
            for (const auto& constraint :
                 {workingLabelLeadingLayoutConstraint_, cursorLabelLeadingLayoutConstraint_}) {
                if (constraint) {
                    // Each check adds its shift to the current constant: slides of 15 and then -5
                    // leave 10.
                    constraint->setConstant(constraint->constant() + d);
                }
            }
            view_->layoutIfNeeded();
        },
        [](bool) {});
}

namespace {

// Helpers for query: a missing view reads as the zero frame or no colour, and a missing constraint
// reads as 0.
CGRect frameOf(const UIView* view) {
    return view ? view->frame() : CGRectZero;
}

UIColorPtr colourOf(const UIView* view) {
    return view ? view->backgroundColor() : nullptr;
}

CGFloat constantOf(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    return constraint ? constraint->constant() : 0;
}

}  // namespace

// Everything is read live: the text from the model, frames and alpha from the views, and widths
// and slides from the constraint constants.
CharacterEditorQuery CharacterEditor::query() const {
    CharacterEditorQuery query;
    query.workingString = text_.string();
    // This is the stored cursor, not the bounded one, so a stale value shows as it is.
    query.cursorPosition = text_.cursor();
    query.keys = {{"cancelButton", cancelButton()},         {"leftArrowButton", leftArrowButton()},
                  {"rightArrowButton", rightArrowButton()}, {"pasteButton", pasteButton()},
                  {"spaceButton", spaceButton()},           {"okButton", okButton()}};
    if (const UILabel* working = workingCharacterLabel()) {
        query.workingText = working->text();
        query.workingTextFrame = working->frame();
        // presentationFrame gives where the label shows in the middle of a slide, while frame
        // gives where the slide ends.
        query.workingTextShownFrame = working->presentationFrame();
    }
    query.workingTextSlide = constantOf(workingLabelLeadingLayoutConstraint_);
    if (const UILabel* beforeCursor = cursorCharacterLabel()) {
        query.textBeforeCursor = beforeCursor->text();
        query.textBeforeCursorFrame = beforeCursor->frame();
    }
    query.textBeforeCursorSlide = constantOf(cursorLabelLeadingLayoutConstraint_);
    // The strip's frame is read in its own superview, the view the scroll check compares the
    // cursor in.
    query.stripFrame = frameOf(visibleSpaceView());
    if (const UIImageView* cursor = cursorImageView()) {
        query.cursorFrame = cursor->frame();
        query.cursorAlpha = cursor->alpha();
    }
    // blinking reads the timer's validity, so it is false while the blink is paused.
    query.blinking = cursorBlinkTimer_.isValid();
    query.spaceKeyWidth = constantOf(spaceButtonWidthLayoutConstraint_);
    // Zero while the keys are hidden, and also for paste whenever pastButtonEnable_ is false.
    query.pasteKeyWidth = constantOf(pasteButtonWidthLayoutConstraint_);
    query.stripColor = colourOf(visibleSpaceView());
    // The left cover comes first, then the right.
    query.coverColors = {colourOf(leftCoverView()), colourOf(rightCoverView())};
    return query;
}

// Sets the tint, the key images and the backgrounds for dark or light mode. Outlets that are not
// connected are skipped.
void CharacterEditor::setDarkModeEnable(bool flag) {
    darkModeEnable_ = flag;
    // Set on the content view, the tint reaches the template images of the keys and the cursor
    // inside it.
    const UIColorPtr tint = flag ? UIColor::whiteColor() : UIColor::blackColor();
    const auto normalBackground = UIImage::imageNamed(flag ? "ButtonBackDark" : "ButtonBack");
    const auto pressedBackground =
        UIImage::imageNamed(flag ? "ButtonBackSelectedDark" : "ButtonBackSelected");
    if (view_) {
        view_->setTintColor(tint);
    }
    const std::pair<UIButton*, const char*> imageButtons[] = {
        {cancelButton(), "Cancel"},
        {okButton(), "Check"},
        {leftArrowButton(), "ArrowLeft"},
        {rightArrowButton(), "ArrowRight"},
    };
    for (const auto& [button, imageName] : imageButtons) {
        if (!button) {
            continue;
        }
        // Template images draw in the tint set above, white in dark mode and black in light.
        button->setImageForState(UIImage::templateImageNamed(imageName), UIControlStateNormal);
        button->setBackgroundImageForState(normalBackground, UIControlStateNormal);
        // The pressed background serves both the highlighted and the selected state.
        button->setBackgroundImageForState(pressedBackground, UIControlStateHighlighted);
        button->setBackgroundImageForState(pressedBackground, UIControlStateSelected);
    }
    const UIColorPtr background = flag ? UIColor::blackColor() : UIColor::darkGrayColor();
    // The content view and both covers share one background, so the covers match it where they
    // hide text slid under the arrow keys.
    for (UIView* painted : {view_.get(), leftCoverView(), rightCoverView()}) {
        if (painted) {
            painted->setBackgroundColor(background);
        }
    }
}
