// A record or a drawing read back through a real XML parser, as a program
// reads it: it parses only when it is well-formed.
#ifndef REPORT_TESTS_XML_HPP
#define REPORT_TESTS_XML_HPP

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace taper::testing {

// XPaths take "h:" for XHTML and "svg:" for SVG elements.
class Xml {
 public:
  explicit Xml(const std::string& text)
      : document_(xmlReadMemory(text.data(), static_cast<int>(text.size()), "document.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                  xmlFreeDoc) {}
  bool parsed() const { return document_ != nullptr; }

  // The text content of each node found.
  std::vector<std::string> texts(const char* xpath) const {
    std::vector<std::string> found;
    for (xmlNodePtr node : nodes(xpath)) {
      xmlChar* content = xmlNodeGetContent(node);
      found.emplace_back(reinterpret_cast<const char*>(content));
      xmlFree(content);
    }
    return found;
  }

  // For each element found, the numbers of the named attributes (NaN for
  // one it lacks).
  std::vector<std::vector<double>> numbers(const char* xpath, const std::vector<const char*>& attributes) const {
    std::vector<std::vector<double>> found;
    for (xmlNodePtr node : nodes(xpath)) {
      std::vector<double> values;
      for (const char* name : attributes) {
        xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
        values.push_back(value != nullptr ? std::strtod(reinterpret_cast<const char*>(value), nullptr) : std::nan(""));
        xmlFree(value);
      }
      found.push_back(values);
    }
    return found;
  }

 private:
  std::vector<xmlNodePtr> nodes(const char* xpath) const {
    std::vector<xmlNodePtr> found;
    if (document_ == nullptr) return found;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(document_.get()),
                                                                             xmlXPathFreeContext);
    xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>("h"),
                       reinterpret_cast<const xmlChar*>("http://www.w3.org/1999/xhtml"));
    xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>("svg"),
                       reinterpret_cast<const xmlChar*>("http://www.w3.org/2000/svg"));
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context.get()), xmlXPathFreeObject);
    if (result != nullptr && result->nodesetval != nullptr) {
      for (int i = 0; i < result->nodesetval->nodeNr; ++i) found.push_back(result->nodesetval->nodeTab[i]);
    }
    return found;
  }
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document_;
};

}  // namespace taper::testing

#endif  // REPORT_TESTS_XML_HPP
