#pragma once

#include <optional>
#include <string_view>

#include "github/ProfileCalendarParser.h"

namespace vesk::fuzz {

// The profile page read literally with the regular-expression engine and grapheme iteration: slow (and
// quadratic on hostile pages), but the meaning the hand-written parser must equal on valid UTF-8. No value
// where the parse fails.
std::optional<ProfileCalendarParser::Calendar> referenceParse(std::string_view page);

} // namespace vesk::fuzz
