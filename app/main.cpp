/*
 * Turns the command line into launch arguments and runs the application.
 */
#include <string>
#include <vector>

#include "app/shell/Entry.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    return vesk::runApplication(argc, argv, vesk::parseLaunchArguments(arguments));
}
