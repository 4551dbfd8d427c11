/*
 * Returns the row indices of the solut dataset sorted by the ContNo field read as an integer, with
 * rows of equal number kept in table order.
 */
#include "present/SolutionRows.h"

#include "taskdb/Dataset.h"

#include <algorithm>
#include <numeric>

namespace present {

std::vector<int> containerOrder(const taskdb::Dataset& solut)
{
    std::vector<int> rows(size_t(solut.recordCount()));
    std::iota(rows.begin(), rows.end(), 0);
    const int field = solut.fieldIndex(QStringLiteral("ContNo"));
    // Without a ContNo field the rows stay in table order.
    if (field < 0)
        return rows;
    std::stable_sort(rows.begin(), rows.end(),
        [&](int a, int b) { return solut.value(a, field).toLongLong() < solut.value(b, field).toLongLong(); });
    return rows;
}

} // namespace present
