#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/ShownCatalogue.h"
#include "keyboard/StoredCatalogue.h"

class NSBundle;
class NSUserDefaults;

// The keyboard's catalogue: read from the store, or built once from the fixed lists and
// the bundle's punctuation and stored, and what of it the fonts can draw. What is shown is
// found when first asked for (at the first layout, when the fonts are ready) and kept until
// the catalogue changes; a listener hears of both, to give the index strip its titles.
class KeyboardCatalogue {
public:
    using Sections = std::vector<std::vector<std::string>>;
    // One shared list, so that the index strip can tell a new list from the one it has.
    using TitlesList = std::shared_ptr<const std::vector<std::string>>;
    // Told the shown catalogue when it is found, and nothing when the catalogue changes.
    using ShownListener = std::function<void(const ShownCatalogue*)>;

    // The store outlives the catalogue.
    explicit KeyboardCatalogue(NSUserDefaults& store);

    void setShownListener(ShownListener listener) { listener_ = std::move(listener); }

    // Reads the stored catalogue, or builds it from the bundle and writes it over what the
    // store held: a damaged one is told in one line on stderr and built again.
    void load(const NSBundle& bundle);

    const Sections& masterCharacterArray() const { return masterCharacterArray_; }
    const TitlesList& sectionTitlesArray() const { return sectionTitlesArray_; }
    void setSectionTitlesArray(TitlesList titles);
    const std::vector<long>& sectionIndexLookupArray() const { return sectionIndexLookupArray_; }

    // The keys and titles that the fonts can draw, found now if not yet.
    const ShownCatalogue& shown();
    // The sections shown, shared with the grid's content.
    const std::shared_ptr<const Sections>& shownSections();
    // What is shown, if it has been found since the last change.
    const ShownCatalogue* shownIfFound() const { return shown_ ? &*shown_ : nullptr; }

private:
    void changed();
    // Says in one line what the catalogue's bounds left out.
    void tellCut(const StoredCatalogue::Cut& cut) const;

    NSUserDefaults& store_;
    ShownListener listener_;
    Sections masterCharacterArray_;
    TitlesList sectionTitlesArray_;
    std::vector<long> sectionIndexLookupArray_;
    std::optional<ShownCatalogue> shown_;
};
