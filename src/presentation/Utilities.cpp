/*
 * Picks the praise text by passing the fixed words to the random helper.
 */
#include "presentation/Utilities.h"

#include "core/Helpers.h"

namespace kr {

std::string Utilities::GetWordingText() {
    return helpers::Random(m_Wording);
}

} // namespace kr
