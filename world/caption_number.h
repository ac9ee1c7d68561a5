#pragma once
// CaptionNumber: the text of one value in the main window's caption, as the arrow writes its
// self-pick there.

#include <string>

// The shortest decimal text of value with at most seven significant digits, no leading space;
// zero (also -0) is "0". Outside 1E-04 <= |value| < 1E+07 it is written with an exponent
// ("1E-07", "1.5E+10"); infinities and NaN are "inf", "-inf" and "nan".
std::string CaptionNumber(float value);
