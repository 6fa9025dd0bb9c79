#pragma once

namespace vuro
{
/** The polynomial band-limited step (PolyBLEP): the difference between a band-limited jump
    and the naive one, for phase t (0..1) and phase increment dt, in the sample on either side
    of a jump of 2 at t = 0 (added for a rising jump, subtracted for a falling one); 0 away
    from it. The analog waves of both engines smooth their corners with it. `top` is 1 − dt,
    which a run of samples at one increment works out once. */
inline double polyBlep (double t, double dt, double top) noexcept
{
    if (t < dt)
    {
        const double x = t / dt;
        return 2.0 * x - x * x - 1.0;
    }
    if (t > top)
    {
        const double x = (t - 1.0) / dt;
        return x * x + 2.0 * x + 1.0;
    }
    return 0.0;
}

inline double polyBlep (double t, double dt) noexcept
{
    return polyBlep (t, dt, 1.0 - dt);
}
} // namespace vuro
