#pragma once

// Symbols that the shared libraries offer to agents; everything else stays hidden.
#define PELLIX_EXPORT __attribute__((visibility("default")))
