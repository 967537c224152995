#include "keyboard/KeyboardCatalogue.h"

#include <cstdio>

#include "drawing/TextMeasurer.h"
#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/StoredCatalogue.h"
#include "uikit/UIFont.h"

KeyboardCatalogue::KeyboardCatalogue(NSUserDefaults& store) : store_(store) {}

void KeyboardCatalogue::load(const NSBundle& bundle) {
    StoredCatalogue::Reading reading = StoredCatalogue::read(store_);
    if (reading.state == StoredCatalogue::State::Sound && reading.leftOut > 0) {
        // Written back without them, so that the line is told once.
        const std::string line = Localization::format(
            trPlural("glyphboard: the stored catalogue in %1 holds %2 character a stored file "
                     "cannot hold; it is left out",
                     "glyphboard: the stored catalogue in %1 holds %2 characters a stored file "
                     "cannot hold; they are left out",
                     reading.leftOut),
            {ErrorText::quoted(store_.path()), std::to_string(reading.leftOut)});
        std::fprintf(stderr, "%s\n", line.c_str());
        // A catalogue cut to its bounds is not written: the store keeps what was cut.
        if (!reading.cut.any()) {
            StoredCatalogue::write(reading.contents, store_);
        }
    }
    if (reading.state == StoredCatalogue::State::Sound && reading.cut.any()) {
        tellCut(reading.cut);
    }
    if (reading.state != StoredCatalogue::State::Sound) {
        if (reading.state == StoredCatalogue::State::Unsound) {
            // A catalogue of the wrong shape would send the first jump from the index strip
            // nowhere; it is built afresh and written over the bad values.
            const std::string line = Localization::format(
                tr("glyphboard: the stored catalogue in %1 is damaged (%2); building it again"),
                {ErrorText::quoted(store_.path()), reading.problem});
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        reading.contents = StoredCatalogue::build(StoredCatalogue::punctuationSection(bundle));
        StoredCatalogue::write(reading.contents, store_);
    }
    masterCharacterArray_ = std::move(reading.contents.masterCharacterArray);
    sectionTitlesArray_ = std::make_shared<const std::vector<std::string>>(
        std::move(reading.contents.sectionTitlesArray));
    sectionIndexLookupArray_ = std::move(reading.contents.sectionIndexLookupArray);
    changed();
}

void KeyboardCatalogue::tellCut(const StoredCatalogue::Cut& cut) const {
    struct Row {
        std::size_t count;
        PluralMessage text;
        std::size_t bound;
    };
    const Row rows[] = {
        {cut.keys, trNoopPlural("%1 key past the first %2", "%1 keys past the first %2"),
         StoredCatalogue::kMostKeys},
        {cut.sections,
         trNoopPlural("%1 section past the first %2", "%1 sections past the first %2"),
         StoredCatalogue::kMostSections},
        {cut.titles, trNoopPlural("%1 index title", "%1 index titles"),
         StoredCatalogue::kMostSections},
    };
    std::vector<std::string> parts;
    for (const Row& row : rows) {
        if (row.count > 0) {
            parts.push_back(
                Localization::format(trPlural(row.text.one, row.text.other, row.count),
                                     {std::to_string(row.count), std::to_string(row.bound)}));
        }
    }
    const std::string line = Localization::format(
        tr("glyphboard: the stored catalogue in %1 is larger than a keyboard shows: %2 are "
           "left out, and the store keeps them"),
        {ErrorText::quoted(store_.path()), Localization::joined(parts)});
    std::fprintf(stderr, "%s\n", line.c_str());
}

void KeyboardCatalogue::setSectionTitlesArray(TitlesList titles) {
    // The titles decide nothing of the keys shown; what is shown is found again with them
    // when next asked for, and the strip keeps what it has until then.
    sectionTitlesArray_ = std::move(titles);
    shown_.reset();
}

void KeyboardCatalogue::changed() {
    shown_.reset();
    if (listener_) {
        listener_(nullptr);
    }
}

const ShownCatalogue& KeyboardCatalogue::shown() {
    if (!shown_) {
        // The index strip's titles are drawn in another size and weight of the keys' family
        // list, and fontconfig falls back along the same fonts for every size and weight, so
        // one answer serves keys and titles.
        const FontDescription font = KeyboardKeySize::keyFont()->fontDescription();
        const TextMeasurer& measurer = TextMeasurer::installed();
        shown_.emplace(masterCharacterArray_,
                       sectionTitlesArray_ ? *sectionTitlesArray_ : TitlesList::element_type{},
                       sectionIndexLookupArray_,
                       [&](const std::string& text) { return measurer.canDraw(text, font); });
        if (listener_) {
            listener_(&*shown_);
        }
    }
    return *shown_;
}

const std::shared_ptr<const KeyboardCatalogue::Sections>& KeyboardCatalogue::shownSections() {
    return shown().sharedSections();
}
