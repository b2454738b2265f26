#pragma once

#include <string>
#include <string_view>

// Hooks for tests (target brisma_platform_testing).
namespace brisma::platform::com {

// While alive, creating objects of this ProgID fails on every thread, as on
// a machine where the class is not registered.
class ScopedCreationFailure
{
public:
    explicit ScopedCreationFailure(std::string_view progId);
    ~ScopedCreationFailure();
    ScopedCreationFailure(const ScopedCreationFailure&) = delete;
    ScopedCreationFailure& operator=(const ScopedCreationFailure&) = delete;

private:
    std::string m_progId;
};

} // namespace brisma::platform::com
