/*
 * Opens a library by name and looks up its symbols, keeping the first failure as text in problem_.
 * After a failed load, address returns null for each symbol.
 */
#include "model/SharedLibrary.h"

#include <dlfcn.h>

namespace vesk {

namespace {

std::string lastLoaderError()
{
    const char* error = ::dlerror();
    return error == nullptr ? std::string("unknown error") : std::string(error);
}

} // namespace

SharedLibrary::SharedLibrary(std::string name)
    : name_(std::move(name))
{
    // RTLD_NOW resolves undefined symbols during loading, so a missing one fails here and not at a
    // later call.
    handle_ = ::dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        problem_ = name_ + " could not be loaded: " + lastLoaderError();
}

void* SharedLibrary::address(const char* symbol)
{
    if (handle_ == nullptr)
        return nullptr;
    ::dlerror();
    // The loader's error was cleared just before, so the message read below belongs to this
    // lookup.
    void* found = ::dlsym(handle_, symbol);
    if (found == nullptr && problem_.empty())
        problem_ = name_ + " lacks " + symbol + ": " + lastLoaderError();
    return found;
}

} // namespace vesk
