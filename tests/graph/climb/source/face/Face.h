#pragma once
// Sees the engine past the library it links.
#include "engine/Inner.h"
#include "middle/Middle.h"
#include <vector>
