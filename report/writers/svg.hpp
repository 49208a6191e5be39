// The pieces every SVG 1.1 drawing of taper-report is made of, appended to
// the drawing's text: its head, a line of text, a dimension line.
#ifndef REPORT_WRITERS_SVG_HPP
#define REPORT_WRITERS_SVG_HPP

#include <string>

namespace taper::svg {

// The document's head: its size in user units, its title and the arrow
// heads that dimension lines share, on a white ground.
void open(std::string& out, double width, double height, const std::string& title);

// `words`, escaped, at (x, y); `extra` holds further attributes, each
// after a space.
void text(std::string& out, double x, double y, const std::string& words, const char* extra = "");

// A dimension line with an arrow head at each end.
void dimension(std::string& out, double x1, double y1, double x2, double y2);

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about
// `parts`.
double nice_step(double span, int parts);

}  // namespace taper::svg

#endif  // REPORT_WRITERS_SVG_HPP
