/*
 * Copies a list's front and folds the overflow into one closing count.
 */
#include "data/views/CappedList.h"

#include <algorithm>

namespace plevo {

void AppendCapped(std::vector<std::string>& out, std::span<const std::string> items, std::size_t most)
{
    most = std::max<std::size_t>(most, 1);
    // Seven items with most = 5: four are copied, the fifth entry counts 3.
    const std::size_t shown = items.size() > most ? most - 1 : items.size();
    out.insert(out.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(shown));
    if (shown < items.size())
        out.push_back(std::string("… и ещё ") + std::to_string(items.size() - shown));
}

} // namespace plevo
