#pragma once

#include "foundation/TextKeysyms.h"

// The X11 typer's name for the keysyms of a text, which it shares with the virtual keyboard.
using KeysymText = TextKeysyms;
