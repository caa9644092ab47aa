/*
 * Formats an error as one line, leaving out an empty field.
 */
#include "platform/core/ContentError.h"

namespace kr {

std::string ContentError::text() const {
    if (field.empty()) {
        return file + ": " + message;
    }
    return file + ": " + field + ": " + message;
}

} // namespace kr
