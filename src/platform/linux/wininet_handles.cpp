/*
 * Gives the one process-wide HandleTable, built on first use and never deleted.
 */
#include "platform/linux/wininet_handles.h"

namespace brisma::platform::wininet::detail {

HandleTable& handleTable()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace brisma::platform::wininet::detail
