// The pieces every SVG 1.1 drawing of taper-report is made of, appended to
// the drawing's text: its head, a line of text, a dimension line.
#ifndef REPORT_WRITERS_SVG_HPP
#define REPORT_WRITERS_SVG_HPP

#include <string>
#include <string_view>

namespace taper::svg {

// The printed size of every drawing: at most this wide and high, in points,
// so that it fits a portrait A4 or US Letter page inside 15 mm margins; its
// text is set so that none prints smaller than kSmallestPoints.
inline constexpr double kPrintWidth = 480;
inline constexpr double kSmallestPoints = 8.5;

// A drawing's user space and how it prints: `points` points per user unit,
// and its text's size in user units.
struct Page {
  double width, height;
  double points;
  double font_size;
};

// The document's head: its printed size, its user space, its title and the
// arrow heads that dimension lines share, on a white ground.
void open(std::string& out, const Page& page, const std::string& title);

// `words`, escaped, at (x, y); `extra` holds further attributes, each
// after a space.
void text(std::string& out, double x, double y, const std::string& words, const char* extra = "");

// The same, squeezed into `room` user units (from its anchor) when it would
// be wider there, so that it never runs past its box and keeps every
// character.
void fitted_text(std::string& out, double x, double y, const std::string& words, double room, double size,
                 const char* extra = "");

// How wide `words` set in sans-serif at `size` may be: the glyphs' widths of
// a wide face (DejaVu Sans), so that the room kept for a text is not too
// small in the faces browsers choose. Any character beyond ASCII counts as
// one em.
double text_width(std::string_view words, double size);

// A dimension line with an arrow head at each end.
void dimension(std::string& out, double x1, double y1, double x2, double y2, double stroke = 0.8);

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about
// `parts`.
double nice_step(double span, int parts);

}  // namespace taper::svg

#endif  // REPORT_WRITERS_SVG_HPP
