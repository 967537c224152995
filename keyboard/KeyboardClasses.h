#pragma once

// Lets stored view hierarchies make the keyboard's own classes (the key cell, the grid's
// flow layout, the index strip, the character editor) and the collection view classes
// they need. Call it once before the first nib is loaded; calling it again is harmless.
void registerKeyboardClasses();
