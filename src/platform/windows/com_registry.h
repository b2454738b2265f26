#pragma once

#include <memory>
#include <string_view>

namespace brisma::platform::com {

class AutomationObject;

// Factories of the known classes, each defined beside its class. Null when
// the system cannot make the object.
std::shared_ptr<AutomationObject> makeAdodbStream();
std::shared_ptr<AutomationObject> makeVBScriptRegExp();

// ProgIDs whose creation is made to fail; counted, so that nested holds of
// the same ProgID each need their own release.
void holdCreationFailure(std::string_view progId);
void releaseCreationFailure(std::string_view progId);

} // namespace brisma::platform::com
