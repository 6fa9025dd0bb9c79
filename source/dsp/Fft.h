#pragma once

#include <complex>
#include <vector>

namespace vuro
{
/** In-place iterative radix-2 complex FFT. The length must be a power of two; fewer than two
    elements are left alone. The forward transform uses e^(−2πi·kn/N), the inverse e^(+2πi·kn/N);
    neither scales, so a forward then inverse transform multiplies the data by N. */
void fft (std::vector<std::complex<double>>& data, bool inverse);
} // namespace vuro
