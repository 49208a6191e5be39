/*
 * Builds SVG markup by appending fragments to the caller's string, so the order of calls is the
 * order of drawing. The head comes first: it sets the page scale, paints the ground that later
 * shapes cover and defines the arrow markers that dimension lines refer to by id. Text is escaped
 * on its way in, and its estimated width decides whether it must be squeezed. No state is kept
 * between calls.
 */
#include "report/writers/svg.hpp"

#include <cmath>

#include "report/escape.hpp"
#include "report/writers/wording.hpp"

namespace taper::svg {

// The printed size is user units times points per unit: a width of 800 at 0.6 prints 480pt wide.
// The svg element is left open for the caller to close after the last shape.
void open(std::string& out, const Page& page, const std::string& title) {
  append_format(out,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%.1fpt\" height=\"%.1fpt\" "
                "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"%.2f\">\n",
                page.width * page.points, page.height * page.points, page.width, page.height, page.font_size);
  out += "<title>" + xml_escaped(title) + "</title>\n";
  out +=
      "<defs>\n"
      "<marker id=\"arrow-end\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"8\" markerHeight=\"8\" "
      "orient=\"auto\"><path d=\"M0,1 L10,5 L0,9 z\"/></marker>\n"
      "<marker id=\"arrow-start\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" markerWidth=\"8\" markerHeight=\"8\" "
      "orient=\"auto\"><path d=\"M10,1 L0,5 L10,9 z\"/></marker>\n"
      "</defs>\n";
  append_format(out, "<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", page.width,
                page.height);
}

// Only `words` is escaped; `extra` goes into the tag as it stands, so it must already be valid
// markup.
void text(std::string& out, double x, double y, const std::string& words, const char* extra) {
  append_format(out, "<text x=\"%.2f\" y=\"%.2f\"%s>", x, y, extra);
  out += xml_escaped(words) + "</text>\n";
}

// `size` only feeds the width estimate and is never written out, so it must match the size the
// text is drawn at.
void fitted_text(std::string& out, double x, double y, const std::string& words, double room, double size,
                 const char* extra) {
  if (text_width(words, size) <= room) {
    text(out, x, y, words, extra);
    return;
  }
  append_format(out, "<text x=\"%.2f\" y=\"%.2f\" textLength=\"%.2f\" lengthAdjust=\"spacingAndGlyphs\"%s>", x, y, room,
                extra);
  out += xml_escaped(words) + "</text>\n";
}

double text_width(std::string_view words, double size) {
  // DejaVu Sans's advance widths in thousandths of an em, from ' ' to '~'.
  static constexpr short kWidths[95] = {
      318,  401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,  // ' ' to '/'
      636,  636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,  // '0' to '?'
      1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,  // '@' to 'O'
      603,  787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,  // 'P' to '_'
      500,  613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,  // '`' to 'o'
      635,  635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};      // 'p' to '~'
  double thousandths = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto c = static_cast<unsigned char>(words[i]);
    if (c >= ' ' && c <= '~') {
      // "Hi" at size 10 adds 752 and 278, giving 10.3 units.
      thousandths += kWidths[c - ' '];
    } else if ((c & 0xc0) != 0x80) {
      thousandths += 1000;  // a control byte or the first byte of a wider character
    }
  }
  return thousandths / 1000 * size;
}

void dimension(std::string& out, double x1, double y1, double x2, double y2, double stroke) {
  append_format(out,
                "<line class=\"dimension\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\" "
                "stroke-width=\"%.2f\" marker-start=\"url(#arrow-start)\" marker-end=\"url(#arrow-end)\"/>\n",
                x1, y1, x2, y2, stroke);
}

double nice_step(double span, int parts) {
  // The negated test also catches NaN, keeping log10 away from zero and negative spans; `parts`
  // must be positive.
  if (!(span > 0)) return 1;
  const double raw = span / parts;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  // Rounds up, so 12 over 5 parts, 2.4 raw, gives 5, and 37 over 5, 7.4 raw, falls through to 10.
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10 * power;
}

}  // namespace taper::svg
