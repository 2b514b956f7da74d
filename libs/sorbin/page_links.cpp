#include "page_links.h"

#include <gumbo.h>

namespace sorbin {
namespace {

const char* Attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
  return attribute ? attribute->value : nullptr;
}

}  // namespace

PageLinks ExtractLinks(const std::string& html) {
  PageLinks links;
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  // Walked with a stack of our own: a page nested deeply must not exhaust ours.
  std::vector<const GumboNode*> stack{output->root};
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
    const GumboElement& element = node->v.element;
    const char* value = nullptr;
    switch (element.tag) {
      case GUMBO_TAG_BASE:
        if ((value = Attribute(element, "href")) && links.base.empty()) links.base = value;
        break;
      case GUMBO_TAG_A:
      case GUMBO_TAG_AREA:
        if ((value = Attribute(element, "href"))) links.pages.push_back(value);
        break;
      case GUMBO_TAG_FRAME:
      case GUMBO_TAG_IFRAME:
        if ((value = Attribute(element, "src"))) links.pages.push_back(value);
        break;
      case GUMBO_TAG_IMG:
        if ((value = Attribute(element, "src"))) links.images.push_back(value);
        break;
      default:
        break;
    }
    // Children pushed last first, so that links come in page order.
    for (unsigned i = element.children.length; i > 0; --i)
      stack.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return links;
}

}  // namespace sorbin
