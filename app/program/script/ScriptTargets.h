#pragma once

#include <string>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"

class HostSession;
class UICollectionView;

// Finds what a script line names on screen (a named key, a grid key by its text, a title
// of the index strip) and answers its centre in the keyboard view's coordinates. Names
// that do not exist are bad lines; things that exist but are not on screen stop the
// script with ScriptFailure::kNotOnScreen.
class ScriptTargets {
public:
    // The keyboard's keys and then the editor's buttons, in the order print shows them:
    // the keyboard's own names (KeyboardQuery).
    static const std::vector<std::string>& keyNames();

    static CGPoint namedKeyCentre(const HostSession& session, const std::string& name);
    // The centre of the n-th (from 1) visible grid key, in index-path order, whose text
    // is the given one; while a key's details are open, of their related keys instead.
    static CGPoint characterKeyCentre(const HostSession& session, const std::string& text, long n);
    static CGPoint indexTitleCentre(const HostSession& session, const std::string& title);

    // The keyboard's grid and the item that a script's SECTION and ITEM words name; a
    // keyboard that did not load stops the script, an item the grid lacks is a bad line.
    static UICollectionView& gridItem(const HostSession& session, const std::string& section,
                                      const std::string& item, NSIndexPath& indexPath);
};
