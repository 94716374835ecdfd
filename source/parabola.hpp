// The driver's test function.
#pragma once

#include "vector_mod.hpp"

// 1.0 * x1^2 + 2.0 * x1 + 3.0 of the first element of X; DATA is never read.
double PARABFX(const VECTORCLASS_MOD::VECTORCLASS& X, void* DATA);
