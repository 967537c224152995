#pragma once

// The keys of the computer's keyboard that edit a text field, or move about in what has the
// keyboard's focus; each repeats while held.
enum class TextEditingKey { Backspace, Left, Right, Home, End, Up, Down, PageUp, PageDown };
