#pragma once
// Number text without the process locale: a decimal point is always '.', whatever LC_NUMERIC
// says. Used by the dialog fields and by every file the program reads or writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

// Reads the longest prefix of text that forms a decimal number (optional sign, digits with an
// optional point, optional exponent) into value and returns its length; 0 and value 0.0 when
// there is none. Too large magnitudes give an infinity, too small ones zero, as strtod does.
std::size_t ScanDecimal(std::string_view text, double& value);

// A whole field as an unsigned 32-bit number: digits only, blanks around allowed.
bool ParseUnsignedField(std::string_view text, std::uint32_t& value);
// A whole field as a finite double: a decimal number, blanks around allowed.
bool ParseDoubleField(std::string_view text, double& value);

std::string FormatUnsigned(std::uint32_t value);
// printf's "%.15g".
std::string FormatGeneral(double value);
// printf's "%.<decimals>f".
std::string FormatFixed(double value, int decimals);

}  // namespace quorvane
