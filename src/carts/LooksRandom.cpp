/*
 * The first call seeds one generator; later calls continue its sequence.
 */
#include "carts/LooksRandom.h"

namespace kr {

Random& LooksRandom::generator() {
    static Random looks(Random::global().state()[0]);
    return looks;
}

} // namespace kr
