#pragma once

// Calls sodium_init() once per process; throws std::runtime_error when
// libsodium cannot start (no usable random source).
void ensureSodium();
