#pragma once
#include "middle/Middle.h"
#include "low/Low.h"
