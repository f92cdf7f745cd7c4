#pragma once

// Natural logarithm and exponential by minimax polynomials, written once for
// every vector width (VectorOps.h). Within a few units in the last place of
// the C library's functions for the arguments the core gives them.

#include "processor/dsp/simd/VectorOps.h"

#include <cstddef>
#include <iterator>

namespace orvane::fastmath
{

// ln(1 + f) = f - f^2 / 2 + f^3 * P(f), P's coefficients highest first.
constexpr float logPolynomial[] = { 7.0376836292e-2f,  -1.1514610310e-1f, 1.1676998740e-1f,  -1.2420140846e-1f, 1.4249322787e-1f,
                                    -1.6668057665e-1f, 2.0000714765e-1f,  -2.4999993993e-1f, 3.3333331174e-1f };
// e^r = 1 + r + r^2 * Q(r), Q's coefficients highest first.
constexpr float expPolynomial[] = { 1.9875691500e-4f, 1.3981999507e-3f, 8.3334519073e-3f,
                                    4.1665795894e-2f, 1.6666665459e-1f, 5.0000001201e-1f };
constexpr float sqrtHalf = 0.707106781186547524f;
// ln 2 in two parts, so n * ln 2 is exact in its high part.
constexpr float ln2High = 0.693359375f;
constexpr float ln2Low = -2.12194440e-4f;
constexpr float log2OfE = 1.44269504088896341f;

/** ln(x) for positive normal x: x = m * 2^e with m in [sqrt(1/2), sqrt(2)),
    ln(1 + f) by a degree-9 polynomial, e * ln 2 added in two parts. */
template <typename Vec> inline typename Vec::V log (typename Vec::V x) noexcept
{
    using V = typename Vec::V;
    const auto bits = Vec::bitsAsInt (x);
    V e = Vec::toFloat (Vec::subInt (Vec::template shiftRight<23> (bits), Vec::splatInt (126)));
    // Mantissa in [0.5, 1).
    V m = Vec::bitOr (Vec::bitAnd (x, Vec::bitsAsFloat (Vec::splatInt (0x007fffff))), Vec::splat (0.5f));

    const V below = Vec::less (m, Vec::splat (sqrtHalf));
    const V extra = Vec::bitAnd (m, below);
    e = Vec::sub (e, Vec::bitAnd (Vec::splat (1.0f), below));
    m = Vec::add (Vec::sub (m, Vec::splat (1.0f)), extra);

    const V z = Vec::mul (m, m);
    V y = Vec::splat (logPolynomial[0]);
    for (size_t k = 1; k < std::size (logPolynomial); ++k)
        y = Vec::add (Vec::mul (y, m), Vec::splat (logPolynomial[k]));
    y = Vec::mul (Vec::mul (y, m), z);

    y = Vec::add (y, Vec::mul (e, Vec::splat (ln2Low)));
    y = Vec::sub (y, Vec::mul (z, Vec::splat (0.5f)));
    const V r = Vec::add (m, y);
    return Vec::add (r, Vec::mul (e, Vec::splat (ln2High)));
}

/** exp(x): x = n ln 2 + r with |r| <= ln 2 / 2, e^r by a degree-6
    polynomial, 2^n put into the exponent. Arguments are clamped to the range
    where the result is a normal float. */
template <typename Vec> inline typename Vec::V exp (typename Vec::V x) noexcept
{
    using V = typename Vec::V;
    x = Vec::min (Vec::max (x, Vec::splat (-87.0f)), Vec::splat (88.0f));

    // n = floor(x / ln 2 + 1/2)
    V fx = Vec::add (Vec::mul (x, Vec::splat (log2OfE)), Vec::splat (0.5f));
    const V truncated = Vec::toFloat (Vec::truncate (fx));
    fx = Vec::sub (truncated, Vec::bitAnd (Vec::greater (truncated, fx), Vec::splat (1.0f)));

    x = Vec::sub (x, Vec::mul (fx, Vec::splat (ln2High)));
    x = Vec::sub (x, Vec::mul (fx, Vec::splat (ln2Low)));

    const V z = Vec::mul (x, x);
    V y = Vec::splat (expPolynomial[0]);
    for (size_t k = 1; k < std::size (expPolynomial); ++k)
        y = Vec::add (Vec::mul (y, x), Vec::splat (expPolynomial[k]));
    y = Vec::add (Vec::add (Vec::mul (y, z), x), Vec::splat (1.0f));

    const auto pow2n = Vec::template shiftLeft<23> (Vec::addInt (Vec::truncate (fx), Vec::splatInt (127)));
    return Vec::mul (y, Vec::bitsAsFloat (pow2n));
}

/** log or exp of v[0 .. n) in place, Vec::width values at a time; returns
    how many it did (a multiple of the width). */
template <typename Vec, bool isLog> inline int applyWhole (float* v, int n) noexcept
{
    int i = 0;
    for (; i + Vec::width <= n; i += Vec::width)
    {
        const auto x = Vec::load (v + i);
        Vec::store (v + i, isLog ? log<Vec> (x) : exp<Vec> (x));
    }
    return i;
}

} // namespace orvane::fastmath
