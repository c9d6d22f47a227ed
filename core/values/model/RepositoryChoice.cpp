/*
 * Lower-cases the name, so spellings differing only in case share an id.
 */
#include "model/RepositoryChoice.h"

#include "text/Text.h"

namespace vesk {

std::string RepositoryChoice::id() const
{
    return text::lowercased(name);
}

} // namespace vesk
