#pragma once

#include "pad/Template.h"

#include <vector>

namespace vuro::pad
{
/** An AXES template moving the main rows rowX, rowY, rowZ, rowW (each clamped to 0..614,
    stored by id) from the axes X, Y, Z, W. */
Template axisTemplate (const char* name, int rowX, int rowY, int rowZ, int rowW);

/** A CORNERS template: corner k (W, X, Y, Z) pulls main row k up, or down when its flag is
    set; rows clamped to 0..614 and stored by id. */
Template cornerTemplate (const char* name, int row1, bool down1, int row2, bool down2,
                         int row3, bool down3, int row4, bool down4);

/** The twelve factory templates in menu order; the first ("THE MELT") is what a fresh pad
    gets. Built on every call: the processor calls it once, when it builds the pad's setup. */
std::vector<Template> padTemplates();
} // namespace vuro::pad
