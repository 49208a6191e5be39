// A number as the shortest text that reads back as it: how the machine
// formats write every figure, and how a prompt shows its default.
#ifndef REPORT_NUMBER_TEXT_HPP
#define REPORT_NUMBER_TEXT_HPP

#include <string>

namespace taper {

// The shortest text that reads back as the same double.
void append_number(std::string& out, double x);
std::string shortest(double x);

}  // namespace taper

#endif  // REPORT_NUMBER_TEXT_HPP
