#pragma once
#include "engine/Inner.h"
