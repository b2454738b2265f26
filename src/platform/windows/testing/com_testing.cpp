/*
 * Ties holdCreationFailure and releaseCreationFailure for one progId to the lifetime of a single
 * scoped object.
 */
#include "platform/testing/com_testing.h"

#include "platform/windows/com_registry.h"

namespace brisma::platform::com {

ScopedCreationFailure::ScopedCreationFailure(std::string_view progId) : m_progId(progId)
{
    holdCreationFailure(m_progId);
}

ScopedCreationFailure::~ScopedCreationFailure()
{
    releaseCreationFailure(m_progId);
}

} // namespace brisma::platform::com
