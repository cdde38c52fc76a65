/*
 * Runs sodium_init() once and keeps its outcome, so after a failure each later call throws too.
 */
#include "kernel/sodiuminit.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

void ensureSodium()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
