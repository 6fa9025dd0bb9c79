#pragma once

#include "dsp/Float4.h"
#include "rack/LayerEngine.h"

namespace vuro::tolvane
{
/** `inFours` over a run's n samples, with the count made a constant where the run is whole
    (nearly every run is): the compiler then unrolls the loop and its count and test go. */
template <typename Body>
inline void inFoursOfRun (int n, Body&& body)
{
    if (n == kRunLength)
        inFours (kRunLength, body);
    else
        inFours (n, body);
}
} // namespace vuro::tolvane
