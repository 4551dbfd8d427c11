#pragma once

#include <vector>

namespace taskdb {
class Dataset;
}

namespace present {

// Rows of the solut view in container number order, ties kept as written. The table's own order is by task
// only, so within a task the order of the rows is not something to rely on.
std::vector<int> containerOrder(const taskdb::Dataset& solut);

} // namespace present
