#include "screens/epilepsy_warning.hpp"

namespace mv {

void EpilepsyWarning(Program&) {}

} // namespace mv
