/*
 * Moves the calling Linux thread to the SCHED_IDLE policy; on other systems it does nothing.
 */
#include "platform/core/IdlePriority.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace kr {

void IdlePriority::lowerThisThread() {
#if defined(__linux__)
    sched_param none{};
    none.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
#endif
}

} // namespace kr
