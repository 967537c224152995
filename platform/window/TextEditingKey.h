#pragma once

// The keys of the computer's keyboard that edit a text field.
enum class TextEditingKey { Backspace, Left, Right, Home, End };
