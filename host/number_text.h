// A register's number text (the calculator keeps every number as text, such
// as "15.", "0.5" or "9.999999998e+19") in the forms the host writes it: the
// clipboard's plain number, the tape's, the state line's JSON number. One
// rule for the point: the "." after a whole number is dropped, and a text
// without a digit is 0.
#pragma once

#include <string>
#include <string_view>

namespace host {

// As the tape prints it: "12." is "12", "0.5" stays, "." is "0"; an empty
// text stays empty (a line of its mark alone).
std::string tape_number(std::string_view reg);

// As the clipboard takes it: the tape's form without blanks and group marks
// (" 1,234." is "1234").
std::string plain_number(std::string_view text);

// As a JSON number, read as the calculator reads a number (the longest number
// at its start; none is 0): "12." is 12, "1e+20." 1e+20, "-.5" -0.5.
std::string json_number(std::string_view text);

}  // namespace host
