/*
 * Fills the function table from the loaded library, then initialises libcurl.
 */
#include "github/CurlLibrary.h"

#include <iostream>

namespace vesk {

CurlLibrary::CurlLibrary(SharedLibrary& library)
{
#define VESK_CURL_RESOLVE(member, function) library.resolve(member, #function);
    VESK_CURL_FUNCTIONS(VESK_CURL_RESOLVE)
#undef VESK_CURL_RESOLVE
    problem = library.problem();
    // Usability is tested first because globalInit may still be null when resolving failed.
    if (isUsable() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        problem = library.name() + " could not be initialised";
    if (!isUsable())
        std::cerr << "veskograph: " << problem << "; GitHub cannot be reached\n";
}

} // namespace vesk
