#pragma once

namespace vesk {

// A place in the settings that the main window switches to and scrolls to.
enum class SettingsAnchor { account, token, appearance };

} // namespace vesk
