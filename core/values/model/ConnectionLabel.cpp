/*
 * Picks a phrase by which kinds of token have a zero count, with the mixed wording left for last.
 */
#include "model/ConnectionLabel.h"

namespace vesk::ConnectionLabel {

std::string describe(std::int64_t fineGrained, std::int64_t classic, std::int64_t checking)
{
    const std::int64_t total = fineGrained + classic;
    // Tokens still being checked affect the text only while none count: (0, 0, 2) reads as
    // checking, (1, 0, 2) as one fine-grained token.
    if (total == 0)
        return checking <= 0 ? "Public profile (username only)" : "Checking tokens\u2026";
    const auto count = " (" + std::to_string(total) + ")";
    if (classic == 0)
        return "Fine-grained tokens" + count;
    if (fineGrained == 0)
        return "Classic tokens" + count;
    return "Fine-grained + classic tokens" + count;
}

std::string source(std::int64_t fineGrained, std::int64_t classic)
{
    if (classic == 0)
        return "your fine-grained tokens";
    if (fineGrained != 0)
        return "your tokens";
    return "your classic tokens";
}

} // namespace vesk::ConnectionLabel
