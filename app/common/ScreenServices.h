#pragma once

#include <functional>

namespace vesk {

class AppModel;
class LoginItem;
class Updater;

// What a screen stands on beside the model: the shell's own services, handed down whole so that neither the
// model nor each window grows a member for every screen that needs one. The shell owns all of them and keeps
// them alive longer than any window.
struct ScreenServices {
    AppModel& model;
    Updater& updater;
    LoginItem& loginItem;
    // Ends the program as the panel's Quit does; without one, the application's event loop is asked to quit.
    std::function<void()> quit;
};

} // namespace vesk
