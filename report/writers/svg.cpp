#include "report/writers/svg.hpp"

#include <cmath>

#include "report/escape.hpp"
#include "report/writers/wording.hpp"

namespace taper::svg {

void open(std::string& out, double width, double height, const std::string& title) {
  append_format(out,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%.0f\" height=\"%.0f\" "
                "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"13\">\n",
                width, height, width, height);
  out += "<title>" + xml_escaped(title) + "</title>\n";
  out +=
      "<defs>\n"
      "<marker id=\"arrow-end\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"8\" markerHeight=\"8\" "
      "orient=\"auto\"><path d=\"M0,1 L10,5 L0,9 z\"/></marker>\n"
      "<marker id=\"arrow-start\" viewBox=\"0 0 10 10\" refX=\"0\" refY=\"5\" markerWidth=\"8\" markerHeight=\"8\" "
      "orient=\"auto\"><path d=\"M10,1 L0,5 L10,9 z\"/></marker>\n"
      "</defs>\n";
  append_format(out, "<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", width, height);
}

void text(std::string& out, double x, double y, const std::string& words, const char* extra) {
  append_format(out, "<text x=\"%.2f\" y=\"%.2f\"%s>", x, y, extra);
  out += xml_escaped(words) + "</text>\n";
}

void dimension(std::string& out, double x1, double y1, double x2, double y2) {
  append_format(out,
                "<line class=\"dimension\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\" "
                "stroke-width=\"0.8\" marker-start=\"url(#arrow-start)\" marker-end=\"url(#arrow-end)\"/>\n",
                x1, y1, x2, y2);
}

double nice_step(double span, int parts) {
  if (!(span > 0)) return 1;
  const double raw = span / parts;
  const double power = std::pow(10, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10 * power;
}

}  // namespace taper::svg
