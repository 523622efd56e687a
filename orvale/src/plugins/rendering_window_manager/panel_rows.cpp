#include "plugins/rendering_window_manager/panel_rows.h"

#include <cmath>
#include <utility>

namespace orvale::plugins::rendering_window_manager {
namespace {

// A stable insertion sort: `before` need not be a strict weak order (with NaN it is not), and
// the sort still ends.
template <class T, class Before>
void stable_insertion_sort(std::vector<T>& items, Before before) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    for (std::size_t j = i; j > 0 && before(items[j], items[j - 1]); --j)
      std::swap(items[j], items[j - 1]);
  }
}

}  // namespace

std::vector<std::vector<std::size_t>> group_into_rows(std::span<const glm::vec2> positions,
                                                      float row_height) {
  std::vector<std::vector<std::size_t>> rows;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    std::vector<std::size_t>* joined = nullptr;
    for (std::vector<std::size_t>& row : rows) {
      if (std::abs(positions[row.front()].y - positions[i].y) < row_height) {
        joined = &row;
        break;
      }
    }
    if (joined != nullptr) {
      joined->push_back(i);
    } else {
      rows.push_back({i});
    }
  }
  for (std::vector<std::size_t>& row : rows) {
    stable_insertion_sort(
        row, [&](std::size_t a, std::size_t b) { return positions[a].x < positions[b].x; });
  }
  stable_insertion_sort(rows,
                        [&](const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
                          return positions[a.front()].y > positions[b.front()].y;
                        });
  return rows;
}

}  // namespace orvale::plugins::rendering_window_manager
