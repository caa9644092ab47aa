#include "carts/DriverNameDraw.h"

namespace kr {

std::string DriverNameDraw::draw(const std::vector<std::string>& lines, Random& random) {
    const std::set<std::string> distinct(lines.begin(), lines.end());
    std::vector<std::string> left;
    for (const std::string& line : distinct) {
        if (!taken_.contains(line)) {
            left.push_back(line);
        }
    }
    if (left.empty()) {
        // A field larger than the list: names repeat, each as few times as it can.
        taken_.clear();
        left.assign(distinct.begin(), distinct.end());
    }
    if (left.empty()) {
        return {};
    }
    std::string name = left[static_cast<size_t>(random.range(0, static_cast<int>(left.size())))];
    taken_.insert(name);
    return name;
}

} // namespace kr
