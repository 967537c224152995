#pragma once

#include <optional>

#include "foundation/PlistValue.h"

class CADisplayLink;

// A dictionary that travels with a display link, stored as one of the link's associated
// objects. Setting stores a copy; reading gives a copy, or none when nothing was stored.
std::optional<PlistValue::Dictionary> Vorn_userInfo(const CADisplayLink& link);
void setVorn_userInfo(CADisplayLink& link, PlistValue::Dictionary userInfo);
