/*
 * Puts the data in bit-reversed order, then merges it in place with butterflies over blocks that
 * double in length.
 */
#include "dsp/Fft.h"

#include <cmath>
#include <utility>

namespace vuro
{
void fft (std::vector<std::complex<double>>& data, bool inverse)
{
    const size_t n = data.size();
    if (n < 2)
        return;

    // Bit-reversal permutation.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        // Adds one to j from the top bit down: for n = 8, j runs 4, 2, 6, 1, 5, 3, 7.
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;

        // Swaps each pair once; a second swap would undo the first.
        if (i < j)
            std::swap (data[i], data[j]);
    }

    const double pi = 3.14159265358979323846;

    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double theta = (inverse ? 2.0 : -2.0) * pi / (double) len;
        const std::complex<double> step (std::cos (theta), std::sin (theta));
        const size_t half = len / 2;

        for (size_t block = 0; block < n; block += len)
        {
            // Restarts at 1 in each block, so rounding from the repeated multiplication builds up
            // over `half` steps at most.
            std::complex<double> w (1.0, 0.0);
            for (size_t j = block; j < block + half; ++j)
            {
                const auto u = data[j];
                const auto v = data[j + half] * w;
                data[j] = u + v;
                data[j + half] = u - v;
                w *= step;
            }
        }
    }
}
} // namespace vuro
