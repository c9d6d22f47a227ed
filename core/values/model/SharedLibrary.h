#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vesk {

// A shared library opened while the program runs instead of being linked, so that a start pays for mapping and
// relocating it (and everything it links) only when it is first needed. It is never closed: the functions it
// hands out stay valid for the life of the program. Its symbols stay local, so loading it changes no other
// lookup.
class SharedLibrary {
public:
    // Opens the library by its file name ("libcurl.so.4"), searched as the dynamic loader searches.
    explicit SharedLibrary(std::string name);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    const std::string& name() const { return name_; }
    // Why the library, or a function asked of it, could not be found; empty while all went well.
    const std::string& problem() const { return problem_; }

    // Sets `function` to the function `symbol` of the library or of a library it links; null when there is none,
    // which the problem then names (the first problem is the one kept).
    template <typename Function>
    void resolve(Function*& function, const char* symbol)
    {
        function = reinterpret_cast<Function*>(address(symbol));
    }

    // The functions `Table` takes from the library `name` (its constructor from a SharedLibrary resolves them),
    // made at the first call for that name; every later call, from any thread, answers the same table.
    template <typename Table>
    static const Table& table(const std::string& name)
    {
        static std::mutex mutex;
        // Kept past the end of main, for a call still ending on another thread.
        static auto* tables = new std::map<std::string, std::unique_ptr<const Table>>;
        const std::lock_guard lock(mutex);
        auto& table = (*tables)[name];
        if (!table) {
            SharedLibrary library(name);
            table = std::make_unique<const Table>(library);
        }
        return *table;
    }

private:
    void* address(const char* symbol);

    std::string name_;
    std::string problem_;
    void* handle_ = nullptr;
};

} // namespace vesk
