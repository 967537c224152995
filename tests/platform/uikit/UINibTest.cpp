/*
 * Tests loading and instantiating nibs from the test nib folder. loadNibNamedOwnerOptions and
 * nibWithNibNameBundle find a nib by name in a bundle, and nibWithContentsOfFile reads one from a
 * path. instantiateWithOwnerOptions builds new objects on every call: it sets their properties,
 * the owner's outlets, constraints, connections between objects, and control actions that call the
 * owner. Each test registers the custom classes in NibClassRegistry and removes them afterwards.
 * Failures are checked through the NSLog lines LogCapture collects: a bad file gives no nib, and a
 * nib whose objects cannot be built gives no objects and sets no outlets.
 */
#include "uikit/UINib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/Localization.h"
#include "foundation/NSBundle.h"
#include "foundation/NSLog.h"
#include "foundation/PlistCoder.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NibClassRegistry.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {

// Found from the source tree's resources, not from __FILE__, whose spelling depends on how
// the compiler was invoked (a compiler cache may make it relative).
const std::string testNibFolder =
    std::string(GLYPHBOARD_SOURCE_RESOURCES) + "/../tests/platform/uikit/nibs";

// An owner that takes a few outlets and two actions, and records what it gets.
class RecordingOwner : public NSObject {
public:
    // Only the five outlet keys are accepted; false for any other key lets the loader report an
    // unknown outlet.
    bool setValueForKey(const std::any& value, const std::string& key) override {
        static const std::set<std::string> known{"view", "titleLabel", "okButton",
                                                 "titleTopConstraint", "model"};
        if (!known.contains(key)) {
            return false;
        }
        // outletObject turns the loader's value into a shared NSObject, which is stored under its
        // key for the checks.
        outlets[key] = UINib::outletObject<NSObject>(value);
        return true;
    }
    Selector methodForSelector(const std::string& name) override {
        // Only the two known actions are answered; null for any other name lets the loader report
        // a missing action.
        if (name != "okPressed:" && name != "okTouchDown:") {
            return nullptr;
        }
        // The callable captures this and the name, so each call records which action ran and who
        // sent it.
        return [this, name](NSObject* sender) { actions.emplace_back(name, sender); };
    }

    std::map<std::string, std::shared_ptr<NSObject>> outlets;
    std::vector<std::pair<std::string, NSObject*>> actions;
};

// A view class of the program's own, with a nib value and two connections.
class TestBadge : public UIView {
public:
    bool setValueForKey(const std::any& value, const std::string& key) override {
        if (key == "badgeText") {
            // Nib values arrive as a PlistValue inside std::any; any other type, or a value that
            // is not a string, makes the key fail.
            const auto* text = std::any_cast<PlistValue>(&value);
            if (text && text->asString()) {
                badgeText = *text->asString();
                return true;
            }
            return false;
        }
        if (key == "partner" || key == "delegate") {
            (key == "partner" ? partner : delegate) = UINib::outletObject<NSObject>(value);
            return true;
        }
        // Every other key goes to UIView, so ordinary view properties still work on the badge.
        return UIView::setValueForKey(value, key);
    }
    void awakeFromNib() override {
        ++awakeCount;
        // Records whether both connections were already made when the badge woke.
        connectedAtAwake = !partner.expired() && !delegate.expired();
    }

    std::string badgeText;
    std::weak_ptr<NSObject> partner;
    std::weak_ptr<NSObject> delegate;
    int awakeCount = 0;
    bool connectedAtAwake = false;
};

// A top-level object that is not a view.
class TestModel : public NSObject {
public:
    bool setValueForKey(const std::any& value, const std::string& key) override {
        const auto* number = std::any_cast<PlistValue>(&value);
        // Only count with an integer value is accepted; any other key or value form fails.
        if (key != "count" || !number || !number->asInteger()) {
            return false;
        }
        count = *number->asInteger();
        return true;
    }
    long count = 0;
};

class LogCapture {
public:
    LogCapture() {
        // Each line is appended to lines. The destructor puts back the sink that was in place
        // before, so captures can nest.
        previous_ = NSLogSetSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { NSLogSetSink(std::move(previous_)); }
    std::string all() const {
        std::string text;
        for (const auto& line : lines) {
            text += line + "\n";
        }
        return text;
    }
    std::vector<std::string> lines;

private:
    NSLogSink previous_;
};

class UINibTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Factories registered under a class name let a nib create TestBadge and TestModel.
        NibClassRegistry::registerClass("TestBadge", [] { return std::make_shared<TestBadge>(); });
        NibClassRegistry::registerClass("TestModel", [] { return std::make_shared<TestModel>(); });
    }
    void TearDown() override {
        // Registering null removes each class, so it is gone once the test ends.
        NibClassRegistry::registerClass("TestBadge", nullptr);
        NibClassRegistry::registerClass("TestModel", nullptr);
    }

    // A bundle rooted at the test nib folder, passed to each load by name.
    NSBundle bundle_{testNibFolder};
};

template <class T>
T* as(const std::shared_ptr<NSObject>& object) {
    return dynamic_cast<T*>(object.get());
}

}  // namespace

TEST_F(UINibTest, BuildsTheHierarchyWithItsPropertiesAsWritten) {
    auto owner = std::make_shared<RecordingOwner>();
    LogCapture log;
    const auto objects = UINib::loadNibNamedOwnerOptions("Panel", owner, {}, &bundle_);
    // Panel has two top-level objects, the root view and a TestModel, and loading it logs nothing.
    ASSERT_EQ(objects.size(), 2u) << log.all();
    EXPECT_TRUE(log.lines.empty()) << log.all();

    auto* root = as<UIView>(objects[0]);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->frame(), CGRectMake(0, 0, 320, 200));
    // The expected green is 0xD2 out of 255, about 0.824, with a tolerance for floating point.
    EXPECT_NEAR(root->backgroundColor()->green(), 0xD2 / 255.0, 1e-9);
    EXPECT_TRUE(UIColorEqual(root->tintColor(), UIColor::blackColor()));
    ASSERT_EQ(root->subviews().size(), 4u);
    EXPECT_EQ(as<TestModel>(objects[1])->count, 3);

    auto* title = dynamic_cast<UILabel*>(root->viewWithTag(100));
    ASSERT_NE(title, nullptr);
    // The tagged label is also the first subview, so the subviews keep the nib's order.
    EXPECT_EQ(title, root->subviews()[0].get());
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_EQ(title->font()->pointSize(), 20);
    EXPECT_TRUE(title->font()->isBold());
    EXPECT_TRUE(UIColorEqual(title->textColor(), UIColor::redColor()));
    EXPECT_EQ(title->textAlignment(), NSTextAlignmentCenter);
    EXPECT_EQ(title->numberOfLines(), 2);
    EXPECT_FALSE(title->translatesAutoresizingMaskIntoConstraints());

    auto* ok = dynamic_cast<UIButton*>(root->viewWithTag(200));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->alpha(), 0.5);
    EXPECT_EQ(ok->titleForState(UIControlStateNormal), "OK");
    EXPECT_EQ(ok->titleForState(UIControlStateSelected), "Done");
    EXPECT_TRUE(UIColorEqual(ok->titleColorForState(UIControlStateNormal), UIColor::whiteColor()));
    ASSERT_NE(ok->imageForState(UIControlStateNormal), nullptr);
    EXPECT_EQ(ok->imageForState(UIControlStateNormal)->renderingMode(),
              UIImageRenderingModeAlwaysTemplate);
    // Selected plus highlighted has its own image, separate from the one for selected alone.
    EXPECT_EQ(ok->imageForState(UIControlStateSelected | UIControlStateHighlighted)->name(),
              "StarOn");
    EXPECT_EQ(ok->imageForState(UIControlStateSelected)->name(), "Star");
    EXPECT_EQ(ok->backgroundImageForState(UIControlStateNormal)->name(), "ButtonBack");

    auto* icon = dynamic_cast<UIImageView*>(root->viewWithTag(300));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->frame(), CGRectMake(5, 6, 20, 21));
    EXPECT_EQ(icon->image()->name(), "Trash");
    EXPECT_TRUE(icon->isHidden());
    EXPECT_TRUE(icon->clipsToBounds());
    EXPECT_EQ(icon->layer().cornerRadius(), 4);
    EXPECT_TRUE(icon->isUserInteractionEnabled());
    EXPECT_EQ(icon->autoresizingMask(), 18u);

    // The badge has no tag here, so it is found as the fourth subview.
    auto* badge = dynamic_cast<TestBadge*>(root->subviews()[3].get());
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->badgeText, "new");
}

namespace {

// Catalogue for the translation test: four English strings have other words, and any other string
// comes back unchanged.
const char* panelCatalogue(const char* english) {
    const std::map<std::string, const char*> kTranslations{
        {"Hello", "Hallo"}, {"OK", "Gut"}, {"Done", "Fertig"}, {"new", "neu"}};
    const auto found = kTranslations.find(english);
    return found == kTranslations.end() ? english : found->second;
}

}  // namespace

TEST_F(UINibTest, ShowsTheTranslationOfALabelsTextAndAButtonsTitles) {
    // The catalogue applies only while it is installed, so it is stopped straight after loading;
    // the loaded texts stay translated.
    Localization::startForTesting(&panelCatalogue);
    const auto objects =
        UINib::loadNibNamedOwnerOptions("Panel", std::make_shared<RecordingOwner>(), {}, &bundle_);
    Localization::stopForTesting();
    ASSERT_FALSE(objects.empty());
    auto* root = as<UIView>(objects[0]);
    ASSERT_NE(root, nullptr);
    auto* title = dynamic_cast<UILabel*>(root->viewWithTag(100));
    auto* ok = dynamic_cast<UIButton*>(root->viewWithTag(200));
    auto* badge = dynamic_cast<TestBadge*>(root->subviews()[3].get());
    ASSERT_TRUE(title && ok && badge);
    EXPECT_EQ(title->text(), "Hallo");
    EXPECT_EQ(ok->titleForState(UIControlStateNormal), "Gut");
    EXPECT_EQ(ok->titleForState(UIControlStateSelected), "Fertig");
    // What is no label's text or button's title is the program's own, and never translated.
    EXPECT_EQ(badge->badgeText, "new");
}

TEST_F(UINibTest, ConnectsOutletsConstraintsAndActions) {
    auto owner = std::make_shared<RecordingOwner>();
    const auto objects = UINib::loadNibNamedOwnerOptions("Panel", owner, {}, &bundle_);
    ASSERT_EQ(objects.size(), 2u);
    auto* root = as<UIView>(objects[0]);

    // The owner's outlets hold the top-level objects themselves and the tagged subviews.
    EXPECT_EQ(owner->outlets["view"], objects[0]);
    EXPECT_EQ(owner->outlets["model"], objects[1]);
    EXPECT_EQ(owner->outlets["titleLabel"].get(), root->viewWithTag(100));
    EXPECT_EQ(owner->outlets["okButton"].get(), root->viewWithTag(200));
    auto* titleTop = as<NSLayoutConstraint>(owner->outlets["titleTopConstraint"]);
    ASSERT_NE(titleTop, nullptr);
    EXPECT_EQ(titleTop->identifier(), "titleTop");
    EXPECT_EQ(titleTop->firstItem(), root->viewWithTag(100));
    EXPECT_EQ(titleTop->secondItem(), root);
    EXPECT_EQ(titleTop->constant(), 8);
    // The root holds six constraints and the button two; the outlet's constraint is one of them.
    EXPECT_EQ(root->constraints().size(), 6u);
    EXPECT_EQ(root->viewWithTag(200)->constraints().size(), 2u);

    // The constraints place the title and the button; the outlet's constant moves both.
    root->layoutIfNeeded();
    // The title starts at y 8 and is 24 high, so its bottom is 32, and the button sits 8 below it
    // at 40.
    EXPECT_EQ(root->viewWithTag(100)->frame(), CGRectMake(10, 8, 300, 24));
    EXPECT_EQ(root->viewWithTag(200)->frame(), CGRectMake(110, 40, 100, 44));
    // A constant of 20 moves the title to y 20 and its bottom to 44, so the button follows to 52.
    titleTop->setConstant(20);
    root->layoutIfNeeded();
    EXPECT_EQ(root->viewWithTag(200)->frame(), CGRectMake(110, 52, 100, 44));

    auto* badge = dynamic_cast<TestBadge*>(root->subviews()[3].get());
    EXPECT_EQ(badge->partner.lock().get(), root->viewWithTag(200));
    EXPECT_EQ(badge->delegate.lock(), owner);
    // awakeFromNib ran once and only after both connections were made.
    EXPECT_EQ(badge->awakeCount, 1);
    EXPECT_TRUE(badge->connectedAtAwake);

    auto* ok = dynamic_cast<UIControl*>(root->viewWithTag(200));
    // The three events give two calls: touch up inside reaches okPressed: and touch cancel reaches
    // okTouchDown:, each with the button as sender; value changed reaches nothing.
    ok->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ok->sendActionsForControlEvents(UIControlEventTouchCancel);
    ok->sendActionsForControlEvents(UIControlEventValueChanged);
    const std::vector<std::pair<std::string, NSObject*>> expected{{"okPressed:", ok},
                                                                  {"okTouchDown:", ok}};
    EXPECT_EQ(owner->actions, expected);
}

TEST_F(UINibTest, TheLoadedObjectsDoNotKeepTheOwnerAlive) {
    auto owner = std::make_shared<RecordingOwner>();
    const auto nib = UINib::nibWithNibNameBundle("Panel", &bundle_);
    ASSERT_NE(nib, nullptr);
    const auto objects = nib->instantiateWithOwnerOptions(owner, {});
    ASSERT_FALSE(objects.empty());
    // Dropping the test's only reference must free the owner, so nothing that was loaded holds it
    // strongly.
    std::weak_ptr<RecordingOwner> watched = owner;
    owner.reset();
    EXPECT_TRUE(watched.expired());
    // The button's action has lost its target and is skipped.
    auto* root = as<UIView>(objects[0]);
    dynamic_cast<UIControl*>(root->viewWithTag(200))
        ->sendActionsForControlEvents(UIControlEventTouchUpInside);
}

TEST_F(UINibTest, EachInstantiationMakesNewObjects) {
    const auto nib = UINib::nibWithNibNameBundle("Panel", &bundle_);
    ASSERT_NE(nib, nullptr);
    auto first = nib->instantiateWithOwnerOptions(std::make_shared<RecordingOwner>(), {});
    auto second = nib->instantiateWithOwnerOptions(std::make_shared<RecordingOwner>(), {});
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    // Each call builds new objects, down to the subviews.
    EXPECT_NE(first[0], second[0]);
    EXPECT_NE(as<UIView>(first[0])->viewWithTag(100), as<UIView>(second[0])->viewWithTag(100));
}

TEST_F(UINibTest, AMissingOrUnreadableFileGivesNoNibAndSaysWhy) {
    LogCapture log;
    EXPECT_EQ(UINib::nibWithNibNameBundle("NoSuchNib", &bundle_), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    // The message names the file looked for, with its .nib extension.
    EXPECT_NE(log.lines[0].find("NoSuchNib.nib"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(UINib::loadNibNamedOwnerOptions("NoSuchNib", nullptr, {}, &bundle_).empty());

    // Written files go in the test binary folder, away from the source nibs.
    const auto folder = std::filesystem::path(GLYPHBOARD_TEST_BINARY_DIR) / "UINibTest";
    std::filesystem::create_directories(folder);
    const auto path = folder / "Garbage.nib";
    // Text that is not a property list, so the nib fails while reading.
    std::ofstream(path) << "this is not a property list";
    log.lines.clear();
    EXPECT_EQ(UINib::nibWithContentsOfFile(path.string()), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    // The message names the nib by its base name, without the extension.
    EXPECT_NE(log.lines[0].find("nib \"Garbage\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("not a readable property list"), std::string::npos) << log.lines[0];
}

namespace {

// Unwraps a value the caller knows is a dictionary.
PlistValue::Dictionary& at(PlistValue& value) {
    return *value.asDictionary();
}

// A small valid nib: a root view with a button that has an action, a label, and a
// constraint between the label and the root.
PlistValue::Dictionary validNib() {
    PlistValue::Dictionary action{{"selector", "okPressed:"}, {"events", "touchUpInside"}};
    PlistValue::Dictionary ok{
        {"id", "ok"}, {"class", "UIButton"}, {"actions", PlistValue::Array{action}}};
    PlistValue::Dictionary title{{"id", "title"}, {"class", "UILabel"}};
    PlistValue::Dictionary constraint{{"firstItem", "title"},
                                      {"firstAttribute", "top"},
                                      {"secondItem", "root"},
                                      {"secondAttribute", "top"}};
    PlistValue::Dictionary root{{"id", "root"},
                                {"class", "UIView"},
                                {"outlet", "view"},
                                {"subviews", PlistValue::Array{ok, title}},
                                {"constraints", PlistValue::Array{constraint}}};
    // The root is the only top-level object, so instantiating this nib gives one object.
    return {{"objects", PlistValue::Array{root}}};
}

// Wraps the nib dictionary with accessors that follow validNib's layout by fixed indexes, so each
// case can spoil one place. The accessors only work while that layout is intact.
struct Nib {
    PlistValue::Dictionary file;
    PlistValue& objects() { return file.at("objects"); }
    PlistValue::Dictionary& root() { return at((*objects().asArray())[0]); }
    PlistValue::Dictionary& ok() { return at((*root().at("subviews").asArray())[0]); }
    PlistValue::Dictionary& title() { return at((*root().at("subviews").asArray())[1]); }
    PlistValue::Dictionary& constraint() { return at((*root().at("constraints").asArray())[0]); }
};

}  // namespace

TEST_F(UINibTest, ABadNibFailsWithAMessageNamingTheNibTheObjectAndTheProblem) {
    enum class FailsWhen { Reading, Instantiating };
    struct Case {
        std::string name;
        std::function<void(Nib&)> spoil;
        // Reading failures make nibWithContentsOfFile return null. Instantiating failures pass
        // reading and give no objects when the nib is built.
        FailsWhen failsWhen;
        std::vector<std::string> messageParts;
    };
    // Reading catches what the file alone shows: references, ids, attributes, events and missing
    // objects. Instantiating catches what needs classes, images or the owner.
    const std::vector<Case> cases = {
        {"unknown class",
         [](Nib& n) { n.ok()["class"] = "NoSuchButton"; },
         FailsWhen::Instantiating,
         {"object \"ok\"", "unknown class \"NoSuchButton\""}},
        {"unknown property",
         [](Nib& n) { n.title()["colour"] = "redColor"; },
         FailsWhen::Instantiating,
         {"object \"title\" (UILabel)", "unknown property \"colour\""}},
        {"property of the wrong form",
         [](Nib& n) { n.title()["alpha"] = "high"; },
         FailsWhen::Instantiating,
         {"object \"title\"", "\"alpha\" expects a number"}},
        {"image that does not exist",
         [](Nib& n) {
             n.ok()["images"] = PlistValue::Dictionary{{"normal", "NoSuchImage"}};
         },
         FailsWhen::Instantiating,
         {"object \"ok\"", "\"NoSuchImage\""}},
        {"reference to a missing object",
         [](Nib& n) { n.constraint()["secondItem"] = "ghost"; },
         FailsWhen::Reading,
         {"objects[0].constraints[0]", "\"ghost\"", "no object"}},
        {"connection to a missing object",
         [](Nib& n) {
             n.title()["connections"] = PlistValue::Dictionary{{"buddy", "ghost"}};
         },
         FailsWhen::Reading,
         {"object \"title\"", "connection \"buddy\"", "\"ghost\""}},
        {"the same id twice",
         [](Nib& n) { n.title()["id"] = "ok"; },
         FailsWhen::Reading,
         {"object \"ok\"", "more than one object"}},
        {"constraint outside the view that holds it",
         [](Nib& n) {
             // Moves the constraint into the button, a view that is neither of its items.
             n.ok()["constraints"] = PlistValue::Array{n.constraint()};
             n.root().erase("constraints");
         },
         FailsWhen::Reading,
         {"objects[0].subviews[0].constraints[0]", "\"title\"", "neither"}},
        {"unknown attribute",
         [](Nib& n) { n.constraint()["firstAttribute"] = "middle"; },
         FailsWhen::Reading,
         {"objects[0].constraints[0]", "unknown attribute \"middle\""}},
        {"unknown event",
         [](Nib& n) { at((*n.ok()["actions"].asArray())[0])["events"] = "touchWiggle"; },
         FailsWhen::Reading,
         {"object \"ok\"", "unknown control event \"touchWiggle\""}},
        {"no objects",
         [](Nib& n) { n.file.erase("objects"); },
         FailsWhen::Reading,
         {"no \"objects\""}},
        {"unknown outlet of the owner",
         [](Nib& n) { n.root()["outlet"] = "nope"; },
         FailsWhen::Instantiating,
         {"object \"root\"", "has no outlet \"nope\""}},
        {"unknown action of the owner",
         [](Nib& n) { at((*n.ok()["actions"].asArray())[0])["selector"] = "nope:"; },
         FailsWhen::Instantiating,
         {"object \"ok\"", "has no action \"nope:\""}},
        {"actions on a view that is not a control",
         [](Nib& n) { n.title()["actions"] = n.ok()["actions"]; },
         FailsWhen::Instantiating,
         {"object \"title\"", "not a control"}},
    };
    const auto folder = std::filesystem::path(GLYPHBOARD_TEST_BINARY_DIR) / "UINibTest";
    std::filesystem::create_directories(folder);
    // One file is rewritten for every case, truncated so that nothing of an earlier, longer case
    // remains.
    const auto path = (folder / "Spoilt.nib").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Nib nib{validNib()};
        c.spoil(nib);
        std::ofstream(path, std::ios::trunc) << PlistCoder::encodeXML(nib.file);
        // A fresh owner for each case, whose outlets must stay empty when instantiation fails, so
        // a partial build sets nothing.
        auto owner = std::make_shared<RecordingOwner>();
        // The capture starts before reading, so it catches messages from both reading and
        // instantiating.
        LogCapture log;
        const auto loaded = UINib::nibWithContentsOfFile(path);
        if (c.failsWhen == FailsWhen::Reading) {
            EXPECT_EQ(loaded, nullptr);
        } else {
            ASSERT_NE(loaded, nullptr) << log.all();
            EXPECT_TRUE(loaded->instantiateWithOwnerOptions(owner, {}).empty());
            EXPECT_TRUE(owner->outlets.empty());
        }
        const std::string messages = log.all();
        // Every message names the nib by the base name of its file.
        EXPECT_NE(messages.find("nib \"Spoilt\""), std::string::npos) << messages;
        for (const std::string& part : c.messageParts) {
            EXPECT_NE(messages.find(part), std::string::npos) << part << " not in " << messages;
        }
    }
    // The unspoilt nib loads, so each failure above comes from its one change.
    std::ofstream(path, std::ios::trunc) << PlistCoder::encodeXML(validNib());
    const auto loaded = UINib::nibWithContentsOfFile(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->instantiateWithOwnerOptions(std::make_shared<RecordingOwner>(), {}).size(),
              1u);
}
