// Marker scanning over NUL-terminated text.
#include "net/extract_between.h"

#include <string_view>

std::string ExtractBetween(const std::string& text, const std::string& begin,
                           const std::string& end) {
  std::string_view visible(text.c_str());  // up to the first NUL, as the services' format has it
  const std::size_t first = visible.find(begin);
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t valueStart = first + begin.size();
  const std::size_t last = visible.find(end, valueStart);
  if (last == std::string_view::npos) {
    return {};
  }
  return std::string(visible.substr(valueStart, last - valueStart));
}
