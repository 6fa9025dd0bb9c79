#pragma once

// Reaches up to a library above it.
#include "high/High.h"
#include "low/Own.h"
